/*
 * Checks the shared behaviour of peripheral windows, using the small test window from the fixture:
 * opening and closing, keys, activation, focus loss and refresh. Each test builds a one-entry
 * table, opens the window through the entry's callback and then sends Qt events or calls handlers.
 * The window object disappears on closing while its WindowState stays in the table, which is why
 * the remembered rectangle is read from there. A window left open is closed by the table's
 * destructor.
 */
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "ui_fixture.h"

namespace mavo::test {
namespace {

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQt(); }
    void Key(QWidget* w, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers before it returns, so the effect can be checked on the next line.
        QCoreApplication::sendEvent(w, &press);
    }
    FakeHost host;
};

TEST_F(WindowsTest, OpenCallbackTogglesTheWindow) {
    TestWindowTable table({98});
    PeripheralWindow* entry = table.Entry(98);
    entry->Open(entry);
    ASSERT_NE(table.Window(98), nullptr);
    EXPECT_EQ(table.State(98).Window, table.Window(98)->Handle());
    EXPECT_EQ(table.Window(98)->refreshes, 1);  // drawn once at opening
    EXPECT_TRUE(table.Window(98)->Window()->isVisible());
    entry->Open(entry);
    EXPECT_EQ(table.Window(98), nullptr);
    EXPECT_EQ(table.State(98).Window, nullptr);
    // A window closed by its user is not marked for reopening.
    EXPECT_EQ(table.State(98).Reopen, 0);
}

TEST_F(WindowsTest, EscapeClosesAndKeepsTheRectangleEnterDoesNothing) {
    TestWindowTable table({98});
    PeripheralWindow* entry = table.Entry(98);
    entry->Open(entry);
    QWidget* w = table.Window(98)->Window();
    const QSize frame = w->frameGeometry().size() - w->geometry().size();
    // Gives an outer size of 300 by 200, frame included; placed at 150,60 the rectangle ends at
    // 450,260.
    w->resize(300 - frame.width(), 200 - frame.height());
    w->move(150, 60);

    Key(w, Qt::Key_Return);
    // Enter is also tried in the edit box, since a key pressed there could reach the dialog by
    // another way.
    Key(table.Window(98)->Widget(TestWindow::EditId), Qt::Key_Enter);
    ASSERT_NE(table.Window(98), nullptr);
    EXPECT_NE(table.State(98).Window, nullptr);

    // The window is destroyed by this, so w must not be used afterwards.
    Key(w, Qt::Key_Escape);
    EXPECT_EQ(table.Window(98), nullptr);
    EXPECT_EQ(table.State(98).Window, nullptr);
    const WindowState& s = table.State(98);
    EXPECT_EQ(std::vector<int>(s.Rect, s.Rect + 4), (std::vector<int>{150, 60, 450, 260}));

    // Reopened in the same run at the remembered place.
    entry->Open(entry);
    ASSERT_NE(table.Window(98), nullptr);
    EXPECT_EQ(table.Window(98)->WindowRect().left, 150);
    EXPECT_EQ(table.Window(98)->WindowRect().top, 60);
}

TEST_F(WindowsTest, CloseBoxAndOkButtonFollowTheSharedHandlers) {
    TestWindowTable table({98});
    PeripheralWindow* entry = table.Entry(98);
    entry->Open(entry);
    auto buttons = table.Window(98)->Window()->findChildren<QPushButton*>();
    // These are the buttons added by AddStandardButtons; the test window has no others.
    ASSERT_EQ(buttons.size(), 2);
    buttons[0]->click();  // OK: nothing
    ASSERT_NE(table.Window(98), nullptr);
    table.Window(98)->Window()->move(33, 44);
    table.Window(98)->Window()->close();  // the close box
    EXPECT_EQ(table.Window(98), nullptr);
    // Closing stores the position the window had at that moment, not the one it was opened at.
    EXPECT_EQ(table.State(98).Rect[0], 33);
    EXPECT_EQ(table.State(98).Rect[1], 44);
}

TEST_F(WindowsTest, ActivationPublishesTheActiveWindow) {
    TestWindowTable table({98});
    table.Entry(98)->Open(table.Entry(98));
    TestWindow* w = table.Window(98);
    // Calls the handler directly, so the result does not depend on the window system handing over
    // the focus.
    w->HandleActivation(true);
    EXPECT_EQ(host.services.ActiveWindow, w->Handle());
    w->HandleActivation(false);
    EXPECT_EQ(host.services.ActiveWindow, nullptr);
}

TEST_F(WindowsTest, FocusLossRunsTheHandlerOnceEvenWhenItRaisesABox) {
    TestWindowTable table({98});
    table.Entry(98)->Open(table.Entry(98));
    TestWindow* w = table.Window(98);
    int calls = 0;
    w->OnFocusLost(TestWindow::EditId, [&] {
        ++calls;
        ui::ShowMessageBox(w->Handle(), "x", "y", ui::Icon::Error);
    });
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w->Widget(TestWindow::EditId), &out);
    QCoreApplication::sendEvent(w->Widget(TestWindow::EditId), &out);
    // Two focus events must give two calls. The event loop is run here because the handler may be
    // started later than the event that caused it.
    EXPECT_TRUE(ProcessUntil([&] { return calls == 2; }));
    EXPECT_EQ(host.boxes.size(), 2u);
}

TEST_F(WindowsTest, UpdateCallbackRedrawsOnlyOpenWindows) {
    TestWindowTable table({98});
    WindowState& s = table.State(98);
    // The instance slot is empty at this point, and the callback has to notice that before it
    // touches the window.
    s.Update();  // closed: nothing, no crash
    table.Entry(98)->Open(table.Entry(98));
    s.Update();
    s.Update();
    // One refresh comes from opening and two from the updates; the update before opening adds
    // none.
    EXPECT_EQ(table.Window(98)->refreshes, 3);
}

}  // namespace
}  // namespace mavo::test
