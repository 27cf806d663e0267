// The core modules through the loaded library, as the host and a user see them.
#include <cstdint>
#include <string>

#include "tests/support/module_fixture.h"

namespace mavo::test {
namespace {

// Each test starts one device by its option string, with a crystal frequency where the default
// will not do, then writes special function registers or named values and checks what follows. The
// results are read back as the CLOCK value, register contents, the instruction time table and the
// message boxes the fixture collects. Registers and CLOCK keep their state within a test, so the
// order of the writes matters, and some settings count only after a CPU reset.
class ClockTest : public ModuleFixture {
protected:
    uint32_t Clock() { return uint32_t(VtrRaw("CLOCK")); }
    uint32_t Times(uint8_t opcode) { return services().InstructionTimes[opcode]; }
};

TEST_F(ClockTest, StandardCoreFollowsXtal) {
    ASSERT_TRUE(Start("-P52"));
    EXPECT_EQ(Clock(), 1000000u);
    // The core takes 12 oscillator clocks per cycle, so 24 MHz / 12 gives 2000000.
    SetVtr("XTAL", 24000000);
    EXPECT_EQ(Clock(), 2000000u);
    EXPECT_TRUE(boxes.empty());
    ASSERT_NE(FindSymbol("PSW"), nullptr);
    EXPECT_NE(FindSymbol("CY"), nullptr);
    EXPECT_NE(FindSymbol("B"), nullptr);
}

TEST_F(ClockTest, OutsideWriteOfClockIsUndoneWithOneWarning) {
    ASSERT_TRUE(Start("-P52"));
    SetVtr("CLOCK", 5);
    // ASSERT rather than EXPECT, because the lines below index boxes[0] and must not run on an
    // empty list.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "CLOCK cannot be modified. \nThe old value has been restored");
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].icon, ui::Icon::Warning);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(Clock(), 1000000u);

    // The module's own writes of CLOCK and the writes of a reset pass silently.
    SetVtr("XTAL", 6000000);
    host().ResetCpu();
    // Still the one box from the write of CLOCK above; 6 MHz / 12 gives the 500000 below.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Clock(), 500000u);
}

TEST_F(ClockTest, PerUnitX2OnThe51RD2) {
    ASSERT_TRUE(Start("-P51RD2"));
    // Bit 0 doubles the CPU clock. Bit 1 belongs to a unit, and the second write shows that it
    // does not speed up the CPU on its own.
    WriteSfr(0x8F, 0x03);
    EXPECT_EQ(Clock(), 2000000u);
    WriteSfr(0x8F, 0x02);
    EXPECT_EQ(Clock(), 1000000u);
}

TEST_F(ClockTest, AuxrM0SetsTheMovxTimes) {
    ASSERT_TRUE(Start("-P51RD2"));
    // 0x28 and 0x08 differ only in bit 5, so the change from 6 to 2 cycles comes from that bit
    // alone.
    WriteSfr(0x8E, 0x28);
    for (uint8_t op : {0xE0, 0xE2, 0xE3, 0xF0, 0xF2, 0xF3}) EXPECT_EQ(Times(op), 6u) << int(op);
    WriteSfr(0x8E, 0x08);
    EXPECT_EQ(Times(0xE0), 2u);
    EXPECT_EQ(Times(0xF3), 2u);
}

TEST_F(ClockTest, Auxr1Bit2AlwaysReadsZero) {
    ASSERT_TRUE(Start("-P51R+"));
    WriteSfr(0xA2, 0xFF);
    // 0xFF without bit 2 is 0xFB. The bit write below takes the other write path and must be
    // masked as well.
    EXPECT_EQ(PeekSfr(0xA2), 0xFB);
    SetSfrBit(0xA2, 2, true);
    EXPECT_EQ(PeekSfr(0xA2), 0xFB);
}

TEST_F(ClockTest, SoftwareResetBitOfThe554) {
    ASSERT_TRUE(Start("-P554"));
    // Output and flag are cleared first, so that what is found afterwards can only come from the
    // register write.
    ClearOutput();
    services().Flags &= ~HostFlag::ResetRequest;
    WriteSfr(0xA2, 0x20);
    EXPECT_NE(Output().find("*** Software Reset invoked. ***"), std::string::npos);
    EXPECT_NE(services().Flags & HostFlag::ResetRequest, 0u);
    // One banner per write.
    EXPECT_EQ(Output().find("Software Reset", Output().find("Software Reset") + 1), std::string::npos);
}

