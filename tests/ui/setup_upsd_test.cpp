/*
 * Runs the modal setup dialog for one 16-bit record and answers it from a timer.
 * ShowSimulatorSetup blocks until the dialog closes, so each test queues its Answer first and
 * checks the result, the option text and the record's initial value after the call returns.
 */
#include "core/setup_upsd.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "ui_fixture.h"

namespace mavo::test {
namespace {

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQt();
        csiop.Name = "CSIOP";
        csiop.Type = VtrType::Word16;
        csiop.Initial.Dword = 0x0200;
    }

    // Once the modal dialog is up: types `text` and presses the button `button`.
    void Answer(const QString& text, const QString& button, std::function<void()> after = {}) {
        // Fires from the event loop that the modal dialog runs. The copies taken by [=] matter,
        // because Answer has returned by then and its parameters are gone.
        QTimer::singleShot(0, [=, this] {
            QWidget* dialog = QApplication::activeModalWidget();
            // No dialog is up yet, so the same answer is queued again for the next round of the
            // loop.
            if (!dialog) return Answer(text, button, after);
            shownText = dialog->findChild<QLineEdit*>()->text();
            title = dialog->windowTitle();
            dialog->findChild<QLineEdit*>()->setText(text);
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == button) b->click();
            if (after) after();
        });
    }

    FakeHost host;
    VtrRecord csiop{};
    QString shownText, title;
};

TEST_F(SetupTest, OkWritesTheOptionTextAndTheNewInitialValue) {
    char buffer[64] = "unchanged";
    Answer("0x8000", "OK");
    EXPECT_TRUE(ShowSimulatorSetup(&csiop, buffer));
    EXPECT_EQ(shownText, "0x0200");
    EXPECT_EQ(title, "Simulator Setup");
    // The option text is decimal whatever the entry looked like: 0x8000 becomes 32768.
    EXPECT_STREQ(buffer, "CSIOP=32768");
    EXPECT_EQ(csiop.Initial.Dword, 0x8000u);
}

TEST_F(SetupTest, InvalidEntryKeepsTheDialogOpenWithTheOldValue) {
    char buffer[64] = "unchanged";
    QString afterError;
    // 0x10000 is 65536, one more than a Word16 can hold.
    Answer("0x10000", "OK", [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);  // still open
        afterError = dialog->findChild<QLineEdit*>()->text();
        // The rejected entry leaves the dialog open, so a second answer must cancel it or
        // ShowSimulatorSetup would not return.
        Answer("", "Cancel");
    });
    EXPECT_FALSE(ShowSimulatorSetup(&csiop, buffer));
    EXPECT_EQ(afterError, "0x0200");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, "Out of range");
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(csiop.Initial.Dword, 0x0200u);
}

TEST_F(SetupTest, CancelChangesNothing) {
    char buffer[64] = "unchanged";
    Answer("0x4000", "Cancel");
    EXPECT_FALSE(ShowSimulatorSetup(&csiop, buffer));
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(csiop.Initial.Dword, 0x0200u);
}

}  // namespace
}  // namespace mavo::test
