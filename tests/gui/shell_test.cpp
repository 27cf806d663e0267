// The GUI shell on real firmware: menu, run control, panes, command line and the layout.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QLabel>
#include <QKeyEvent>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "gui_fixture.h"
#include "host/cpu.h"
#include "host/host.h"
#include "platform/ui/dialog.h"
#include "platform/ui/screen.h"
#include "platform/ui/window_message.h"

namespace mavo::test {
namespace {

using host::Host;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Texts of the window's edit boxes.
std::vector<std::string> EditTexts(QWidget* window) {
    std::vector<std::string> texts;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) texts.push_back(edit->text().toStdString());
    return texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void Type(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
}

#define REQUIRE_FIRMWARE(name) \
    if (!FirmwareBuilt(name)) GTEST_SKIP() << "firmware " name " not built (sdcc missing)"

TEST_F(ShellTest, PeripheralMenuMirrorsTheWindowListAndTogglesWindows) {
    REQUIRE_FIRMWARE("p1_pattern");
    OpenShell(Options("p1_pattern"));
    const std::vector<std::string> expected = WindowListPaths(Host::Get().Services().WindowList);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(MenuPaths(shell().PeripheralMenu()), expected);
    EXPECT_TRUE(Contains(expected, "I/O-&Ports > Port &1"));
    EXPECT_TRUE(Contains(expected, "&Timer > Timer &0"));

    QWidget* window = OpenFromMenu("I/O-&Ports > Port &1", "Port &1");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &shell());  // owned by the main window
    PeripheralWindow* entry = FindEntry("Port &1");
    FindMenuAction(shell().PeripheralMenu(), "I/O-&Ports > Port &1")->trigger();
    EXPECT_EQ(entry->State->Window, nullptr);
    EXPECT_TRUE(boxes.empty());
}

// End to end: the firmware writes 55h, AAh, 0Fh to P1 and ends in a jump to itself. With a
// serial channel connected the run then waits for input; the open port window shows the last
// value, and Stop ends the wait.
TEST_F(ShellTest, RunToTheEndShowsTheResultInAnOpenWindow) {
    REQUIRE_FIRMWARE("p1_pattern");
    OpenShell(Options("p1_pattern"));
    ASSERT_NE(shell().SerialPane("WIN"), nullptr);  // the device connects its serial port
    QWidget* port1 = OpenFromMenu("I/O-&Ports > Port &1", "Port &1");
    ASSERT_NE(port1, nullptr);
    EXPECT_TRUE(Contains(EditTexts(port1), "0xFF"));  // reset value

    shell().RunAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return shell().StatusText() == "Waiting for serial input"; })) << shell().StatusText();
    EXPECT_TRUE(WaitUntil([&] { return Contains(EditTexts(port1), "0x0F"); }));
    EXPECT_EQ(Host::Get().PeekMemory(Space::Xdata | 0xFF00), 0x5A);  // the firmware finished
    EXPECT_TRUE(shell().Running());

    shell().StopAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !shell().Running(); }));
    EXPECT_TRUE(WaitUntil([&] { return shell().StatusText().rfind("Stopped: stopped by break request", 0) == 0; }))
        << shell().StatusText();
    EXPECT_TRUE(shell().RunAction()->isEnabled());
    EXPECT_FALSE(shell().StopAction()->isEnabled());
}

TEST_F(ShellTest, RunEndsAtTheCycleLimit) {
    REQUIRE_FIRMWARE("port_toggle");
    host::gui::GuiOptions options = Options("port_toggle");
    options.cycles = 5000;
    OpenShell(options);
    const std::string status = RunToStop();
    EXPECT_EQ(status.rfind("Stopped: cycle limit reached after 5000 cycles", 0), 0u) << status;
    EXPECT_EQ(Host::Get().Cycles(), 5000u);
}

