// The timer windows, offscreen: what they show of a running timer and what their controls
// write.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include <string>

#include "tests/support/module_fixture.h"
#include "tests/support/window_driver.h"

namespace mavo {
namespace {

constexpr uint32_t TCON = 0x88, TMOD = 0x89, TL0 = 0x8A;

class TimerWindowTest : public test::ModuleFixture {
protected:
    void SetUp() override {
        // Qt needs its application object before a widget is created, so this comes ahead of the
        // fixture's own setup.
        test::TestApplication();
        ModuleFixture::SetUp();
    }
    // Looks the entry up by its menu text, with the ampersand included, and keeps the entry and
    // its window in the members. Call it before Edit, Box, Combo or Status, since these search
    // window_.
    void Open(const char* menu, const char* caption) {
        entry_ = FindWindow(menu);
        ASSERT_NE(entry_, nullptr);
        window_ = test::OpenWindow(entry_, caption);
        ASSERT_NE(window_, nullptr);
    }
    void Refresh() { test::RefreshWindows(); }
    // Children are found by object name and type. findChild returns null when none matches, so a
    // misspelt name shows up as a null pointer.
    QLineEdit* Edit(const char* name) { return window_->findChild<QLineEdit*>(name); }
    QCheckBox* Box(const char* name) { return window_->findChild<QCheckBox*>(name); }
    QComboBox* Combo(const char* name) { return window_->findChild<QComboBox*>(name); }
    std::string Status() { return window_->findChild<QLabel*>("Status")->text().toStdString(); }
    void Type(QLineEdit* edit, const char* text) { test::TypeInto(edit, text); }
    void Click(QCheckBox* box) { test::ClickButton(box); }
    void Pick(QComboBox* combo, int index) { test::PickItem(combo, index); }
    const PeripheralWindow* entry_ = nullptr;
    QWidget* window_ = nullptr;
};

TEST_F(TimerWindowTest, Timer0ShowsTheRunningCount) {
    ASSERT_TRUE(Start("-P52"));
    Open("Timer &0", "Timer/Counter 0");
    EXPECT_EQ(entry_->DialogId, 91);
    ASSERT_NE(Combo("Mode"), nullptr);
    EXPECT_EQ(Combo("Mode")->count(), 4);
    EXPECT_EQ(Combo("Mode")->itemText(3).toStdString(), "3: Two 8 Bit Timer/Cnt");
    EXPECT_EQ(Status(), "Stop");

    WriteSfr(TMOD, 0x01);
    // Bit 4 of TCON is TR0, the 0x10 that the controls test reads back.
    SetSfrBit(TCON, 4, true);
    host().Advance(1000);
    Refresh();  // brings the timer up to date first
    // 1000 = 0x03E8, split over the high and low boxes.
    EXPECT_EQ(Edit("TH0")->text(), "0x03");
    EXPECT_EQ(Edit("TL0")->text(), "0xE8");
    EXPECT_EQ(Edit("TMOD")->text(), "0x01");
    EXPECT_EQ(Combo("Mode")->currentIndex(), 1);
    EXPECT_EQ(Combo("Timer/Counter")->currentIndex(), 0);
    EXPECT_TRUE(Box("TR0")->isChecked());
    EXPECT_EQ(Status(), "Run");
}

TEST_F(TimerWindowTest, Timer0ControlsWriteTheRegistersAndPins) {
    ASSERT_TRUE(Start("-P52"));
    Open("Timer &0", "Timer/Counter 0");
    // The three controls build TMOD up step by step: mode 2 gives 0x02, counter operation adds
    // 0x04 for 0x06, and GATE adds 0x08 for 0x0E. A control that overwrote its neighbours' bits
    // would break the next value.
    Pick(Combo("Mode"), 2);
    EXPECT_EQ(PeekSfr(TMOD), 0x02);
    Pick(Combo("Timer/Counter"), 1);
    EXPECT_EQ(PeekSfr(TMOD), 0x06);
    Click(Box("GATE"));
    EXPECT_EQ(PeekSfr(TMOD), 0x0E);
    Click(Box("TR0"));
    EXPECT_EQ(PeekSfr(TCON) & 0x10, 0x10);
    EXPECT_EQ(Status(), "Run");  // INT0 is high
    // With GATE on, a low INT0 stops the timer although TR0 stays set. The pin is bit 2 of PORT3,
    // and an unchecked box means low.
    Click(Box("INT0#"));
    EXPECT_EQ(VtrRaw("PORT3") & 0x04, 0u);
    EXPECT_FALSE(Box("INT0#")->isChecked());
    EXPECT_EQ(Status(), "Stop");
    // Raises INT0 again. With the gate still closed, the T0 edge below would not be counted.
    Click(Box("INT0#"));

    // A T0 edge from the pin box counts in counter mode.
    Click(Box("T0 Pin"));
    // The pin was high, so the click makes a falling edge on bit 4 of PORT3 and TL0 goes from 0 to
    // 1.
    EXPECT_EQ(VtrRaw("PORT3") & 0x10, 0u);
    EXPECT_EQ(Edit("TL0")->text(), "0x01");

    Type(Edit("TL0"), "0xFF");
    EXPECT_EQ(PeekSfr(TL0), 0xFF);
    Type(Edit("TL0"), "300");  // out of range: message, nothing written
    EXPECT_EQ(PeekSfr(TL0), 0xFF);
    ASSERT_EQ(boxes.size(), 1u);
    // The refused text is gone and the box shows the register's value again.
    EXPECT_EQ(Edit("TL0")->text(), "0xFF");
}

TEST_F(TimerWindowTest, Timer1StatusFollowsTimer0Mode3) {
    ASSERT_TRUE(Start("-P52"));
    Open("Timer &1", "Timer/Counter 1");
    EXPECT_EQ(entry_->DialogId, 92);
    EXPECT_EQ(Combo("Mode")->itemText(3).toStdString(), "3: Disabled");
    EXPECT_EQ(Status(), "Stop");
    WriteSfr(TMOD, 0x03);  // Timer 0 in mode 3 runs Timer 1 without TR1
    Refresh();
    EXPECT_EQ(Status(), "Run");
    Pick(Combo("Mode"), 3);
    // Timer 1 has its mode in bits 4 and 5 of TMOD. Mode 3 adds 0x30 there, and the 0x03 of Timer
    // 0 must survive, hence 0x33.
    EXPECT_EQ(PeekSfr(TMOD), 0x33);
    // Timer 1's own mode 3 halts it, even while Timer 0 in mode 3 would let it run.
    EXPECT_EQ(Status(), "Stop");
    Click(Box("TF1"));
    EXPECT_EQ(PeekSfr(TCON) & 0x80, 0x80);
}

TEST_F(TimerWindowTest, Timer3Window) {
    ASSERT_TRUE(Start("-P400"));
    Open("Timer &3", "Timer/Counter 3");
    EXPECT_EQ(entry_->DialogId, 5107);
    EXPECT_EQ(Edit("T3CM")->text(), "0x00");
    Pick(Combo("Mode"), 2);
    Click(Box("TR3"));
    // TR3 (0x40) plus mode 2 gives 0x42.
    EXPECT_EQ(PeekSfr(0xFD), 0x42);
    EXPECT_EQ(Status(), "Run");
    Click(Box("INT3#"));
    EXPECT_EQ(VtrRaw("PORT1") & 0x20, 0u);
    EXPECT_EQ(Status(), "Run");  // GATE is off
    Click(Box("GATE"));
    // INT3 has been low since the earlier click, so turning GATE on is enough to change the
    // status.
    EXPECT_EQ(Status(), "Stop");
}

}  // namespace
}  // namespace mavo