TEST_F(ClockTest, X2ConfigurationByteActsAtReset) {
    ASSERT_TRUE(Start("-P660"));  // X2 starts set
    WriteSfr(0x8F, 0x01);
    // With the X2 value set, bit 0 of 0x8F has no say: the clock stays at 2000000 after writing 1
    // and after writing 0. Once a reset has latched X2 as 0, the same two writes switch between
    // 2000000 and 1000000.
    WriteSfr(0x8F, 0x00);
    EXPECT_EQ(Clock(), 2000000u);
    SetVtr("X2", 0);
    EXPECT_EQ(Clock(), 2000000u);  // latched only at reset
    host().ResetCpu();
    EXPECT_EQ(Clock(), 1000000u);
    WriteSfr(0x8F, 0x01);
    EXPECT_EQ(Clock(), 2000000u);
    WriteSfr(0x8F, 0x00);
    EXPECT_EQ(Clock(), 1000000u);
}

TEST_F(ClockTest, AducPllAndClockDivider) {
    ASSERT_TRUE(Start("-PAD824", 32768));
    EXPECT_EQ(PeekSfr(0xD7), 0x43);
    // The low bits of 0x43 hold 3, which halves the full rate three times: 1048576 / 8 = 131072.
    // Writing 0 there gives the full rate, writing 1 gives half of it.
    EXPECT_EQ(Clock(), 131072u);
    WriteSfr(0xD7, 0x40);
    EXPECT_EQ(Clock(), 1048576u);
    WriteSfr(0xD7, 0x01);  // the lock bit is read-only
    EXPECT_EQ(PeekSfr(0xD7), 0x41);
    EXPECT_EQ(Clock(), 524288u);
}

TEST_F(ClockTest, SingleCycleAducRunsOnePllClockPerCycle) {
    ASSERT_TRUE(Start("-PAD842", 32768));
    EXPECT_EQ(Clock(), 32768u * 512 / 8);
    WriteSfr(0xD7, 0x50);
    // The divider bits are now 0, which leaves the whole PLL output: 32768 x 512 = 16777216.
    EXPECT_EQ(Clock(), 16777216u);
    EXPECT_EQ(Times(0xA4), 9u);  // MUL AB
    WriteSfr(0x9F, 0x03);         // EWAIT: three wait states
    EXPECT_EQ(Times(0xE0), 7u);
}

TEST_F(ClockTest, UpsdPrescalerCountsOscillatorClocks) {
    ASSERT_TRUE(Start("-PuPSD33", 40000000));
    // Four oscillator clocks per cycle: 40 MHz / 4. The value 0x13 slows this by 8, and the reset
    // brings back 0x10 and the full rate.
    EXPECT_EQ(Clock(), 10000000u);
    WriteSfr(0xF9, 0x13);
    EXPECT_EQ(Clock(), 1250000u);
    host().ResetCpu();
    EXPECT_EQ(PeekSfr(0xF9), 0x10);
    EXPECT_EQ(Clock(), 10000000u);
}

TEST_F(ClockTest, C251StatePrescaler) {
    ASSERT_TRUE(Start("-P251G"));
    EXPECT_EQ(Clock(), 6000000u);
    WriteSfr(0x8E, 0x00);
    WriteSfr(0x8F, 0x80);
    EXPECT_EQ(Clock(), 3000000u);  // four clocks per state
    WriteSfr(0x8E, 0x02);
    // Twelve clocks per state. Clearing bit 7 of 0x8F then returns to two clocks per state
    // although 0x8E still holds 0x02, so the prescaler counts only while that bit is set.
    EXPECT_EQ(Clock(), 1000000u);
    WriteSfr(0x8F, 0x00);
    EXPECT_EQ(Clock(), 6000000u);
}

TEST_F(ClockTest, SingleClockLpCore) {
    ASSERT_TRUE(Start("-PAT89LP2052", 20000000));
    EXPECT_EQ(Clock(), 20000000u);
    EXPECT_EQ(Times(0x00), 1u);
    EXPECT_EQ(Times(0x12), 4u);
    EXPECT_EQ(Times(0x84), 4u);
    // 0xA5 is the opcode the 8051 instruction set leaves undefined; its table entry is zero.
    EXPECT_EQ(Times(0xA5), 0u);
}