// A program that never ends: the windows refresh while it runs, the UI gets the lock for a
// command, Stop ends the run, and Run goes on from where it stopped.
TEST_F(ShellTest, StopEndsAnEndlessRunAndRunContinues) {
    REQUIRE_FIRMWARE("port_toggle");
    OpenShell(Options("port_toggle"));
    ASSERT_NE(OpenFromMenu("I/O-&Ports > Port &1", "Port &1"), nullptr);
    shell().RunAction()->trigger();
    ASSERT_TRUE(shell().Running());
    EXPECT_FALSE(shell().RunAction()->isEnabled());
    EXPECT_TRUE(shell().StopAction()->isEnabled());
    const int refreshes = shell().RefreshCount();
    EXPECT_TRUE(WaitUntil([&] { return shell().RefreshCount() >= refreshes + 3; }));

    // A command during the run: the UI thread gets the lock between slices.
    shell().RunCommand("PORT3 = 0xFE");
    EXPECT_EQ(Host::Get().ReadVtrNumber(Host::Get().FindVtr("PORT3")), 0xFE);
    EXPECT_TRUE(shell().Running());

    shell().StopAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !shell().Running(); }));
    EXPECT_TRUE(WaitUntil([&] { return shell().StatusText().rfind("Stopped: stopped by break request", 0) == 0; }))
        << shell().StatusText();
    const uint64_t stoppedAt = Host::Get().Cycles();

    shell().RunAction()->trigger();
    EXPECT_TRUE(WaitUntil([&] { return Host::Get().Cycles() > stoppedAt + 100000; }));
    // "_break_ = 1" from the command line stops a run as well.
    Type(shell().CommandLine(), "_break_ = 1");
    EXPECT_TRUE(WaitUntil([&] { return !shell().Running(); }));
}

TEST_F(ShellTest, StepExecutesOneInstructionAndResetGoesBackToZero) {
    REQUIRE_FIRMWARE("p1_pattern");
    OpenShell(Options("p1_pattern"));
    ASSERT_EQ(Pc(), 0);
    const uint8_t first = Host::Get().PeekMemory(Space::Code | 0);
    ASSERT_EQ(first, 0x02);  // LJMP to the start-up code
    const uint16_t target = static_cast<uint16_t>(Host::Get().PeekMemory(Space::Code | 1) << 8 |
                                                  Host::Get().PeekMemory(Space::Code | 2));
    const uint64_t before = Host::Get().Cycles();
    shell().StepAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return Pc() == target; }));
    EXPECT_EQ(Host::Get().Cycles(), before + 2);  // LJMP: two machine cycles
    char expected[80];
    std::snprintf(expected, sizeof expected, "Stopped after %llu cycles, PC=0x%04X",
                  static_cast<unsigned long long>(before + 2), target);
    EXPECT_TRUE(WaitUntil([&] { return shell().StatusText() == expected; })) << shell().StatusText();

    for (int i = 0; i < 5; ++i) {
        const uint64_t at = Host::Get().Cycles();
        shell().StepAction()->trigger();
        ASSERT_TRUE(WaitUntil([&] { return Host::Get().Cycles() > at; }));
    }
    const uint64_t stepped = Host::Get().Cycles();

    shell().ResetAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return Pc() == 0 && shell().StatusText().find("PC=0x0000") != std::string::npos; }));
    EXPECT_GE(Host::Get().Cycles(), stepped);  // the count never goes back
}

// Output text from the simulation thread, as PrintText and as a burst of posted messages:
// every text arrives whole and in order.
TEST_F(ShellTest, OutputPaneShowsPrintTextAndPostedMessagesOfTheSimulationThread) {
    REQUIRE_FIRMWARE("p1_pattern");
    OpenShell(Options("p1_pattern"));
    HostServices& services = Host::Get().Services();
    std::thread simulation([&] {
        std::lock_guard<std::recursive_mutex> lock(Host::Get().SimulationMutex());
        services.PrintText("printed line\n");
        for (int i = 0; i < 200; ++i) {
            const std::string text = "message " + std::to_string(i) + "\n";
            char* copy = static_cast<char*>(std::malloc(text.size() + 1));
            std::memcpy(copy, text.c_str(), text.size() + 1);
            ui::PostWindowMessage(services.MainWindow, services.PrintMessageId, ui::OutputTextParam,
                                  reinterpret_cast<intptr_t>(copy));
        }
    });
    simulation.join();
    ASSERT_TRUE(WaitUntil([&] { return shell().OutputText().find("message 199\n") != std::string::npos; }));
    std::string expected = "printed line\n";
    for (int i = 0; i < 200; ++i) expected += "message " + std::to_string(i) + "\n";
    EXPECT_NE(shell().OutputText().find(expected), std::string::npos);
}

