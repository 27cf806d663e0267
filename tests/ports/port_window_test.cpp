// The port windows, offscreen: rows, redraw after a refused pin write, edits and bit boxes.
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <string>

#include "tests/support/module_fixture.h"
#include "tests/support/window_driver.h"

namespace {

// Each test calls Start, may preset registers, then calls Open, which fills entry_ and window_ for
// the row helpers. The helpers look their widgets up by object name on each call, so they find the
// new ones after a close and reopen.
class PortWindowTest : public mavo::test::ModuleFixture {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget exists, so this runs ahead of
        // the rest of the set-up.
        mavo::test::TestApplication();
        ModuleFixture::SetUp();
    }
    void Open(const char* menu, const char* caption) {
        entry_ = FindWindow(menu);
        ASSERT_NE(entry_, nullptr);
        window_ = mavo::test::OpenWindow(entry_, caption);
        ASSERT_NE(window_, nullptr);
        ASSERT_NE(entry_->State->Window, nullptr);
    }
    // A value set with WriteSfr while the window is open is checked only after this call; the
    // tests read the rows straight after Type or Click.
    void Refresh() { mavo::test::RefreshWindows(); }
    // Null if the window has no row of that name, which is why the first test asserts both rows
    // before reading them.
    QLineEdit* Edit(const char* row) { return window_->findChild<QLineEdit*>(row); }
    QCheckBox* Box(const std::string& row, int bit) {
        return window_->findChild<QCheckBox*>(QString::fromStdString(row + "." + std::to_string(bit)));
    }
    // The bits the row's check boxes show.
    int Boxes(const std::string& row, int bits = 8) {
        int value = 0;
        // Box n supplies bit n, so boxes 0 to 3 checked give 0x0F. Every box below `bits` must
        // exist, because the lookup result is used unchecked.
        for (int n = 0; n < bits; ++n)
            if (Box(row, n)->isChecked()) value |= 1 << n;
        return value;
    }
    void Type(QLineEdit* edit, const char* text) { mavo::test::TypeInto(edit, text); }
    void Click(QCheckBox* box) { mavo::test::ClickButton(box); }
    const mavo::PeripheralWindow* entry_ = nullptr;
    QWidget* window_ = nullptr;
};

TEST_F(PortWindowTest, ShowsLatchAndPinsInRowsOfEightBits) {
    ASSERT_TRUE(Start("-P52"));
    WriteSfr(0x90, 0x0F);
    Open("Port &1", "Parallel Port 1");
    EXPECT_EQ(window_->findChild<QGroupBox*>()->title(), "Port 1");
    ASSERT_NE(Edit("P1"), nullptr);
    ASSERT_NE(Edit("Pins"), nullptr);
    EXPECT_EQ(Edit("P1")->text(), "0x0F");
    EXPECT_EQ(Boxes("P1"), 0x0F);
    EXPECT_EQ(Edit("Pins")->text(), "0x0F");
    EXPECT_EQ(Boxes("Pins"), 0x0F);
    // The program changes the latch: the next update redraws both rows.
    WriteSfr(0x90, 0xA5);
    Refresh();
    EXPECT_EQ(Edit("P1")->text(), "0xA5");
    EXPECT_EQ(Boxes("P1"), 0xA5);
    EXPECT_EQ(Boxes("Pins"), 0xA5);
}

TEST_F(PortWindowTest, ReopeningRedrawsEveryRow) {
    ASSERT_TRUE(Start("-P52"));
    Open("Port &2", "Parallel Port 2");
    Refresh();
    // Open on an entry whose window is showing closes it, and window_ must then be dropped before
    // the next Open.
    entry_->Open(const_cast<mavo::PeripheralWindow*>(entry_));  // closes
    EXPECT_EQ(entry_->State->Window, nullptr);
    window_ = nullptr;
    Open("Port &2", "Parallel Port 2");  // same register values as the cached ones
    EXPECT_EQ(Edit("P2")->text(), "0xFF");
    EXPECT_EQ(Edit("Pins")->text(), "0xFF");
    EXPECT_EQ(Boxes("Pins"), 0xFF);
}

TEST_F(PortWindowTest, RefusedPinEntryShowsTheCorrectedPins) {
    ASSERT_TRUE(Start("-P52"));
    WriteSfr(0x90, 0x0F);
    Open("Port &1", "Parallel Port 1");
    // Asks for pins 4 to 7 high while their latch bits are 0. Only the bits the latch allows
    // survive: 0xFF & 0x0F = 0x0F.
    Type(Edit("Pins"), "0xFF");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Port 1 Error");
    EXPECT_EQ(VtrRaw("PORT1"), 0x0Fu);
    EXPECT_EQ(Edit("Pins")->text(), "0x0F");
    EXPECT_EQ(Boxes("Pins"), 0x0F);
}

TEST_F(PortWindowTest, EditsAndBitBoxesWriteThroughThePortWatches) {
    ASSERT_TRUE(Start("-P52"));
    Open("Port &2", "Parallel Port 2");
    // The latch starts at 0xFF, so clearing bit 3 leaves 0xF7, and the second click restores it.
    Click(Box("P2", 3));
    EXPECT_EQ(PeekSfr(0xA0), 0xF7) << "only bit 3 changes";
    EXPECT_EQ(VtrRaw("PORT2"), 0xF7u) << "the pins follow through the write watch";
    EXPECT_EQ(Edit("P2")->text(), "0xF7");
    Click(Box("P2", 3));
    EXPECT_EQ(PeekSfr(0xA0), 0xFF);
    EXPECT_EQ(VtrRaw("PORT2"), 0xFFu);

    Type(Edit("P2"), "3CH");
    EXPECT_EQ(PeekSfr(0xA0), 0x3C);
    EXPECT_EQ(Boxes("Pins"), 0x3C);
    Click(Box("Pins", 2));  // pulled low from outside: accepted
    EXPECT_EQ(VtrRaw("PORT2"), 0x38u);
    Click(Box("Pins", 0));  // high against latch 0: refused
    EXPECT_EQ(VtrRaw("PORT2"), 0x38u);
    EXPECT_EQ(Boxes("Pins"), 0x38);
    // Exactly one message: the accepted click on pin 2 raised none, only the refused one on pin 0.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Port 2 Error");
}

TEST_F(PortWindowTest, Port1Of5121ShowsItsAbsentPins) {
    ASSERT_TRUE(Start("-P5121"));
    Open("Port &1", "Parallel Port 1");
    for (int bit : {6, 7}) {
        EXPECT_FALSE(Box("P1", bit)->isEnabled()) << bit;
        // isVisibleTo asks whether the box would show if window_ were shown, so the answer does
        // not depend on the window itself being on screen.
        EXPECT_FALSE(Box("Pins", bit)->isVisibleTo(window_)) << bit;
    }
    EXPECT_TRUE(Box("P1", 5)->isEnabled());
    EXPECT_TRUE(Box("Pins", 5)->isVisibleTo(window_));
}

// The reverse of the 5121 case: here the latch box of bit 6 stays usable and only the pin box is
// disabled.
TEST_F(PortWindowTest, X051Port3DisablesItsP36PinBox) {
    ASSERT_TRUE(Start("-Px051"));
    Open("Port &3", "Parallel Port 3");
    EXPECT_FALSE(Box("Pins", 6)->isEnabled());
    EXPECT_TRUE(Box("Pins", 5)->isEnabled());
    EXPECT_TRUE(Box("P3", 6)->isEnabled());
}

}  // namespace

// Font configuration caches of the system libraries live until exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libfreetype\nleak:libglib\n";
}