TEST_F(ClockTest, Ic2OscillatorSelectionAndPrescaler) {
    ASSERT_TRUE(Start("-P51IC2"));
    EXPECT_EQ(Clock(), 1000000u);
    SetVtr("XTAL_A", 24000000);  // oscillator A clocks the CPU after reset
    EXPECT_EQ(Clock(), 2000000u);
    SetVtr("XTAL_A", 12000000);

    WriteSfr(0x97, 0xFE);  // X1 with the prescaler: 24 clocks per cycle
    EXPECT_EQ(Clock(), 500000u);
    WriteSfr(0x8F, 0x01);  // X2: 12
    EXPECT_EQ(Clock(), 1000000u);
    WriteSfr(0x8F, 0x00);
    WriteSfr(0x97, 0xFF);

    // No warning may have come up so far, so the box counted next belongs to the write of 0x85.
    ASSERT_TRUE(boxes.empty());
    WriteSfr(0x85, 0x00);  // oscillator B while OSCCON enables only A
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Invalid Clock Configuraton !\nSelected Oscillator is stopped.\n(must be enabled)");
    EXPECT_EQ(boxes[0].caption, "Warning");
    // The stopped oscillator is still the one CLOCK is computed from; integer division gives 5461.
    EXPECT_EQ(Clock(), 32768u / 6);
}

TEST_F(ClockTest, FallBackOscillatorOf5111) {
    ASSERT_TRUE(Start("-P5111"));
    WriteSfr(0x86, 0x02);  // oscillator A selected but stopped
    EXPECT_EQ(Clock(), 200000u / 6);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Invalid Clock Configuraton !\nNo active Clock.");
    EXPECT_EQ(PeekSfr(0xEF), 0xFF);
    WriteSfr(0xEF, 0x00);  // CONF shows the CONFIG byte latched at reset
    EXPECT_EQ(PeekSfr(0xEF), 0xFF);
}

TEST_F(ClockTest, FallBackWarningNeedsConfigBit1) {
    ASSERT_TRUE(Start("-P5111"));
    // 0x10 has bit 1 clear. The reset latches it, so the same write as in the test before falls
    // back to the same clock without a box.
    SetVtr("CONFIG", 0x10);
    host().ResetCpu();
    WriteSfr(0x86, 0x02);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Clock(), 200000u / 6);
}

TEST_F(ClockTest, Pll5122) {
    ASSERT_TRUE(Start("-P5122"));
    WriteSfr(0xA3, 0x02);
    EXPECT_EQ(PeekSfr(0xA3), 0x03);
    WriteSfr(0xA4, 0x31);
    WriteSfr(0x85, 0x01);
    // 0x31 stands for 4 / 2, each half of the byte plus one, so 12 MHz becomes 24 MHz and, at 12
    // clocks per cycle, 2000000.
    EXPECT_EQ(Clock(), 4u * 12000000 / (2 * 12));
}

TEST_F(ClockTest, PllOutputOf5131) {
    ASSERT_TRUE(Start("-P5131"));
    WriteSfr(0xA4, 0x31);
    WriteSfr(0xA3, 0x02);
    EXPECT_EQ(PeekSfr(0xA3), 0x03);
    EXPECT_EQ(VtrRaw("PLLCLK"), 4u * 12000000 / 2);
    SetVtr("PLLCLK", 1234);  // replaced by the computed value
    EXPECT_EQ(VtrRaw("PLLCLK"), 4u * 12000000 / 2);
    WriteSfr(0xA3, 0x00);
    EXPECT_EQ(VtrRaw("PLLCLK"), 0u);
    EXPECT_EQ(Clock(), 1000000u);  // the CPU clock does not depend on it
}

TEST_F(ClockTest, PllOutputIsComputedIn64Bits) {
    ASSERT_TRUE(Start("-P5132", 40000000));
    WriteSfr(0xEF, 0xFF);  // R = 1023 with PLLCON bits 7:6
    WriteSfr(0xE9, 0xC2);
    // 1024 x 40 MHz is far beyond 32 bits, so the value stops at the maximum instead of wrapping.
    EXPECT_EQ(VtrRaw("PLLCLK"), UINT32_MAX);
    WriteSfr(0xEF, 0x00);
    WriteSfr(0xEE, 0x01);
    WriteSfr(0xE9, 0x42);  // R = 1: 2 x f / 2
    EXPECT_EQ(VtrRaw("PLLCLK"), 40000000u);
    WriteSfr(0xEE, 0xFF);  // N divides by the whole byte + 1
    // 80 MHz / 256 = 312500.
    EXPECT_EQ(VtrRaw("PLLCLK"), 2u * 40000000 / 256);
    WriteSfr(0xE9, 0x4A);  // PLL held in reset (bit 3)
    EXPECT_EQ(VtrRaw("PLLCLK"), 0u);
    // Bit 0, which reads as set on the running PLLs above, must be clear while the PLL is held.
    EXPECT_EQ(PeekSfr(0xE9) & 0x01, 0);
}

}  // namespace
}  // namespace mavo::test
