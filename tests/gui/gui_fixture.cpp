/*
 * Gives the GUI tests one process-wide QApplication, firmware and artifact paths, menu lookups and
 * a fixture that owns the shell window. OpenShell has to come before OpenFromMenu or RunToStop,
 * which dereference shell_. Both trigger a menu or shell action and then pump events through
 * WaitUntil until the effect shows. Menus and window lists are flattened to the same "A > B"
 * strings so that they compare directly, while the state of a window is read from the Host's
 * window list.
 */
#include "gui_fixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/cpu.h"
#include "host/host.h"
#include "platform/ui/dialog.h"

namespace mavo::test {

QApplication& EnsureGuiApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    // The 0 keeps a platform already set in the environment. This must precede the constructor
    // below, which chooses the platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication holds on to argc and argv by reference, so they have to live as long as it
    // does.
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The condition gets a last look after the deadline. A condition that stays false simply
        // runs the event loop for timeoutMs.
        if (timer.elapsed() > timeoutMs) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

std::string FirmwarePath(const std::string& name) { return std::string(MAVO_FIRMWARE_DIR) + "/" + name + ".hex"; }
bool FirmwareBuilt(const std::string& name) { return std::ifstream(FirmwarePath(name)).good(); }

std::string ArtifactDir() {
    // MAVO_FIRMWARE_DIR is <build>/tests/firmware.
    const std::filesystem::path dir = std::filesystem::path(MAVO_FIRMWARE_DIR).parent_path().parent_path() / "artifacts";
    std::filesystem::create_directories(dir);
    return dir.string();
}

namespace {

void CollectPaths(QMenu* menu, const std::string& prefix, std::vector<std::string>* out) {
    for (QAction* action : menu->actions()) {
        const std::string text = prefix + action->text().toStdString();
        // A submenu adds no path of its own, only its prefix to the entries below, so an empty one
        // leaves no trace.
        if (QMenu* sub = action->menu())
            CollectPaths(sub, text + " > ", out);
        else if (!action->isSeparator())
            out->push_back(text);
    }
}

}  // namespace

std::vector<std::string> MenuPaths(QMenu* menu) {
    std::vector<std::string> paths;
    if (menu) CollectPaths(menu, "", &paths);
    return paths;
}

QAction* FindMenuAction(QMenu* menu, const std::string& path) {
    if (!menu) return nullptr;
    // "I/O-&Ports > Port &1" splits at 10: the head is "I/O-&Ports" and the search goes on with
    // "Port &1" from 13. Without a separator the head is the whole path.
    const size_t split = path.find(" > ");
    const std::string head = path.substr(0, split);
    for (QAction* action : menu->actions()) {
        if (action->text().toStdString() != head) continue;
        // A path that ends on a submenu counts as not found.
        if (split == std::string::npos) return action->menu() ? nullptr : action;
        return FindMenuAction(action->menu(), path.substr(split + 3));
    }
    return nullptr;
}

std::vector<std::string> WindowListPaths(const PeripheralWindow* list) {
    std::vector<std::string> paths;
    std::vector<std::string> stack;
    for (int i = 0; list && list[i].Kind != WindowKind::End; ++i) {
        const std::string text = list[i].MenuText ? list[i].MenuText : "";
        std::string prefix;
        for (const std::string& s : stack) prefix += s + " > ";
        // The stack holds the texts of the open submenus; an end without a begin is ignored.
        if (list[i].Kind == WindowKind::SubmenuBegin) stack.push_back(text);
        else if (list[i].Kind == WindowKind::SubmenuEnd && !stack.empty()) stack.pop_back();
        else if (list[i].Kind == WindowKind::Item) paths.push_back(prefix + text);
    }
    return paths;
}

// Matches the entry's own text without its submenus, so the first of two equal texts wins.
PeripheralWindow* FindEntry(const std::string& menuText) {
    PeripheralWindow* list = host::Host::Get().Services().WindowList;
    for (int i = 0; list && list[i].Kind != WindowKind::End; ++i)
        if (list[i].Kind == WindowKind::Item && list[i].MenuText && menuText == list[i].MenuText) return &list[i];
    return nullptr;
}

void ShellTest::SetUp() { EnsureGuiApp(); }

void ShellTest::TearDown() {
    // A test skipped before OpenShell has no shell here.
    if (shell_) shell_->Shutdown();
    shell_.reset();
    ui::SetMessageBoxSink({});
    ui::SetBeepSink({});
}

host::gui::GuiOptions ShellTest::Options(const std::string& firmware, const std::string& params) {
    host::gui::GuiOptions o;
    o.module = MAVO_LIBRARY_PATH;
    o.params = params;
    if (!firmware.empty()) o.firmware = FirmwarePath(firmware);
    return o;
}

host::gui::MainWindow& ShellTest::OpenShell(const host::gui::GuiOptions& options, bool captureBoxes) {
    shell_ = std::make_unique<host::gui::MainWindow>(options);
    if (captureBoxes) {
        // Set before Open so that boxes raised while opening are captured too. The sink holds
        // this, so TearDown must remove it.
        ui::SetMessageBoxSink([this](const ui::MessageBoxRequest& request) {
            boxes.push_back(request);
            return ui::Answer::Ok;
        });
        ui::SetBeepSink([] {});
    }
    std::string error;
    EXPECT_TRUE(shell_->Open(&error)) << error;
    return *shell_;
}

QWidget* ShellTest::OpenFromMenu(const std::string& path, const std::string& menuText) {
    QAction* action = FindMenuAction(shell_->PeripheralMenu(), path);
    if (!action) {
        ADD_FAILURE() << "no menu entry " << path;
        return nullptr;
    }
    action->trigger();
    PeripheralWindow* entry = FindEntry(menuText);
    if (!entry || !entry->State) return nullptr;
    QWidget* widget = nullptr;
    // The widget is looked up on each pass, as it may appear only once events have run.
    WaitUntil([&] {
        widget = ui::WindowWidget(entry->State->Window);
        return widget && widget->isVisible();
    });
    return widget;
}

std::string ShellTest::RunToStop(int timeoutMs) {
    shell_->RunAction()->trigger();
    // rfind from position 0 tests for a prefix. Waiting for the text as well keeps a status from
    // before the end of the run from being returned.
    EXPECT_TRUE(WaitUntil([&] { return !shell_->Running() && shell_->StatusText().rfind("Stopped", 0) == 0; },
                          timeoutMs))
        << shell_->StatusText();
    return shell_->StatusText();
}

uint16_t ShellTest::Pc() {
    // The simulation thread may be running, so the PC is read under its lock.
    std::lock_guard<std::recursive_mutex> lock(host::Host::Get().SimulationMutex());
    return host::Host::Get().CpuCore()->Pc();
}

}  // namespace mavo::test

// Font configuration caches of the system libraries live until exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its unmangled name and reads one pattern per line.
    return "leak:libfontconfig\nleak:libfreetype\nleak:libglib\n";
}
