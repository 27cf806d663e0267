// The window of the standard serial channel, offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include "tests/support/module_fixture.h"
#include "tests/support/window_driver.h"

namespace mavo::test {
namespace {

constexpr uint32_t SCON = 0x98, SBUF = 0x99, PCON = 0x87, TCON = 0x88, TMOD = 0x89, TH1 = 0x8D, T2CON = 0xC8,
                   RCAP2L = 0xCA, RCAP2H = 0xCB;

// Open must run before the helpers that look up controls, because they search under window_. Text,
// Box, Type and Click take object names, for which findChild returns null when there is no such
// control; HasLabel takes the visible text instead.
class SerialWindowTest : public ModuleFixture {
protected:
    // Qt needs a QApplication before the first widget is built, so it is created before the base
    // class loads and attaches the module.
    void SetUp() override {
        TestApplication();
        ModuleFixture::SetUp();
    }
    // The window is recognised by its "Mode" combo box and not by its title, which differs between
    // devices ("Serial Channel", "Serial  Channel 0"). Hidden top-level widgets are passed over.
    void Open(const char* menu = "&Serial") {
        const PeripheralWindow* entry = FindWindow(menu);
        ASSERT_NE(entry, nullptr);
        entry->Open(const_cast<PeripheralWindow*>(entry));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QComboBox*>("Mode")) window_ = w;
        ASSERT_NE(window_, nullptr);
    }
    void Refresh() { RefreshWindows(); }
    QString Text(const char* name) { return window_->findChild<QLineEdit*>(name)->text(); }
    QCheckBox* Box(const char* name) { return window_->findChild<QCheckBox*>(name); }
    bool HasLabel(const char* text) {
        for (QLabel* l : window_->findChildren<QLabel*>())
            if (l->text() == text) return true;
        return false;
    }
    void Type(const char* name, const char* text) { TypeInto(window_->findChild<QLineEdit*>(name), text); }
    void Click(const char* name) { ClickButton(Box(name)); }
    // Timer 1 in mode 2 (8-bit auto-reload) from FDh overflows every 256 - 253 = 3 cycles. At
    // 11059200 Hz with SMOD clear that gives 11059200 / (12 x 3 x 32) = 9600 baud.
    void Timer1Baud() {
        WriteSfr(TMOD, 0x20);
        WriteSfr(TH1, 0xFD);
        SetSfrBit(TCON, 6, true);
    }
    // Set by Open and null until then; the fixture does not delete it.
    QWidget* window_ = nullptr;
};

// The registers are written before Open and no explicit refresh follows it, so opening the window
// must itself fill the controls. SCON = 50h is mode 1 with REN set.
TEST_F(SerialWindowTest, ShowsRegistersAndTheTimerOneRate) {
    ASSERT_TRUE(Start("-P52", 11059200));
    Timer1Baud();
    WriteSfr(SCON, 0x50);
    Open();
    EXPECT_EQ(window_->windowTitle(), "Serial Channel");
    EXPECT_TRUE(HasLabel("SCON:"));
    EXPECT_TRUE(HasLabel("SADEN:"));
    EXPECT_EQ(Box("SMOD")->text(), "SMOD1");
    EXPECT_EQ(Box("SMOD0")->text(), "SMOD0");
    EXPECT_EQ(Text("TransmitBaud"), "9600");
    EXPECT_EQ(Text("ReceiveBaud"), "9600");
    EXPECT_EQ(Text("SCON"), "0x50");
    EXPECT_TRUE(Box("REN")->isChecked());
    EXPECT_FALSE(Box("TI")->isChecked());
    EXPECT_EQ(window_->findChild<QComboBox*>("Mode")->currentText(), "8-Bit var.Baudrate");

    // The program changes the registers: the refresh follows.
    WriteSfr(PCON, 0x80);
    SetSfrBit(SCON, 1, true);
    Refresh();
    // SMOD halves the divisor from 32 to 16: 11059200 / (12 x 3 x 16) = 19200.
    EXPECT_EQ(Text("TransmitBaud"), "19200");
    EXPECT_TRUE(Box("TI")->isChecked());
    EXPECT_TRUE(Box("SMOD")->isChecked());
}

TEST_F(SerialWindowTest, RatesPerDirectionAndWithoutSource) {
    ASSERT_TRUE(Start("-P52", 11059200));
    WriteSfr(SCON, 0x50);
    Open();
    EXPECT_EQ(Text("TransmitBaud"), "0");  // Timer 1 stopped
    EXPECT_EQ(Text("ReceiveBaud"), "0");
    Timer1Baud();
    WriteSfr(RCAP2L, 0xDC);
    WriteSfr(RCAP2H, 0xFF);
    WriteSfr(T2CON, 0x14);  // TCLK: transmit from Timer 2
    Refresh();
    // Both timers give 9600 here, so these two checks cannot tell the sources apart. The next
    // reload value does, as it moves the transmit rate alone while RCLK is clear.
    EXPECT_EQ(Text("TransmitBaud"), "9600");  // 11059200 / (36 x 32)
    EXPECT_EQ(Text("ReceiveBaud"), "9600");
    WriteSfr(RCAP2L, 0xB8);  // 72 counts: 4800 on the transmit side only
    Refresh();
    EXPECT_EQ(Text("TransmitBaud"), "4800");
    EXPECT_EQ(Text("ReceiveBaud"), "9600");
    WriteSfr(SCON, 0x90);  // mode 2: the fixed rate
    Refresh();
    // With SMOD clear, mode 2 divides the crystal by 64: 11059200 / 64 = 172800, whatever the
    // timers do.
    EXPECT_EQ(Text("TransmitBaud"), "172800");
    WriteSfr(SCON, 0x10);  // mode 0: one bit per cycle
    Refresh();
    EXPECT_EQ(Text("ReceiveBaud"), "921600");
}

// The crystal is Start's default of 12 MHz. RCAP2 = FFECh makes Timer 2 overflow every 65536 -
// 65516 = 20 counts for transmit; receive stays on Timer 1 with its 3 counts.
TEST_F(SerialWindowTest, RatesFollowTheCoreDivisors) {
    ASSERT_TRUE(Start("-P251S"));  // two clocks a state; channel and timer divisors 6
    Timer1Baud();
    WriteSfr(RCAP2L, 0xEC);
    WriteSfr(RCAP2H, 0xFF);
    WriteSfr(T2CON, 0x14);  // TCLK, TR2
    WriteSfr(SCON, 0x50);
    Open();
    EXPECT_EQ(Text("TransmitBaud"), "18750");  // 12 MHz / (20 x 32) x 12 / (6 x 2)
    // The quotient is 10416.67, so the expected text has the fraction cut off and not rounded.
    EXPECT_EQ(Text("ReceiveBaud"), "10416");   // 12 MHz / (3 x 6 x 2 x 32)
    WriteSfr(SCON, 0x10);
    Refresh();
    EXPECT_EQ(Text("TransmitBaud"), "1000000");  // 12 MHz / (6 x 2)
    WriteSfr(SCON, 0x90);
    Refresh();
    EXPECT_EQ(Text("ReceiveBaud"), "187500");  // 12 MHz / 64 x 12 / (6 x 2)
}

TEST_F(SerialWindowTest, FrameErrorBoxAndModeComboUnderSmod0) {
    ASSERT_TRUE(Start("-P52"));
    WriteSfr(SCON, 0x40);
    Open();
    Click("FE");  // SMOD0 clear: only the shadow changes
    EXPECT_EQ(PeekSfr(SCON), 0x40);
    EXPECT_TRUE(Box("FE")->isChecked());
    // This second click clears the shadow again, so the part with SMOD0 set starts from FE = 0 and
    // one click is expected to turn 40h into C0h.
    Click("FE");
    WriteSfr(PCON, 0x40);
    Refresh();
    Click("FE");  // SMOD0 set: SCON.7 shows it
    EXPECT_EQ(PeekSfr(SCON), 0xC0);

    Click("FE");
    EXPECT_EQ(PeekSfr(SCON), 0x40);
    QComboBox* mode = window_->findChild<QComboBox*>("Mode");
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice; the signal is therefore raised by hand on the next line.
    mode->setCurrentIndex(2);
    emit mode->activated(2);  // as the user's pick
    QApplication::processEvents();
    Refresh();
    EXPECT_EQ(PeekSfr(SCON), 0x00) << "SCON.7 keeps showing FE (0), SM1 := 0";
    EXPECT_EQ(mode->currentIndex(), 2);
    // The channel runs mode 2: a 58-cycle frame.
    WriteSfr(SBUF, 0x41);
    // SCON now reads 00h, which taken alone would mean mode 0, whose eight bits at one per cycle
    // would set TI long before cycle 57. TI staying clear until the 58th cycle shows that the
    // hidden SM0 is in force.
    Advance(57);
    EXPECT_FALSE(PeekSfr(SCON) & 0x02);
    Advance(1);
    EXPECT_TRUE(PeekSfr(SCON) & 0x02);
}

TEST_F(SerialWindowTest, EditsWriteTheRegisters) {
    ASSERT_TRUE(Start("-P52"));
    // With STIME at 0 a byte is expected to be out one cycle after the write to SBUF, so
    // Advance(1) is enough before TI and SOUT are checked.
    SetVtr("STIME", 0);
    WriteSfr(SCON, 0x40);
    Open();
    Type("SBUF", "0x00");  // unchanged value: SBUF is still written and sent
    Advance(1);
    EXPECT_TRUE(PeekSfr(SCON) & 0x02);
    EXPECT_EQ(VtrRaw("SOUT"), 0u);
    // The edit box takes the H suffix for hexadecimal as well as the 0x prefix.
    Type("SBUF", "41H");
    Advance(1);
    EXPECT_EQ(VtrRaw("SOUT"), 0x41u);
    Type("SADDR", "0x12");
    EXPECT_EQ(PeekSfr(0xA9), 0x12);
    Type("SCON", "zz");  // refused: message box, old value shown again
    EXPECT_EQ(boxes.size(), 1u);
    // 42h is the 40h written at the start plus TI, which the first byte sent has set and nothing
    // has cleared.
    EXPECT_EQ(Text("SCON"), "0x42");
    Click("REN");
    EXPECT_EQ(PeekSfr(SCON) & 0x10, 0x10);
    EXPECT_EQ(VtrRaw("SIN"), 0xFFFFu);
}

TEST_F(SerialWindowTest, NamingOfTheOtherRecords) {
    ASSERT_TRUE(Start("-P660"));
    if (!FindSymbol("S0CON")) GTEST_SKIP() << "device 660 has no serial channel yet";
    Open();
    EXPECT_EQ(window_->windowTitle(), "Serial Channel");
    EXPECT_TRUE(HasLabel("S0CON:"));
    EXPECT_TRUE(HasLabel("S0BUF:"));
}

// What each device's record names: VTRs, symbols, the menu entry and the window's texts.
struct Naming {
    // Appended to "-P" for the start line and to "Key" for the case name, so keys must be distinct
    // and hold only characters that GoogleTest accepts in a test name.
    const char* key;
    const char* input;   // input VTR
    const char* scon;    // SCON symbol
    const char* ti;      // TI bit symbol
    const char* menu;
    // Compared exactly, including the two spaces in "Serial  Channel 0".
    const char* title;
    const char* sconLabel;
    const char* tiBox;
    const char* smodBox;
};

class SerialNamingTest : public SerialWindowTest, public ::testing::WithParamInterface<Naming> {};

// The boxes are found by object names that stay the same for each record ("TI", "SMOD"), and only
// their visible texts are compared with the row. For 320 the box named "SMOD" must read "SMOD_0".
TEST_P(SerialNamingTest, RecordGivesItsNames) {
    const Naming& n = GetParam();
    ASSERT_TRUE(Start(std::string("-P") + n.key));
    EXPECT_TRUE(HasVtr(n.input));
    EXPECT_NE(FindSymbol(n.scon), nullptr);
    EXPECT_NE(FindSymbol(n.ti), nullptr);
    Open(n.menu);
    EXPECT_EQ(window_->windowTitle(), n.title);
    EXPECT_TRUE(HasLabel(n.sconLabel));
    EXPECT_EQ(Box("TI")->text(), n.tiBox);
    EXPECT_EQ(Box("SMOD")->text(), n.smodBox);
    EXPECT_EQ(Box("SMOD0")->text(), "SMOD0");
}

// The ampersands belong to the menu texts, because FindWindow compares the whole string. The last
// argument names the cases, so the row for 320 runs as Key320.
INSTANTIATE_TEST_SUITE_P(
    Records, SerialNamingTest,
    ::testing::Values(Naming{"52", "SIN", "SCON", "TI", "&Serial", "Serial Channel", "SCON:", "TI", "SMOD1"},
                      Naming{"320", "S0IN", "SCON0", "TI_0", "Serial &0", "Serial  Channel 0", "SCON0:", "TI_0",
                             "SMOD_0"},
                      Naming{"251T", "S0IN", "SCON", "TI", "Serial &0", "Serial  Channel 0", "SCON:", "TI", "SMOD1"},
                      Naming{"58", "S0IN", "SCON", "TI", "Serial &0", "Serial  Channel 0", "SCON:", "TI", "SMOD"},
                      Naming{"660", "SIN", "S0CON", "TI", "&Serial", "Serial Channel", "S0CON:", "TI", "SMOD1"}),
    [](const ::testing::TestParamInfo<Naming>& info) { return std::string("Key") + info.param.key; });

}  // namespace
}  // namespace mavo::test
