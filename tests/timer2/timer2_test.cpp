// Timer/Counter 2 driven through the host as running code drives it: program accesses of
// its SFRs, T2/T2EX pin writes and the passing of cycles, on the three forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/module_fixture.h"

namespace mavo {
namespace {

constexpr uint32_t T2CON = 0xC8, T2MOD = 0xC9, RCAP2L = 0xCA, RCAP2H = 0xCB, TL2 = 0xCC, TH2 = 0xCD;
constexpr uint32_t IE = 0xA8, PCONA = 0xB5;
constexpr uint8_t TF2 = 0x80, EXF2 = 0x40, EXEN2 = 0x08, TR2 = 0x04, CT2 = 0x02, CPRL2 = 0x01;
constexpr uint8_t RCLK = 0x20, TCLK = 0x10;
constexpr uint8_t DCEN = 0x01, T2OE = 0x02;

class Timer2Test : public test::ModuleFixture {
protected:
    void Begin(const std::string& line) { ASSERT_TRUE(Start(line)); }
    void SetCount(uint16_t v) {
        WriteSfr(TH2, uint8_t(v >> 8));
        WriteSfr(TL2, uint8_t(v));
    }
    void SetReload(uint16_t v) {
        WriteSfr(RCAP2H, uint8_t(v >> 8));
        WriteSfr(RCAP2L, uint8_t(v));
    }
    // The count as a program reads it (TH2 then TL2 at one cycle).
    uint16_t Count() { return uint16_t(ReadSfr(TH2) << 8 | ReadSfr(TL2)); }
    uint16_t Reload() { return uint16_t(PeekSfr(RCAP2H) << 8 | PeekSfr(RCAP2L)); }
    // T2CON as the store holds it: what the interrupt system sees.
    bool Flag(uint8_t mask) { return (PeekSfr(T2CON) & mask) != 0; }
    void ClearFlags() { WriteSfr(T2CON, PeekSfr(T2CON) & uint8_t(~(TF2 | EXF2))); }
    uint8_t Port1() { return uint8_t(Vtr("PORT1")); }
    // Runs the host's interrupt checks until one takes an interrupt or none is pending; an
    // interrupt register written just before makes the first check take nothing.
    bool InterruptTaken() {
        bool taken = false;
        for (int i = 0; i < 3 && !taken; ++i)
            if (!InterruptCheck(&taken)) break;
        return taken;
    }
    // T2EX (P1.1) and T2 (P1.0) driven from outside, the other pins high.
    void Pins(bool t2, bool t2ex) { SetVtr("PORT1", 0xFC | (t2ex ? 2 : 0) | (t2 ? 1 : 0)); }
};

// The same behaviour on each form: plain (52), with T2MOD (51R) and the 51M.
class EveryForm : public Timer2Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryForm, ReloadFromFFFEAlternatesAndFlagsEachOverflow) {
    Begin(GetParam());
    SetReload(0xFFFE);
    SetCount(0xFFFE);
    WriteSfr(T2CON, TR2);
    for (int i = 0; i < 3; ++i) {
        Advance(1);
        EXPECT_EQ(Count(), 0xFFFF) << "round " << i;
        EXPECT_FALSE(Flag(TF2)) << "round " << i;
        Advance(1);
        EXPECT_EQ(Count(), 0xFFFE) << "round " << i;
        EXPECT_TRUE(Flag(TF2)) << "round " << i;
        ClearFlags();
    }
}

TEST_P(EveryForm, AutoReloadOverflowsAtTheExactCycle) {
    Begin(GetParam());
    SetReload(0xFC18);  // 1000 counts
    SetCount(0xFC18);
    WriteSfr(T2CON, TR2);
    for (int i = 0; i < 3; ++i) {
        Advance(999);
        EXPECT_FALSE(Flag(TF2)) << "period " << i;
        Advance(1);
        EXPECT_TRUE(Flag(TF2)) << "period " << i;
        EXPECT_EQ(Count(), 0xFC18);
        ClearFlags();
    }
}

// The interrupt is requested by TF2 and by EXF2; vectoring clears neither.
TEST_P(EveryForm, FlagsStaySetWhenTheInterruptIsTaken) {
    Begin(GetParam());
    WriteSfr(IE, 0xA0);  // EA, ET2
    SetReload(0xFFF0);
    SetCount(0xFFF0);
    WriteSfr(T2CON, TR2);
    host().Advance(16);
    ASSERT_TRUE(Flag(TF2));
    ASSERT_TRUE(InterruptTaken());
    EXPECT_EQ(services().VectorAddress & 0xFFFF, 0x002Bu);
    EXPECT_TRUE(Flag(TF2));
    // The service routine clears the flag itself and returns; one instruction follows.
    WriteSfr(T2CON, EXEN2);  // stopped, TF2 cleared
    Reti();
    Advance(1);
    Pins(true, false);  // T2EX falls
    EXPECT_TRUE(Flag(EXF2));
    host().Advance(1);
    EXPECT_TRUE(InterruptTaken());
    EXPECT_EQ(services().VectorAddress & 0xFFFF, 0x002Bu);
    EXPECT_TRUE(Flag(EXF2));
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryForm, ::testing::Values("-P52", "-P51R", "-P51M"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param + 1);
                         });