TEST_F(ShellTest, CommandLineRunsHostCommandsAndKeepsABadLine) {
    REQUIRE_FIRMWARE("p1_pattern");
    OpenShell(Options("p1_pattern"));
    struct Case {
        const char* line;
        bool ok;
        const char* output;  // expected in the output pane
    } cases[] = {
        {"PORT1 = 0x55", true, "> PORT1 = 0x55\n"},
        {"NOSUCH = 1", false, "Error: unknown VTR NOSUCH"},
        {"PORT1 = ", false, "Error: "},
        {"ASSIGN WIN <NOIN >NOOUT", false, "Error: ASSIGN WIN: unknown VTR NOIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Type(shell().CommandLine(), c.line);
        const std::string output = shell().OutputText();
        EXPECT_NE(output.find(c.output), std::string::npos) << output;
        // A bad line stays for correction; a good one is cleared.
        EXPECT_EQ(shell().CommandLine()->text().toStdString(), c.ok ? "" : c.line);
    }
    EXPECT_EQ(Host::Get().ReadVtrNumber(Host::Get().FindVtr("PORT1")), 0x55);
}

// End to end over the serial port (9600 baud at 11.0592 MHz): what the firmware sends shows
// in the channel's pane (CR dropped), a typed line goes to the firmware's receiver.
TEST_F(ShellTest, SerialPaneShowsWhatTheFirmwareSends) {
    REQUIRE_FIRMWARE("uart_hello");
    host::gui::GuiOptions options = Options("uart_hello");
    options.xtal = 11059200;
    OpenShell(options);
    ASSERT_NE(shell().SerialPane("WIN"), nullptr);
    shell().RunAction()->trigger();
    EXPECT_TRUE(WaitUntil([&] { return shell().SerialPane("WIN")->toPlainText() == "Hello, UART\n"; }))
        << shell().SerialPane("WIN")->toPlainText().toStdString();
}

TEST_F(ShellTest, SerialPaneSendsTypedLinesToTheFirmware) {
    REQUIRE_FIRMWARE("serial_echo");
    host::gui::GuiOptions options = Options("serial_echo");
    options.xtal = 11059200;
    OpenShell(options);
    ASSERT_NE(shell().SerialInput("WIN"), nullptr);
    shell().RunAction()->trigger();
    Type(shell().SerialInput("WIN"), "abc");
    EXPECT_TRUE(shell().SerialInput("WIN")->text().isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return shell().SerialPane("WIN")->toPlainText() == "abc\n"; }))
        << shell().SerialPane("WIN")->toPlainText().toStdString();
    Type(shell().SerialInput("WIN"), "0123456789");
    EXPECT_TRUE(WaitUntil([&] { return shell().SerialPane("WIN")->toPlainText() == "abc\n0123456789\n"; }))
        << shell().SerialPane("WIN")->toPlainText().toStdString();
    EXPECT_TRUE(shell().Running());
}

TEST_F(ShellTest, SavedLayoutReopensWindowsClampedIntoTheScreenAtStart) {
    REQUIRE_FIRMWARE("p1_pattern");
    ui::SetScreenMetrics({{0, 0, 1920, 1080}});
    const std::string project = ::testing::TempDir() + "gui_restore.mavo";
    {
        std::ofstream file(project);
        file << "mavo-project 1\nDLGMavo=(6103=-50,10,350,310,1)(9999=1,1,2,2,1)(6101=-1,-1,-1,-1,0)\n";
    }
    host::gui::GuiOptions options = Options("p1_pattern");
    options.project = project;
    OpenShell(options);
    PeripheralWindow* port1 = FindEntry("Port &1");
    PeripheralWindow* port0 = FindEntry("Port &0");
    ASSERT_TRUE(port1 && port0);
    ASSERT_NE(port1->State->Window, nullptr);
    EXPECT_EQ(port0->State->Window, nullptr);
    QWidget* widget = ui::WindowWidget(port1->State->Window);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->frameGeometry().left(), 0);
    EXPECT_EQ(widget->frameGeometry().top(), 10);
    ui::SetScreenMetrics({});
    std::filesystem::remove(project);
}

