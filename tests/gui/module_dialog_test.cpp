// Windows of the loaded module outside the shell: opening with no application, and the
// "Simulator Setup" dialog run through DllQx3Cap code 4.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstring>

#include "gui_fixture.h"
#include "platform/ui/dialog.h"
#include "tests/support/module_fixture.h"

namespace mavo::test {
namespace {

class ModuleWindowTest : public ModuleFixture {};

// No QApplication: a window opens and closes and keeps its handle, but no widget and no
// application come into being.
TEST_F(ModuleWindowTest, WindowOpensHeadlessWithoutCreatingWidgets) {
    ASSERT_TRUE(Start("-P52"));
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    PeripheralWindow* entry = FindEntry("Port &1");
    ASSERT_NE(entry, nullptr);
    {
        std::lock_guard<std::recursive_mutex> lock(host().SimulationMutex());
        entry->Open(entry);
    }
    ASSERT_NE(entry->State->Window, nullptr);
    EXPECT_EQ(ui::WindowWidget(entry->State->Window), nullptr);
    EXPECT_FALSE(ui::GuiAvailable());
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    services().UpdateWindowsCallback();  // a refresh with no widgets is harmless
    entry->Open(entry);
    EXPECT_EQ(entry->State->Window, nullptr);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_TRUE(boxes.empty());
}

// Code 4 with the option text pointer at byte 20 of the record: the modal dialog is driven by
// a timer that fills the edit box and presses a button.
class SimulatorSetupTest : public ModuleFixture {
protected:
    // Answers the module's return value; `entry` goes into the edit box, then `button` is
    // pressed ("OK" or "Cancel").
    int32_t RunSetup(char* options, const std::string& entry, const std::string& button) {
        EnsureGuiApp();
        uint8_t record[64] = {};
        std::memcpy(record + 20, &options, sizeof options);
        bool driven = false;
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || driven) return;
            const auto edits = modal->findChildren<QLineEdit*>();
            if (edits.size() != 1) return;
            initialText = edits[0]->text().toStdString();
            edits[0]->setText(QString::fromStdString(entry));
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (b->text().toStdString() == button) {
                    driven = true;
                    b->click();
                }
        });
        driver.start();
        const int32_t answer = host().Capability(4, record);
        EXPECT_TRUE(driven) << "the dialog did not show";
        return answer;
    }
    std::string initialText;
};

TEST_F(SimulatorSetupTest, OkWritesTheCsiopOptionOfTheEnteredAddress) {
    ASSERT_EQ(host().Capability(3, const_cast<char*>("-PuPSD33")), 1);
    char options[64] = "";
    EXPECT_EQ(RunSetup(options, "0x8000", "OK"), 1);
    EXPECT_STREQ(options, "CSIOP=32768");
    EXPECT_TRUE(boxes.empty());

    // The next run shows the value entered before.
    char again[64] = "";
    RunSetup(again, "0x8000", "Cancel");
    EXPECT_EQ(initialText, "0x8000");
}

TEST_F(SimulatorSetupTest, CancelLeavesTheOptionTextAlone) {
    ASSERT_EQ(host().Capability(3, const_cast<char*>("-PuPSD33")), 1);
    char options[64] = "";
    EXPECT_EQ(RunSetup(options, "0x4000", "Cancel"), 1);
    EXPECT_STREQ(options, "");
}

}  // namespace
}  // namespace mavo::test
