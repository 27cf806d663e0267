// The "Timer/Counter 2" windows, offscreen: what they show of a running timer and what
// their controls write.
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include <string>

#include "tests/support/module_fixture.h"
#include "tests/support/window_driver.h"

namespace mavo {
namespace {

constexpr uint32_t T2CON = 0xC8, T2MOD = 0xC9, RCAP2L = 0xCA, RCAP2H = 0xCB;

class Timer2WindowTest : public test::ModuleFixture {
protected:
    void SetUp() override {
        test::TestApplication();
        ModuleFixture::SetUp();
    }
    void Open() {
        entry_ = FindWindow("Timer &2");
        ASSERT_NE(entry_, nullptr);
        window_ = test::OpenWindow(entry_, "Timer/Counter 2");
        ASSERT_NE(window_, nullptr);
    }
    void Refresh() { test::RefreshWindows(); }
    QLineEdit* Edit(const char* name) { return window_->findChild<QLineEdit*>(name); }
    QCheckBox* Box(const char* name) { return window_->findChild<QCheckBox*>(name); }
    std::string Mode() { return window_->findChild<QLabel*>("Mode")->text().toStdString(); }
    void Type(QLineEdit* edit, const char* text) { test::TypeInto(edit, text); }
    void Click(QCheckBox* box) { test::ClickButton(box); }
    const PeripheralWindow* entry_ = nullptr;
    QWidget* window_ = nullptr;
};

TEST_F(Timer2WindowTest, ShowsTheRunningCountAndWritesItsControls) {
    ASSERT_TRUE(Start("-P51R"));
    Open();
    EXPECT_EQ(entry_->DialogId, 94);
    EXPECT_EQ(Mode(), "Timer/Counter disabled ");
    ASSERT_NE(Box("TR2"), nullptr);
    ASSERT_NE(Box("T2OE"), nullptr);
    EXPECT_EQ(Box("T2PWME"), nullptr);  // the 51M bits belong to dialog 5095

    Type(Edit("RCAP2"), "0xFC18");
    EXPECT_EQ(PeekSfr(RCAP2H), 0xFC);
    EXPECT_EQ(PeekSfr(RCAP2L), 0x18);
    Click(Box("TR2"));
    EXPECT_EQ(PeekSfr(T2CON), 0x04);
    EXPECT_EQ(Mode(), "Timer: 16-Bit Reload");
    host().Advance(0x1234);
    Refresh();  // brings the timer up to date first
    EXPECT_EQ(Edit("T2")->text().toStdString(), "0x1234");

    Click(Box("T2OE"));
    EXPECT_EQ(PeekSfr(T2MOD), 0x02);
    EXPECT_EQ(Mode(), "Timer: Clock-Out on T2 Pin");
    Click(Box("CP/RL2#"));
    EXPECT_EQ(Mode(), "Timer/Counter disabled ");

    // The T2EX box drives the pin; with EXEN2 the edge sets EXF2, which the box shows.
    Click(Box("CP/RL2#"));
    Click(Box("EXEN2"));
    Click(Box("T2EX"));  // checked at open (pin high): the click drives it low
    EXPECT_FALSE(Box("T2EX")->isChecked());
    EXPECT_EQ(uint8_t(Vtr("PORT1")) & 0x02, 0);
    EXPECT_TRUE(Box("EXF2")->isChecked());
}

TEST_F(Timer2WindowTest, ModeTextOfThe51M) {
    ASSERT_TRUE(Start("-P51M"));
    Open();
    EXPECT_EQ(entry_->DialogId, 5095);
    ASSERT_NE(Box("ENT2"), nullptr);
    WriteSfr(T2MOD, 0x04);
    WriteSfr(T2CON, 0x04);
    Refresh();
    EXPECT_EQ(Mode(), "Timer: PWM");
    WriteSfr(0xB5, 0x04);  // PCONA: the timer is off
    Refresh();
    EXPECT_EQ(Mode(), "Timer/Counter in Power Down ");
}

}  // namespace
}  // namespace mavo