TEST_F(Timer2Test, CaptureCopiesTheCountOnAT2exFallingEdge) {
    Begin("-P52");
    SetReload(0x5555);
    WriteSfr(T2CON, EXEN2 | TR2 | CPRL2);
    Advance(0x1234);
    Pins(true, false);
    EXPECT_EQ(Reload(), 0x1234);
    EXPECT_TRUE(Flag(EXF2));
    EXPECT_FALSE(Flag(TF2));
    // The count runs on; a rising edge captures nothing.
    Advance(0x10);
    Pins(true, true);
    EXPECT_EQ(Reload(), 0x1234);
    EXPECT_EQ(Count(), 0x1244);
    // The overflow wraps to 0 (no reload in capture mode) and sets TF2.
    Advance(0x10000 - 0x1244 + 5);
    EXPECT_TRUE(Flag(TF2));
    EXPECT_EQ(Count(), 5);
    EXPECT_EQ(Reload(), 0x1234);
}

// What a T2EX falling edge does by T2CON: EXF2 only with EXEN2, a reload in reload mode,
// also while the timer is stopped.
struct EdgeCase {
    const char* name;
    uint8_t t2con;
    bool exf2;
    uint16_t count;  // after 100 cycles and the edge
};

class T2exEdge : public Timer2Test, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(T2exEdge, ActsByT2con) {
    const EdgeCase& c = GetParam();
    Begin("-P52");
    SetReload(0x8000);
    SetCount(0x0010);
    WriteSfr(T2CON, c.t2con);
    Advance(100);
    Pins(true, false);
    EXPECT_EQ(Flag(EXF2), c.exf2);
    EXPECT_EQ(Count(), c.count);
    EXPECT_EQ(Reload(), 0x8000);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, T2exEdge,
    ::testing::Values(EdgeCase{"ReloadModeWithExen2", EXEN2 | TR2, true, 0x8000},
                      EdgeCase{"ReloadModeWithoutExen2", TR2, false, 0x0010 + 100},
                      EdgeCase{"StoppedWithExen2", EXEN2, true, 0x8000},
                      EdgeCase{"BaudRateModeWithExen2", RCLK | EXEN2, true, 0x0010}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// In baud-rate mode the timer counts six per cycle, folds its reloads and never sets TF2.
TEST_F(Timer2Test, BaudRateModeReloadsWithoutFlag) {
    Begin("-P52");
    SetReload(0xFF00);
    SetCount(0xFF00);
    WriteSfr(T2CON, RCLK | TCLK | TR2);
    Advance(100);  // 600 counts: one reload after 256
    EXPECT_EQ(Count(), 0xFF00 + (600 - 256) % 256);
    Advance(100000);
    const uint64_t counts = 6 * 100100;
    EXPECT_EQ(Count(), 0xFF00 + (counts - 256) % 256);
    EXPECT_FALSE(Flag(TF2));
}

TEST_F(Timer2Test, CounterModeCountsT2FallingEdgesOnly) {
    Begin("-P52");
    SetCount(0xFFFE);
    SetReload(0x1000);
    WriteSfr(T2CON, TR2 | CT2);
    Advance(1000);
    EXPECT_EQ(Count(), 0xFFFE);
    const bool levels[] = {false, true, true, false, true, false};  // T2 = P1.0
    for (bool level : levels) {
        Pins(level, true);
        Advance(3);
    }
    // Three falling edges: FFFF, then the overflow reloads 1000h, then 1001h.
    EXPECT_EQ(Count(), 0x1001);
    EXPECT_TRUE(Flag(TF2));
}

// Reads run the update; the counted value must stand, not the stale stored one.
TEST_F(Timer2Test, ReadsSeeTheCountAndDoNotDisturbIt) {
    Begin("-P52");
    WriteSfr(T2CON, TR2);
    Advance(1000);
    EXPECT_EQ(ReadSfr(TL2), 0xE8);
    EXPECT_EQ(ReadSfr(TL2), 0xE8);
    EXPECT_EQ(ReadSfr(TH2), 0x03);
    Advance(10);
    EXPECT_EQ(Count(), 1010);
    Advance(0x10000 - 1011);
    EXPECT_FALSE(Flag(TF2));
    Advance(1);
    EXPECT_TRUE(Flag(TF2));
}

TEST_F(Timer2Test, WritesAndTr2TakeEffectAtTheirCycle) {
    Begin("-P52");
    WriteSfr(T2CON, TR2);
    Advance(0x150);
    WriteSfr(TL2, 0xF0);  // TH2 keeps the 01h counted up to the write
    EXPECT_EQ(Count(), 0x01F0);
    Advance(10);
    WriteSfr(T2CON, 0);
    Advance(100000);
    EXPECT_EQ(Count(), 0x01FA);
    EXPECT_FALSE(Flag(TF2));
    WriteSfr(T2CON, TR2);
    Advance(0x10000 - 0x01FA - 1);
    EXPECT_FALSE(Flag(TF2));
    Advance(1);
    EXPECT_TRUE(Flag(TF2));
}

// --- With T2MOD -------------------------------------------------------------------------

// DCEN with T2EX low counts down to RCAP2, then loads FFFFh, sets TF2 and toggles EXF2.
TEST_F(Timer2Test, DcenCountsDownToReloadAndTogglesExf2) {
    Begin("-P51R");
    Pins(true, false);
    SetReload(0x1000);
    SetCount(0x1005);
    WriteSfr(T2MOD, DCEN);
    WriteSfr(T2CON, TR2);
    Advance(4);
    EXPECT_EQ(Count(), 0x1001);
    EXPECT_FALSE(Flag(TF2));
    Advance(1);
    EXPECT_EQ(Count(), 0xFFFF);
    EXPECT_TRUE(Flag(TF2));
    EXPECT_TRUE(Flag(EXF2));
    WriteSfr(T2CON, TR2);  // clear both flags
    Advance(0xFFFF - 0x1000 - 1);
    EXPECT_FALSE(Flag(TF2));
    Advance(1);
    EXPECT_TRUE(Flag(TF2));
    EXPECT_TRUE(Flag(EXF2));
    EXPECT_EQ(Count(), 0xFFFF);
    // T2EX high: up again; the overflow reloads RCAP2 and toggles EXF2 back.
    WriteSfr(T2CON, TR2 | EXF2);
    Pins(true, true);
    Advance(1);
    EXPECT_EQ(Count(), 0x1000);
    EXPECT_TRUE(Flag(TF2));
    EXPECT_FALSE(Flag(EXF2));
}

// RCAP2 = FFFFh while counting down: FFFFh is reached again only after a full turn. The
// next arrival is never zero cycles away, so the timer never re-arms at its own cycle.
TEST_F(Timer2Test, DcenWithReloadFFFFTakesAFullTurn) {
    Begin("-P51R");
    Pins(true, false);
    SetReload(0xFFFF);
    SetCount(0xFFFF);
    WriteSfr(T2MOD, DCEN);
    WriteSfr(T2CON, TR2);
    Advance(10);
    EXPECT_EQ(Count(), 0xFFF5);
    Advance(0xFFF5);  // down to 0000h, then one more count to FFFFh
    EXPECT_FALSE(Flag(TF2));
    Advance(1);
    EXPECT_TRUE(Flag(TF2));
    EXPECT_EQ(Count(), 0xFFFF);
}

// DCEN only turns the count in auto-reload mode: capture mode keeps counting up.
TEST_F(Timer2Test, DcenInCaptureModeCountsUp) {
    Begin("-P51R");
    Pins(true, false);
    SetCount(0x0005);
    WriteSfr(T2MOD, DCEN);
    WriteSfr(T2CON, TR2 | CPRL2);
    Advance(10);
    EXPECT_EQ(Count(), 0x000F);
    EXPECT_FALSE(Flag(TF2));
}

// DCEN turns the count only in auto-reload mode: a baud-rate generator and the clock-out
// keep counting up, six per cycle, whatever T2EX says.
struct UpCase {
    const char* name;
    uint8_t t2con;
    uint8_t t2mod;
};

class DcenOutsideAutoReload : public Timer2Test, public ::testing::WithParamInterface<UpCase> {};

TEST_P(DcenOutsideAutoReload, CountsUpAtTheFastRate) {
    const UpCase& c = GetParam();
    Begin("-P51R");
    Pins(true, false);
    SetCount(0x0005);
    WriteSfr(T2MOD, c.t2mod);
    WriteSfr(T2CON, c.t2con);
    Advance(10);
    EXPECT_EQ(Count(), 0x0005 + 60);
    EXPECT_FALSE(Flag(TF2));
    EXPECT_FALSE(Flag(EXF2));
}

INSTANTIATE_TEST_SUITE_P(Modes, DcenOutsideAutoReload,
                         ::testing::Values(UpCase{"BaudRate", RCLK | TCLK | TR2, DCEN},
                                           UpCase{"ClockOut", TR2, DCEN | T2OE}),
                         [](const ::testing::TestParamInfo<UpCase>& info) { return std::string(info.param.name); });

// T2OE: each reload inverts P1.0 through the port; TF2 stays clear; clearing T2OE
// returns the pin to 1.
TEST_F(Timer2Test, ClockOutTogglesP10AtEachReload) {
    Begin("-P51R");
    SetReload(0xFFF4);  // 12 counts of six per cycle: a reload every 2 cycles
    SetCount(0xFFF4);
    WriteSfr(T2MOD, T2OE);
    WriteSfr(T2CON, TR2);
    EXPECT_EQ(Port1() & 1, 1);
    for (int i = 0; i < 6; ++i) {
        Advance(1);
        EXPECT_EQ(Port1() & 1, i % 2 == 0 ? 1 : 0) << "cycle " << 2 * i + 1;
        Advance(1);
        EXPECT_EQ(Port1() & 1, (i % 2) == 0 ? 0 : 1) << "reload " << i + 1;
    }
    Advance(2);
    ASSERT_EQ(Port1() & 1, 0);
    EXPECT_FALSE(Flag(TF2));
    WriteSfr(T2MOD, 0);
    EXPECT_EQ(Port1() & 1, 1);
    // Without clock-out the count overflows as a plain reload timer again, one per cycle.
    Advance(11);
    EXPECT_FALSE(Flag(TF2));
    Advance(1);
    EXPECT_EQ(Port1() & 1, 1);
    EXPECT_TRUE(Flag(TF2));
}

// While the clock-out holds P1.0 low, the pin cannot be driven high from outside; once
// T2OE is cleared the port releases it and an outside low is accepted again.
TEST_F(Timer2Test, ClockOutLowRefusesAnOutsideHighOnP10) {
    Begin("-P51R");
    SetReload(0xFFF4);
    SetCount(0xFFF4);
    WriteSfr(T2MOD, T2OE);
    WriteSfr(T2CON, TR2);
    Advance(2);
    ASSERT_EQ(Port1(), 0xFE);
    boxes.clear();
    SetVtr("PORT1", 0xFF);
    EXPECT_EQ(Port1(), 0xFE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Port 1 Error");
    EXPECT_EQ(PeekSfr(0x90), 0xFF) << "the latch is not touched";
    WriteSfr(T2CON, 0);
    WriteSfr(T2MOD, 0);
    EXPECT_EQ(Port1(), 0xFF);
    SetVtr("PORT1", 0xFE);
    EXPECT_EQ(Port1(), 0xFE);
    EXPECT_EQ(boxes.size(), 1u);
}

// The toggle comes at the cycle the sixfold count passes FFFFh: 1024 counts take 171 cycles.
TEST_F(Timer2Test, ClockOutEdgeFallsOnTheOverflowCycle) {
    Begin("-P51R");
    SetReload(0xFC00);
    SetCount(0xFC00);
    WriteSfr(T2MOD, T2OE);
    WriteSfr(T2CON, TR2);
    host().Advance(170);
    EXPECT_EQ(Port1() & 1, 1);
    host().Advance(1);
    EXPECT_EQ(Port1() & 1, 0);
}

// 58/468: with T2MOD bit 3 a capture also clears the count.
TEST_F(Timer2Test, CaptureResetOf58ClearsTheCount) {
    Begin("-P58");
    WriteSfr(T2MOD, 0x08);
    WriteSfr(T2CON, EXEN2 | TR2 | CPRL2);
    Advance(0x300);
    Pins(true, false);
    EXPECT_EQ(Reload(), 0x300);
    EXPECT_EQ(Count(), 0);
    EXPECT_TRUE(Flag(EXF2));
}

// 390/400: with T2MOD bit 3 counter mode counts oscillator clocks divided by 13.
TEST_F(Timer2Test, DivideBy13CounterOf390) {
    constexpr uint32_t xtal = 12000000;
    Begin("-P390");
    const uint64_t divider = HasVtr("CLOCK") ? uint64_t(xtal / Vtr("CLOCK") + 0.5) : 12;
    SetCount(0xFFF0);
    WriteSfr(T2MOD, 0x08);
    const uint64_t start = Cycles();
    WriteSfr(T2CON, TR2 | CT2);
    // The cycle at which 16 counts of clocks / 13 have passed since the start.
    uint64_t due = start + 1;
    while ((due * divider) / 13 - (start * divider) / 13 < 16) ++due;
    Advance(due - start - 1);
    EXPECT_FALSE(Flag(TF2));
    Advance(1);
    EXPECT_TRUE(Flag(TF2));
    EXPECT_EQ(Count(), 0);
}

TEST_F(Timer2Test, Interrupt660AtVector3B) {
    Begin("-P660");
    WriteSfr(0xE8, 0x01);  // ET2 in IEN1
    WriteSfr(IE, 0x80);
    SetCount(0xFFFF);
    WriteSfr(T2CON, TR2);
    host().Advance(1);
    EXPECT_TRUE(InterruptTaken());
    EXPECT_EQ(services().VectorAddress & 0xFFFF, 0x003Bu);
}

// --- 51M --------------------------------------------------------------------------------

// 8-bit PWM with TH2 = 40h: TL2 is reloaded alternately with C0h and 40h and P1.0
// (ENT2) follows the phase: low for 40h cycles, high for C0h cycles.
TEST_F(Timer2Test, Pwm51MAlternatesReloadsAndDrivesP10) {
    Begin("-P51M");
    WriteSfr(TH2, 0x40);
    WriteSfr(TL2, 0x00);
    WriteSfr(T2MOD, 0x24);  // ENT2, T2PWME
    WriteSfr(T2CON, TR2);
    Advance(0xFF);
    EXPECT_EQ(Port1() & 1, 1);
    EXPECT_FALSE(Flag(TF2));
    Advance(1);
    EXPECT_TRUE(Flag(TF2));
    EXPECT_EQ(ReadSfr(TL2), 0xC0);
    EXPECT_EQ(Port1() & 1, 0);
    Advance(0x3F);
    EXPECT_EQ(Port1() & 1, 0);
    Advance(1);
    EXPECT_EQ(ReadSfr(TL2), 0x40);
    EXPECT_EQ(Port1() & 1, 1);
    Advance(0xBF);
    EXPECT_EQ(Port1() & 1, 1);
    Advance(1);
    EXPECT_EQ(ReadSfr(TL2), 0xC0);
    EXPECT_EQ(Port1() & 1, 0);
    // Leaving PWM mode releases the pin.
    WriteSfr(T2MOD, 0);
    EXPECT_EQ(Port1() & 1, 1);
}

// PWM mode with TF2DE takes TF2 away from the interrupt; either bit alone does not.
TEST_F(Timer2Test, Pwm51MWithTf2deRequestsNoInterrupt) {
    Begin("-P51M");
    WriteSfr(IE, 0xA0);
    WriteSfr(TH2, 0x80);
    WriteSfr(T2MOD, 0x14);  // TF2DE, T2PWME
    WriteSfr(T2CON, TR2);
    host().Advance(0x100);
    ASSERT_TRUE(Flag(TF2));
    EXPECT_FALSE(InterruptTaken());
    WriteSfr(T2MOD, 0x04);  // TF2DE off: TF2 pending requests at once
    EXPECT_TRUE(InterruptTaken());
}

TEST_F(Timer2Test, Pcona51MStopsTheTimer) {
    Begin("-P51M");
    WriteSfr(T2CON, TR2);
    Advance(100);
    WriteSfr(PCONA, 0x04);
    Advance(100000);
    EXPECT_EQ(Count(), 100);
    WriteSfr(PCONA, 0);
    Advance(5);
    EXPECT_EQ(Count(), 105);
}

// The form without T2MOD holds its count while the CPU is powered down (the ADuC simulates
// power down and wakes on INT0 with PCON bit 5).
TEST_F(Timer2Test, PlainFormHoldsItsCountInPowerDown) {
    ASSERT_TRUE(Start("-PAD834", 32768));
    WriteSfr(0x88, 0x01);  // IT0
    WriteSfr(IE, 0x81);    // EA, EX0
    WriteSfr(T2CON, TR2);
    Advance(1000);
    const uint16_t before = Count();
    ASSERT_GT(before, 0);
    WriteSfr(0x87, 0x22);  // PD, INT0 wakes
    ASSERT_NE(services().Sleeping, 0u);
    Advance(100000);
    EXPECT_EQ(Count(), before);
    EXPECT_FALSE(Flag(TF2));
    SetSfrBit(0x88, 1, true);  // IE0
    InterruptTaken();
    ASSERT_EQ(services().Sleeping, 0u);
    Advance(1000);
    EXPECT_GT(Count(), before);
}

// AD845/847/848: T2 is P2.3 and T2EX P2.4; the pins of Port 1 do nothing to the timer.
TEST_F(Timer2Test, Ad845TakesItsPinsFromPort2) {
    Begin("-PAD845");
    WriteSfr(T2CON, EXEN2 | TR2 | CPRL2);
    Advance(0x1000);
    SetVtr("PORT1", 0xFC);
    EXPECT_FALSE(Flag(EXF2));
    SetVtr("PORT2", 0xEF);  // P2.4 falls: capture
    EXPECT_TRUE(Flag(EXF2));
    EXPECT_NE(Reload(), 0);
    EXPECT_EQ(Reload(), Count());

    WriteSfr(T2CON, TR2 | CT2);
    SetCount(0);
    SetVtr("PORT1", 0xFF);
    SetVtr("PORT1", 0xFE);
    EXPECT_EQ(Count(), 0);
    SetVtr("PORT2", 0xF7);  // P2.3 falls: one count
    EXPECT_EQ(Count(), 1);
}

// --- Records ------------------------------------------------------------------------------

TEST_F(Timer2Test, ResetClearsTheRegistersAndStopsTheTimer) {
    Begin("-P51R");
    SetReload(0x1234);
    WriteSfr(T2MOD, T2OE);
    WriteSfr(T2CON, TR2 | EXEN2);
    Advance(50);
    host().ResetCpu();
    for (uint32_t sfr : {T2CON, T2MOD, RCAP2L, RCAP2H, TL2, TH2}) EXPECT_EQ(PeekSfr(sfr), 0) << std::hex << sfr;
    Advance(100000);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Port1() & 1, 1);
}

// A reset while the clock-out holds P1.0 low releases the pin with everything else: no
// phantom outside low is left on it.
TEST_F(Timer2Test, ResetReleasesAClockOutPinHeldLow) {
    Begin("-P51R");
    SetReload(0xFFF4);
    SetCount(0xFFF4);
    WriteSfr(T2MOD, T2OE);
    WriteSfr(T2CON, TR2);
    Advance(2);
    ASSERT_EQ(Port1(), 0xFE);
    host().ResetCpu();
    EXPECT_EQ(Port1(), 0xFF);
    EXPECT_EQ(ReadSfr(0x90), 0xFF);
    // The pin is an ordinary port pin again: an outside low is kept until released.
    SetVtr("PORT1", 0xFE);
    WriteSfr(0x90, 0xFF);
    EXPECT_EQ(Port1(), 0xFE);
    EXPECT_TRUE(boxes.empty());
}

struct FormRow {
    const char* line;
    const char* bit1;  // name of T2CON bit 1
    int dialog;
    bool t2mod;
};

class FormRecords : public Timer2Test, public ::testing::WithParamInterface<FormRow> {};

TEST_P(FormRecords, SymbolsAndWindow) {
    const FormRow& row = GetParam();
    Begin(row.line);
    const SfrDefinition* bit = FindSymbol(row.bit1);
    ASSERT_NE(bit, nullptr);
    EXPECT_EQ(bit->Address & 0xFF, 0xC8u);
    EXPECT_EQ(bit->BitNumber, 1);
    EXPECT_EQ(FindSymbol("T2MOD") != nullptr, row.t2mod);
    EXPECT_NE(FindSymbol("RCAP2H"), nullptr);
    const PeripheralWindow* w = FindWindow("Timer &2");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DialogId, row.dialog);
}

INSTANTIATE_TEST_SUITE_P(Devices, FormRecords,
                         ::testing::Values(FormRow{"-P52", "CNT2", 93, false}, FormRow{"-P51R", "C/T2", 94, true},
                                           FormRow{"-P51M", "C/T2", 5095, true}, FormRow{"-PAD845", "CNT2", 93, false},
                                           FormRow{"-P660", "C/T2", 94, true}),
                         [](const ::testing::TestParamInfo<FormRow>& info) { return std::string(info.param.line + 1); });

}  // namespace
}  // namespace mavo
