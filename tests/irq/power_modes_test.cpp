// Idle, power down, the power-on flag and the low-voltage detection of the 1200 family.
#include "tests/irq/irq_fixture.h"

namespace mavo::test {
namespace {

// Sends devices to sleep through PCON and checks what ends that state, then feeds supply voltages
// to the low-voltage detectors of the 1200 family. PCON bit 0 is idle, bit 1 power down and bit 4
// the power-on flag. Waking is looked for after the interrupt check that follows a request. The
// detector tests need no such check, because a write of a voltage VTR or of an involved SFR is
// enough to update the status registers.
constexpr uint32_t PCON = 0x87, TCON = 0x88, IE = 0xA8;
const char kBanner[] =
    "****************************************************\n"
    "*** Power Down Mode invoked. Continue with RESET ***\n"
    "****************************************************\n";

class PowerModeTest : public IrqFixture {};

TEST_F(PowerModeTest, IdleBitHaltsTheCpuAndAnInterruptEndsIt) {
    ASSERT_TRUE(Start("-P52"));
    WriteSfr(TCON, 0x01);
    WriteSfr(IE, 0x81);
    WriteSfr(PCON, 0x01);
    EXPECT_TRUE(Sleeping());
    SetSfrBit(TCON, 1, true);
    EXPECT_EQ(CheckAfterGate(), 0x03);
    EXPECT_FALSE(Sleeping());
    EXPECT_EQ(PeekSfr(PCON) & 0x01, 0);
}

TEST_F(PowerModeTest, PowerDownOfAStandardDeviceStopsTheRun) {
    ASSERT_TRUE(Start("-P52"));
    // Drops the start messages, so the banner found below must come from the PCON write.
    ClearOutput();
    WriteSfr(PCON, 0x02);
    EXPECT_TRUE(host().BreakRequested());
    EXPECT_NE(Output().find(kBanner), std::string::npos) << Output();
    EXPECT_EQ(PeekSfr(PCON) & 0x02, 0x02) << "PD stays set";
    EXPECT_FALSE(Sleeping());
}

TEST_F(PowerModeTest, ResetEndsIdle) {
    ASSERT_TRUE(Start("-P52"));
    WriteSfr(PCON, 0x01);
    ASSERT_TRUE(Sleeping());
    host().ResetCpu();
    EXPECT_FALSE(Sleeping());
    // The mask leaves out bit 4, since the power-on flag may be set after a reset.
    EXPECT_EQ(PeekSfr(PCON) & 0x0F, 0);
}

TEST_F(PowerModeTest, AducPowerDownWakesOnlyForAllowedSources) {
    ASSERT_TRUE(Start("-PAD834", 32768));
    WriteSfr(TCON, 0x01);
    WriteSfr(IE, 0x81);
    WriteSfr(PCON, 0x02);
    ASSERT_TRUE(Sleeping());
    EXPECT_FALSE(host().BreakRequested()) << "the ADuC simulates power down";
    SetSfrBit(TCON, 1, true);
    EXPECT_EQ(CheckAfterGate(), -1) << "INT0 without PCON bit 5 does not wake";
    EXPECT_TRUE(Sleeping());
    WriteSfr(PCON, 0x22);  // bit 5 with PD (previous value not 0: no new entry)
    EXPECT_TRUE(Sleeping());
    SetSfrBit(TCON, 1, true);  // INT0 requested again
    EXPECT_EQ(CheckAfterGate(), 0x03);
    EXPECT_FALSE(Sleeping());
    EXPECT_EQ(PeekSfr(PCON) & 0x03, 0);
}

TEST_F(PowerModeTest, PowerOnFlagReadsOneUntilTheSecondReset) {
    ASSERT_TRUE(Start("-P51RD2"));
    EXPECT_EQ(PeekSfr(PCON) & 0x10, 0x10) << "after the reset of the start";
    host().ResetCpu();
    EXPECT_EQ(PeekSfr(PCON) & 0x10, 0x00);
    host().ResetCpu();
    EXPECT_EQ(PeekSfr(PCON) & 0x10, 0x00);
}

TEST_F(PowerModeTest, PowerOnFlagSurvivesOneMoreResetWithStartOptionBit1) {
    // Set before Start, whose own reset already decides the flag; with this bit the flag reads 1
    // for one more reset, then 0.
    host().StartRecord().StartOptions = 0x02;
    ASSERT_TRUE(Start("-P51RD2"));
    if (!(host().StartRecord().StartOptions & 0x02)) GTEST_SKIP() << "the host start cleared the start options";
    EXPECT_EQ(PeekSfr(PCON) & 0x10, 0x10);
    host().ResetCpu();
    EXPECT_EQ(PeekSfr(PCON) & 0x10, 0x10);
    host().ResetCpu();
    EXPECT_EQ(PeekSfr(PCON) & 0x10, 0x00);
}

TEST_F(PowerModeTest, AuxiliaryRegistersOf591RefusePowerDown) {
    ASSERT_TRUE(Start("-P591"));
    WriteSfr(0xA2, 0x10);  // AUXR1 bit 4
    ClearOutput();
    WriteSfr(PCON, 0x02);
    // Here the PD bit reads back 0, unlike on the 52 device, where it stays 1 and the run stops.
    EXPECT_EQ(PeekSfr(PCON) & 0x02, 0);
    EXPECT_FALSE(host().BreakRequested());
    EXPECT_EQ(Output().find("Power Down"), std::string::npos);
}

TEST_F(PowerModeTest, LowVoltageDetectionRaisesTheAuxiliaryInterrupt) {
    ASSERT_TRUE(Start("-P1210"));
    ASSERT_TRUE(HasVtr("DVDD"));
    EXPECT_FLOAT_EQ(Vtr("DVDD"), 5.0);
    WriteSfr(0xA6, 0x01);  // AIE: digital low voltage
    WriteSfr(0xE7, 0x08);  // LVDCON: digital detector at 2.7 V
    EXPECT_EQ(PeekSfr(0xA4), 0x00);
    SetVtr("DVDD", 2.5);
    EXPECT_EQ(PeekSfr(0xA4), 0x01) << "AIPOL holds the raw requests";
    EXPECT_EQ(PeekSfr(0xA7), 0x01) << "AISTAT the enabled ones";
    // The number counts from 1: request bit 0 gives 1, bit 1 gives 2, and 0 means that no enabled
    // request stands.
    EXPECT_EQ(PeekSfr(0xA5), 1) << "PAI the number of the lowest";
    EXPECT_NE(PeekSfr(0xD8) & 0x10, 0) << "EICON.AI";
    SetVtr("DVDD", 3.0);
    EXPECT_EQ(PeekSfr(0xA4), 0x00);
    EXPECT_EQ(PeekSfr(0xA5), 0);
}

TEST_F(PowerModeTest, AnalogDetectorThresholdsFollowLvdcon) {
    ASSERT_TRUE(Start("-P1210"));
    const struct {
        uint8_t lvdcon;
        double avdd;
        uint8_t raw;
    } cases[] = {
        {0x80, 2.6, 0x02}, {0x80, 2.8, 0x00}, {0xB0, 4.1, 0x00},
        {0xC0, 4.1, 0x02}, {0xE0, 4.6, 0x02}, {0x00, 1.0, 0x00},
    };
    // The voltage is set before LVDCON, so the last write is the one that fixes the threshold. At
    // 4.1 V the setting 0xB0 gives no request and 0xC0 gives one, so the higher code has the
    // higher threshold; with 0x00 even 1.0 V raises none.
    for (const auto& c : cases) {
        SetVtr("AVDD", c.avdd);
        WriteSfr(0xE7, c.lvdcon);
        EXPECT_EQ(PeekSfr(0xA4), c.raw) << std::hex << int(c.lvdcon) << " " << c.avdd;
    }
}

TEST_F(PowerModeTest, AuxiliaryStatusIsRewrittenAndAieReadsTheRawRequests) {
    ASSERT_TRUE(Start("-P1210"));
    WriteSfr(0xA6, 0x02);
    WriteSfr(0xE7, 0x88);
    SetVtr("DVDD", 2.0);
    SetVtr("AVDD", 2.0);
    EXPECT_EQ(PeekSfr(0xA4), 0x03);
    EXPECT_EQ(PeekSfr(0xA5), 2) << "only ALVD is enabled";
    // AISTAT is recomputed as raw requests AND AIE: 0x03 & 0x02 = 0x02, whatever the program
    // writes.
    WriteSfr(0xA7, 0xFF);
    EXPECT_EQ(PeekSfr(0xA7), 0x02) << "AISTAT written by the program is overwritten";
    EXPECT_EQ(ReadSfr(0xA6), 0x03) << "a program read of AIE gives the raw requests";
    EXPECT_EQ(DebugReadSfr(0xA6), 0x02) << "the debugger sees the register";
    WriteSfr(0xA6, 0x03);
    EXPECT_EQ(PeekSfr(0xA5), 1) << "the lowest pending request wins";
    WriteSfr(0xA6, 0x00);
    EXPECT_EQ(PeekSfr(0xA5), 0);
    EXPECT_EQ(PeekSfr(0xA7), 0);
}

}  // namespace
}  // namespace mavo::test