// The whole program path: RunGui opens the shell, a window is opened and moved, the main
// window closes, and the layout is in the project file.
TEST_F(ShellTest, RunGuiSavesTheLayoutWhenTheMainWindowCloses) {
    REQUIRE_FIRMWARE("p1_pattern");
    const std::string project = ::testing::TempDir() + "gui_save.mavo";
    std::filesystem::remove(project);
    host::gui::GuiOptions options = Options("p1_pattern");
    options.project = project;

    bool closed = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        host::gui::MainWindow* main = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = dynamic_cast<host::gui::MainWindow*>(w); m && m->isVisible()) main = m;
        if (!main || closed) return;
        PeripheralWindow* entry = FindEntry("Port &1");
        if (!entry) return;
        if (!entry->State->Window) {
            FindMenuAction(main->PeripheralMenu(), "I/O-&Ports > Port &1")->trigger();
            return;
        }
        QWidget* window = ui::WindowWidget(entry->State->Window);
        if (!window || !window->isVisible()) return;
        window->move(120, 80);
        closed = true;
        main->close();
    });
    driver.start();
    EXPECT_EQ(host::gui::RunGui(options), 0);
    driver.stop();
    ASSERT_TRUE(closed);

    const std::string text = ReadFile(project);
    const QRegularExpression group(R"(DLGMavo=.*\(6103=120,80,\d+,\d+,1\))");
    EXPECT_TRUE(group.match(QString::fromStdString(text)).hasMatch()) << text;
    EXPECT_NE(text.find("(6101=-1,-1,-1,-1,0)"), std::string::npos) << text;
    PeripheralWindow* entry = FindEntry("Port &1");
    EXPECT_TRUE(entry == nullptr || entry->State->Window == nullptr);  // closed at the stop
    std::filesystem::remove(project);
}

// Bad input ends RunGui with an error and no hang; a syntax error of the parameter line
// shows its message box, which is answered.
TEST_F(ShellTest, RunGuiRefusesBadInput) {
    REQUIRE_FIRMWARE("p1_pattern");
    struct Case {
        const char* name;
        host::gui::GuiOptions options;
    };
    host::gui::GuiOptions missingFirmware = Options("");
    missingFirmware.firmware = "/nonexistent/firmware.hex";
    host::gui::GuiOptions badParams = Options("p1_pattern", "-Pa-b");
    host::gui::GuiOptions badCommand = Options("p1_pattern");
    badCommand.commands = {"NOSUCH = 1"};
    const Case cases[] = {{"missing firmware", missingFirmware}, {"syntax error", badParams}, {"bad command", badCommand}};

    QTimer closer;
    closer.setInterval(20);
    std::string boxText;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            for (QLabel* label : modal->findChildren<QLabel*>()) boxText += label->text().toStdString();
            modal->close();
        }
    });
    closer.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::gui::RunGui(c.options), 1);
    }
    EXPECT_NE(boxText.find("Syntax Error in Peripheral Dialog Parameter Line"), std::string::npos) << boxText;
}

// A message box raised on the simulation thread is shown by the UI thread, and the
// simulation lock is free meanwhile, so the windows keep working.
TEST_F(ShellTest, MessageBoxOfTheSimulationThreadLeavesTheLockToTheUi) {
    REQUIRE_FIRMWARE("p1_pattern");
    OpenShell(Options("p1_pattern"), false);
    std::recursive_mutex& lock = Host::Get().SimulationMutex();
    std::atomic<bool> answered{false};
    ui::Answer answer = ui::Answer::Cancel;
    std::thread simulation([&] {
        std::lock_guard<std::recursive_mutex> held(lock);
        answer = ui::ShowMessageBox(nullptr, "from the simulation", "Test", ui::Icon::Information, ui::Buttons::OkCancel);
        answered = true;
    });
    // The box runs its own event loop on the UI thread: a timer acts inside it.
    bool shown = false, lockFree = false;
    int refreshes = -1;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || shown) return;
        shown = true;
        lockFree = lock.try_lock();
        if (lockFree) lock.unlock();
        refreshes = shell().RefreshCount();
        shell().RefreshWindows();
        refreshes = shell().RefreshCount() - refreshes;
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button->text() == "OK") button->click();
    });
    driver.start();
    EXPECT_TRUE(WaitUntil([&] { return answered.load(); }));
    simulation.join();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(lockFree);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(answer, ui::Answer::Ok);
}

TEST(ShellHeadlessTest, RunGuiWithoutDisplayCreatesNothing) {
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    host::gui::GuiOptions options;
    options.module = MAVO_LIBRARY_PATH;
    options.firmware = FirmwarePath("p1_pattern");
    testing::internal::CaptureStderr();
    EXPECT_EQ(host::gui::RunGui(options), 1);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("--gui needs a display"), std::string::npos) << error;
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_FALSE(Host::Get().Loaded());
}

}  // namespace
}  // namespace mavo::test
