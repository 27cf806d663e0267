// Timer/Counter 0 and 1 driven through the host as running code drives them: program
// accesses of the timer SFRs, pin VTR writes and the passing of cycles.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/module_fixture.h"

namespace mavo {
namespace {

constexpr uint32_t TCON = 0x88, TMOD = 0x89, TL0 = 0x8A, TL1 = 0x8B, TH0 = 0x8C, TH1 = 0x8D;
constexpr uint32_t IE = 0xA8, PCON = 0x87;
constexpr uint8_t TF1 = 0x80, TF0 = 0x20;

class Timer01Test : public test::ModuleFixture {
protected:
    void Begin(const char* line = "-P52") { ASSERT_TRUE(Start(line)); }
    // The count as a program reads it (TH first, then TL, at the same cycle).
    uint16_t Count0() { return uint16_t(ReadSfr(TH0) << 8 | ReadSfr(TL0)); }
    uint16_t Count1() { return uint16_t(ReadSfr(TH1) << 8 | ReadSfr(TL1)); }
    // TCON as the store holds it, without any access: what the interrupt system sees.
    bool Flag(uint8_t mask) { return (PeekSfr(TCON) & mask) != 0; }
};

TEST_F(Timer01Test, Mode1FromZeroOverflowsAfterExactly65536Cycles) {
    Begin();
    WriteSfr(TMOD, 0x01);
    SetSfrBit(TCON, 4, true);
    Advance(65535);
    EXPECT_FALSE(Flag(TF0));
    Advance(1);
    EXPECT_TRUE(Flag(TF0));
    EXPECT_EQ(Count0(), 0);
}

TEST_F(Timer01Test, Mode0OverflowsAfter8192AndClearsTlHighBits) {
    Begin();
    WriteSfr(TL0, 0xE0);  // bits 7..5 are not part of the 13-bit count
    SetSfrBit(TCON, 4, true);
    Advance(1);
    EXPECT_EQ(ReadSfr(TL0), 0x01);
    Advance(8190);
    EXPECT_FALSE(Flag(TF0));
    Advance(1);
    EXPECT_TRUE(Flag(TF0));
    EXPECT_EQ(Count0(), 0);
}

// Reads run the update as well; the counted value must stand, not the stale stored one.
TEST_F(Timer01Test, ReadsSeeTheCountAndDoNotDisturbIt) {
    Begin();
    WriteSfr(TMOD, 0x01);
    SetSfrBit(TCON, 4, true);
    Advance(1000);
    EXPECT_EQ(ReadSfr(TH0), 0x03);
    EXPECT_EQ(ReadSfr(TL0), 0xE8);
    EXPECT_EQ(ReadSfr(TL0), 0xE8);
    Advance(10);
    EXPECT_EQ(ReadSfr(TL0), 0xF2);
    EXPECT_EQ(ReadSfr(TH0), 0x03);
    EXPECT_EQ(DebugReadSfr(TL0), 0xF2);
    // The next overflow still comes 65536 cycles after the start.
    Advance(65536 - 1010 - 1);
    EXPECT_FALSE(Flag(TF0));
    Advance(1);
    EXPECT_TRUE(Flag(TF0));
}

TEST_F(Timer01Test, WriteWhileRunningCountsTheSpanThenKeepsTheWrittenValue) {
    Begin();
    WriteSfr(TMOD, 0x01);
    SetSfrBit(TCON, 4, true);
    Advance(0x150);
    WriteSfr(TL0, 0xF0);  // TH0 keeps the 01h counted up to the write
    EXPECT_EQ(Count0(), 0x01F0);
    Advance(0x10000 - 0x01F0 - 1);
    EXPECT_FALSE(Flag(TF0));
    Advance(1);
    EXPECT_TRUE(Flag(TF0));
}

TEST_F(Timer01Test, ClearingTrHoldsTheCountAndSettingItResumes) {
    Begin();
    WriteSfr(TMOD, 0x01);
    SetSfrBit(TCON, 4, true);
    Advance(300);
    SetSfrBit(TCON, 4, false);
    Advance(100000);
    EXPECT_EQ(Count0(), 300);
    EXPECT_FALSE(Flag(TF0));
    SetSfrBit(TCON, 4, true);
    Advance(50);
    EXPECT_EQ(Count0(), 350);
}

TEST_F(Timer01Test, GateStopsCountingWhileInt0IsLow) {
    Begin();
    WriteSfr(TMOD, 0x09);  // GATE, mode 1
    SetSfrBit(TCON, 4, true);
    Advance(100);
    SetVtr("PORT3", 0xFB);  // INT0 low: the count stops at the edge
    Advance(70000);
    EXPECT_EQ(Count0(), 100);
    EXPECT_FALSE(Flag(TF0));
    SetVtr("PORT3", 0xFF);
    Advance(25);
    EXPECT_EQ(Count0(), 125);
}

TEST_F(Timer01Test, CounterModeCountsFallingEdgesOnly) {
    Begin();
    WriteSfr(TMOD, 0x05);  // C/T, mode 1
    SetSfrBit(TCON, 4, true);
    Advance(1000);
    EXPECT_EQ(Count0(), 0);
    const uint8_t levels[] = {0xEF, 0xFF, 0xEF, 0xEF, 0xFF, 0xFF, 0xEF};  // T0 = P3.4
    for (uint8_t level : levels) {
        SetVtr("PORT3", level);
        Advance(10);
    }
    EXPECT_EQ(Count0(), 3);
}

TEST_F(Timer01Test, CounterOverflowSetsTheFlag) {
    Begin();
    WriteSfr(TMOD, 0x06);  // C/T, mode 2
    WriteSfr(TH0, 0x80);
    WriteSfr(TL0, 0xFF);
    SetSfrBit(TCON, 4, true);
    SetVtr("PORT3", 0xEF);
    EXPECT_TRUE(Flag(TF0));
    EXPECT_EQ(ReadSfr(TL0), 0x80);
}

TEST_F(Timer01Test, Mode2ReloadsFromTh) {
    Begin();
    WriteSfr(TMOD, 0x02);
    WriteSfr(TH0, 0xFD);
    WriteSfr(TL0, 0xFD);
    SetSfrBit(TCON, 4, true);
    const uint8_t expected[] = {0xFE, 0xFF, 0xFD, 0xFE, 0xFF, 0xFD};
    for (int i = 0; i < 6; ++i) {
        SetSfrBit(TCON, 5, false);
        Advance(1);
        EXPECT_EQ(ReadSfr(TL0), expected[i]) << "count " << i + 1;
        EXPECT_EQ(Flag(TF0), expected[i] == 0xFD) << "count " << i + 1;
    }
}

// An overflow found by an access that writes TF0 leaves TF0 as the access wrote it. The
// count is put one short of the overflow behind the timer's back, so the access finds it.
struct FlagWriteCase {
    const char* name;
    bool byteWrite;  // MOV TCON,#10h writes TF0 = 0; SETB TR0 leaves TF0 alone
    bool flagAfter;
};

class OverflowDuringFlagWrite : public Timer01Test, public ::testing::WithParamInterface<FlagWriteCase> {};

TEST_P(OverflowDuringFlagWrite, TheWriteWins) {
    const FlagWriteCase& c = GetParam();
    Begin();
    WriteSfr(TMOD, 0x01);
    SetSfrBit(TCON, 4, true);
    PokeSfr(TH0, 0xFF);
    PokeSfr(TL0, 0xFF);
    Advance(1);
    if (c.byteWrite)
        WriteSfr(TCON, 0x10);
    else
        SetSfrBit(TCON, 4, true);
    EXPECT_EQ(Flag(TF0), c.flagAfter);
    EXPECT_EQ(Count0(), 0);
}

INSTANTIATE_TEST_SUITE_P(Accesses, OverflowDuringFlagWrite,
                         ::testing::Values(FlagWriteCase{"ByteWriteOfTcon", true, false},
                                           FlagWriteCase{"SetbTr0", false, true}),
                         [](const ::testing::TestParamInfo<FlagWriteCase>& info) { return std::string(info.param.name); });

TEST_F(Timer01Test, Timer0InterruptIsTakenAtTheOverflow) {
    Begin();
    WriteSfr(TMOD, 0x01);
    WriteSfr(TH0, 0xFC);
    WriteSfr(TL0, 0x18);
    WriteSfr(IE, 0x82);
    SetSfrBit(TCON, 4, true);
    bool taken = false;
    Advance(999);
    InterruptCheck(&taken);
    EXPECT_FALSE(taken);
    host().Advance(1);
    ASSERT_TRUE(InterruptCheck(&taken));
    EXPECT_TRUE(taken);
    EXPECT_EQ(services().VectorAddress & 0xFFFF, 0x000Bu);
    EXPECT_FALSE(Flag(TF0));  // cleared by vectoring
}

// With ET1 clear Timer 1 (typically a baud-rate source overflowing every few cycles) is armed
// far beyond its overflow; a program read of TCON still sees TF1 on time, and setting ET1
// re-arms it so that the first interrupt comes at the true overflow.
TEST_F(Timer01Test, Timer1WithEt1ClearIsArmedLateYetExactAndEnablingEt1RearmsIt) {
    Begin();
    WriteSfr(TMOD, 0x10);
    SetSfrBit(TCON, 6, true);
    EXPECT_GE(host().NextTimerDue(), host().Cycles() + 0x1000000);
    Advance(65535);
    EXPECT_EQ(ReadSfr(TCON) & TF1, 0);
    Advance(1);
    EXPECT_EQ(ReadSfr(TCON) & TF1, TF1);

    SetSfrBit(TCON, 7, false);
    SetSfrBit(IE, 3, true);
    SetSfrBit(IE, 7, true);
    EXPECT_LE(host().NextTimerDue(), host().Cycles() + 0x10000);
    bool taken = false;
    host().Advance(65535);
    InterruptCheck(&taken);
    EXPECT_FALSE(taken);
    host().Advance(1);
    ASSERT_TRUE(InterruptCheck(&taken));
    EXPECT_TRUE(taken);
    EXPECT_EQ(services().VectorAddress & 0xFFFF, 0x001Bu);
}

TEST_F(Timer01Test, Timer1Mode2AndGateByInt1) {
    Begin();
    WriteSfr(TMOD, 0xA0);  // GATE, mode 2
    WriteSfr(TH1, 0xF0);
    WriteSfr(TL1, 0xF0);
    SetSfrBit(TCON, 6, true);
    Advance(15);
    EXPECT_EQ(ReadSfr(TL1), 0xFF);
    SetVtr("PORT3", 0xF7);  // INT1 low
    Advance(100);
    EXPECT_EQ(ReadSfr(TL1), 0xFF);
    EXPECT_EQ(ReadSfr(TCON) & TF1, 0);
    SetVtr("PORT3", 0xFF);
    Advance(1);
    EXPECT_EQ(ReadSfr(TCON) & TF1, TF1);
    EXPECT_EQ(ReadSfr(TL1), 0xF0);
}

TEST_F(Timer01Test, Timer1CounterCountsT1Edges) {
    Begin();
    WriteSfr(TMOD, 0x50);  // C/T, mode 1
    SetSfrBit(TCON, 6, true);
    for (int i = 0; i < 4; ++i) {
        SetVtr("PORT3", 0xDF);  // T1 = P3.5 low
        SetVtr("PORT3", 0xFF);
    }
    Advance(100000);
    EXPECT_EQ(Count1(), 4);
}

// Mode 3: TL0 is a timer under TR0 setting TF0, TH0 a timer under TR1 setting TF1, and
// Timer 1 runs without TR1 and without touching TF1.
TEST_F(Timer01Test, Mode3SplitsTimer0AndTakesTimer1sFlag) {
    Begin();
    WriteSfr(TMOD, 0x13);  // Timer 1 mode 1, Timer 0 mode 3
    WriteSfr(TH0, 0xF0);
    WriteSfr(TL0, 0x00);
    WriteSfr(TH1, 0xFF);
    WriteSfr(TL1, 0xF0);
    SetSfrBit(TCON, 4, true);
    SetSfrBit(TCON, 6, true);
    Advance(16);
    EXPECT_TRUE(Flag(TF1));   // TH0 wrapped
    EXPECT_FALSE(Flag(TF0));
    EXPECT_EQ(ReadSfr(TH0), 0x00);
    EXPECT_EQ(ReadSfr(TL0), 0x10);
    EXPECT_EQ(Count1(), 0x0000);  // Timer 1 wrapped without a flag of its own
    SetSfrBit(TCON, 7, false);
    SetSfrBit(TCON, 6, false);  // TR1 now stops TH0 only
    Advance(240);
    EXPECT_TRUE(Flag(TF0));
    EXPECT_FALSE(Flag(TF1));
    EXPECT_EQ(ReadSfr(TH0), 0x00);
    EXPECT_EQ(Count1(), 0x0000 + 240);

    WriteSfr(TMOD, 0x33);  // Timer 1 in its own mode 3 stops
    Advance(1000);
    EXPECT_EQ(Count1(), 240);
}

TEST_F(Timer01Test, LeavingMode3KeepsTheCountOfTh0) {
    Begin();
    WriteSfr(TMOD, 0x03);
    SetSfrBit(TCON, 6, true);  // TH0 counts under TR1
    Advance(0x20);
    WriteSfr(TMOD, 0x01);  // TH0:TL0 is one 16-bit timer again, TR0 still 0
    EXPECT_EQ(Count0(), 0x2000);
    SetSfrBit(TCON, 4, true);
    Advance(0x10000 - 0x2000 - 1);
    EXPECT_FALSE(Flag(TF0));
    Advance(1);
    EXPECT_TRUE(Flag(TF0));
}

// The ADuC PCON enters power down (the standard one stops the run instead).
TEST_F(Timer01Test, PowerDownHoldsTheCount) {
    Begin("-PAD816");
    WriteSfr(TMOD, 0x01);
    SetSfrBit(TCON, 4, true);
    Advance(500);
    WriteSfr(PCON, 0x02);  // power down
    ASSERT_EQ(services().Sleeping, 1);
    Advance(100000);
    EXPECT_EQ(Count0(), 500);
    EXPECT_FALSE(Flag(TF0));
}

// In mode 3 all three counters (TL0, TH0 and Timer 1) hold in power down and go on from
// the cycle of the wake-up (INT0 with PCON bit 5 on the ADuC).
TEST_F(Timer01Test, PowerDownHoldsTheSplitCountersAndWakingResumesThem) {
    Begin("-PAD816");
    WriteSfr(TCON, 0x01);  // IT0
    WriteSfr(IE, 0x81);    // EA, EX0
    WriteSfr(TMOD, 0x13);  // Timer 1 mode 1, Timer 0 mode 3
    WriteSfr(TL0, 0x10);
    SetSfrBit(TCON, 4, true);
    SetSfrBit(TCON, 6, true);
    Advance(100);
    const uint8_t tl0 = ReadSfr(TL0), th0 = ReadSfr(TH0);
    const uint16_t t1 = Count1();
    ASSERT_GT(th0, 0);
    ASSERT_GT(t1, 0);
    WriteSfr(PCON, 0x22);  // power down, INT0 wakes
    ASSERT_NE(services().Sleeping, 0u);
    Advance(100000);
    EXPECT_EQ(ReadSfr(TL0), tl0);
    EXPECT_EQ(ReadSfr(TH0), th0);
    EXPECT_EQ(Count1(), t1);
    EXPECT_FALSE(Flag(TF0 | TF1));

    SetSfrBit(TCON, 1, true);  // IE0
    bool taken = false;
    for (int i = 0; i < 3 && !taken; ++i)
        if (!InterruptCheck(&taken)) break;
    ASSERT_EQ(services().Sleeping, 0u);
    Advance(100);
    // The same 100 cycles as before power down, counted by each part again.
    EXPECT_EQ(ReadSfr(TL0) - tl0, tl0 - 0x10);
    EXPECT_EQ(ReadSfr(TH0) - th0, th0);
    EXPECT_EQ(Count1() - t1, t1);
}

TEST_F(Timer01Test, ResetStopsTheTimers) {
    Begin();
    WriteSfr(TMOD, 0x11);
    SetSfrBit(TCON, 4, true);
    SetSfrBit(TCON, 6, true);
    Advance(1000);
    host().ResetCpu();
    EXPECT_EQ(PeekSfr(TCON) & 0xF0, 0);
    EXPECT_EQ(PeekSfr(TMOD), 0);
    Advance(200000);
    EXPECT_EQ(Count0(), 0);
    EXPECT_EQ(Count1(), 0);
    EXPECT_EQ(PeekSfr(TCON) & 0xF0, 0);
}

// On the 51RD2 CKCON 03h (X2, Timer 0 at the 12-clock rate) makes a Timer 0 count take two
// machine cycles.
TEST_F(Timer01Test, ClockDivisorStretchesTheOverflow) {
    Begin("-P51RD2");
    WriteSfr(0x8F, 0x03);
    WriteSfr(TMOD, 0x01);
    ASSERT_EQ(Cycles() % 2, 0u);
    SetSfrBit(TCON, 4, true);
    Advance(131071);
    EXPECT_FALSE(Flag(TF0));
    Advance(1);
    EXPECT_TRUE(Flag(TF0));
}

// Changing the divisor while the timer runs counts the span before with the old one.
TEST_F(Timer01Test, ClockChangeCountsWithTheOldDivisorFirst) {
    Begin("-P51RD2");
    WriteSfr(TMOD, 0x01);
    SetSfrBit(TCON, 4, true);
    Advance(1000);
    WriteSfr(0x8F, 0x03);  // from one count per cycle to one per two cycles
    Advance(1000);
    EXPECT_EQ(Count0(), 1500);
}

TEST_F(Timer01Test, Symbols) {
    Begin();
    for (const char* name : {"TCON", "TMOD", "TL0", "TH0", "TF0", "TR0", "ET0", "PT0", "TL1", "TH1", "TF1", "TR1",
                             "ET1", "PT1"})
        EXPECT_NE(FindSymbol(name), nullptr) << name;
    EXPECT_NE(FindWindow("Timer &0"), nullptr);
    EXPECT_NE(FindWindow("Timer &1"), nullptr);
}

// On the 51IC2 OSCCON bit 2 makes Timer 0 in counter mode count one per 128 cycles of the
// 32768 Hz oscillator B (one per 3906.25 machine cycles at 1 MHz) instead of T0 edges.
TEST_F(Timer01Test, SubClockTicksReplaceT0EdgesInCounterMode) {
    Begin("-P51IC2");
    WriteSfr(TMOD, 0x05);
    SetSfrBit(TCON, 4, true);
    WriteSfr(0x86, 0x06);  // OscBEn, SCLKT0
    Advance(3907);
    EXPECT_EQ(Count0(), 1);
    SetVtr("PORT3", 0xEF);  // a T0 edge is ignored now
    SetVtr("PORT3", 0xFF);
    Advance(3906 * 9 + 10);  // 39072 cycles: 10 ticks of 3906.25
    EXPECT_EQ(Count0(), 10);
}

TEST_F(Timer01Test, SubClockLeavesTimerModeOnMachineCycles) {
    Begin("-P51IC2");
    WriteSfr(0x86, 0x06);
    WriteSfr(TMOD, 0x01);
    SetSfrBit(TCON, 4, true);
    Advance(10000);
    EXPECT_EQ(Count0(), 10000);
}

// On the 390 T2MOD bit 4 makes Timer 1 in counter mode count oscillator clocks / 13.
TEST_F(Timer01Test, Timer1DividesTheOscillatorBy13OnThe390) {
    Begin("-P390");
    uint64_t divider = 12;  // oscillator clocks per machine cycle
    if (HasVtr("XTAL") && HasVtr("CLOCK")) divider = uint64_t(Vtr("XTAL") / Vtr("CLOCK"));
    WriteSfr(TMOD, 0x50);  // C/T, mode 1
    WriteSfr(0xC9, 0x10);
    SetSfrBit(TCON, 6, true);
    Advance(1300);
    EXPECT_EQ(Count1(), 1300 * divider / 13);
    // Without the option bit counter mode counts T1 edges again.
    WriteSfr(0xC9, 0x00);
    const uint16_t held = Count1();
    Advance(1300);
    EXPECT_EQ(Count1(), held);
    SetVtr("PORT3", 0xDF);
    EXPECT_EQ(Count1(), held + 1);
}

struct DeviceCase {
    const char* line;
    bool timer0;
    bool timer1;
};

class TimerDevices : public Timer01Test, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(TimerDevices, HaveTheirTimers) {
    const DeviceCase& c = GetParam();
    Begin(c.line);
    EXPECT_EQ(FindSymbol("TL0") != nullptr, c.timer0);
    EXPECT_EQ(FindWindow("Timer &0") != nullptr, c.timer0);
    EXPECT_EQ(FindSymbol("TL1") != nullptr, c.timer1);
    EXPECT_EQ(FindWindow("Timer &1") != nullptr, c.timer1);
}

INSTANTIATE_TEST_SUITE_P(Keys, TimerDevices,
                         ::testing::Values(DeviceCase{"-P52", true, true}, DeviceCase{"-P1051", true, false},
                                           DeviceCase{"-P5111", true, true}, DeviceCase{"-P390", true, true},
                                           DeviceCase{"-Pissi", false, false},
                                           DeviceCase{"-PDR8051CPU", false, false},
                                           DeviceCase{"-PAT89LP2052", false, false}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) {
                             std::string name = info.param.line + 2;
                             return name;
                         });

}  // namespace
}  // namespace mavo
