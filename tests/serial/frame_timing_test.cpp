// Frame times of every channel class, from the mode, the baud source and the core divisors.
#include <gtest/gtest.h>

#include "serial/frame_timing.h"

namespace mavo {
namespace {

// One row of the table: the arguments of FrameTime, the expected length in cycles, and a name
// printed on failure. FrameNone as the expected value means the frame never ends.
struct Case {
    const char* name;
    FrameRule rule;
    FrameRegisters r;
    FrameClocks c;
    uint32_t frame;
};

// Baseline for the rows: Timer 1 running (TCON 40h) in 8-bit reload mode (TMOD 20h) with TH1 =
// FDh, which overflows every 256 - 253 = 3 counts. Fields not set here keep the defaults of
// FrameRegisters, and the plain rows rely on SMOD, SM2 and Timer 2 being off there.
FrameRegisters Regs(uint8_t mode) {
    FrameRegisters r;
    r.Mode = mode;
    r.Tmod = 0x20;
    r.Tcon = 0x40;
    r.Th1 = 0xFD;
    return r;
}
// Works on a copy and returns it, so a row can change a few fields inside the table initializer.
// The parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
FrameRegisters With(FrameRegisters r, void (*f)(FrameRegisters&)) {
    f(r);
    return r;
}
// Sets only these three fields; the Timer 1 and Timer 2 divisors keep their defaults, and rows
// that need others change them in a lambda of their own.
FrameClocks Clocks(uint32_t d = 1, bool fast = false, uint32_t cd = 12) {
    FrameClocks c;
    c.ChannelDivisor = d;
    c.FastCore = fast;
    c.ClockDivider = cd;
    return c;
}

// Timer 1 rows are (256 - TH1) x 320, so 3 x 320 = 960; SMOD halves that and mode 3 uses 352.
// Timer 2 rows are 65536 - FFDCh = 36 times 320 / 12 = 26, or 936. Mode 2 is 704 / 12 = 58, and
// 176 with divisor 3; rules that shift it give 44 at clock divider 1 and 88 at 2. The 591
// prescaler divides last: 16 x 320 / 12 = 426, not 16 x 26 = 416. The Timer2Core row sets a baud
// divisor of 7 to show that it is ignored: 2 x 320 / 12 = 53.
const Case kCases[] = {
    // Standard channel.
    {"mode1 timer1", FrameRule::Standard, Regs(1), Clocks(), 960},
    {"mode1 timer1 smod", FrameRule::Standard, With(Regs(1), [](FrameRegisters& r) { r.Smod = true; }), Clocks(), 480},
    {"mode3 timer1", FrameRule::Standard, Regs(3), Clocks(), 3 * 352},
    {"mode1 timer0 mode3 keeps timer1 running", FrameRule::Standard,
     With(Regs(1), [](FrameRegisters& r) { r.Tmod = 0x23; r.Tcon = 0; }), Clocks(), 960},
    {"mode1 tr1 off", FrameRule::Standard, With(Regs(1), [](FrameRegisters& r) { r.Tcon = 0; }), Clocks(), FrameNone},
    {"mode1 timer1 16-bit", FrameRule::Standard, With(Regs(1), [](FrameRegisters& r) { r.Tmod = 0x10; }), Clocks(),
     FrameNone},
    {"mode1 timer1 gate", FrameRule::Standard, With(Regs(1), [](FrameRegisters& r) { r.Tmod = 0xA0; }), Clocks(),
     FrameNone},
    {"mode1 timer1 counter", FrameRule::Standard, With(Regs(1), [](FrameRegisters& r) { r.Tmod = 0x60; }), Clocks(),
     FrameNone},
    {"mode1 timer2", FrameRule::Standard,
     With(Regs(1), [](FrameRegisters& r) { r.T2con = 0x14; r.Rcap2 = 0xFFDC; }), Clocks(), 936},
    {"mode1 timer2 counts pin", FrameRule::Standard,
     With(Regs(1), [](FrameRegisters& r) { r.T2con = 0x16; r.Rcap2 = 0xFFDC; }), Clocks(), FrameNone},
    {"mode1 timer2 stopped", FrameRule::Standard,
     With(Regs(1), [](FrameRegisters& r) { r.T2con = 0x10; r.Rcap2 = 0xFFDC; }), Clocks(), FrameNone},
    {"mode1 rclk plays no part", FrameRule::Standard,
     With(Regs(1), [](FrameRegisters& r) { r.T2con = 0x24; r.Rcap2 = 0xFFDC; }), Clocks(), 960},
    {"mode0", FrameRule::Standard, Regs(0), Clocks(), 8},
    {"mode0 fast sm2", FrameRule::Standard, With(Regs(0), [](FrameRegisters& r) { r.Sm2 = true; }), Clocks(3, true),
     8},
    {"mode0 fast no sm2", FrameRule::Standard, Regs(0), Clocks(3, true), 24},
    {"mode2", FrameRule::Standard, Regs(2), Clocks(), 58},
    {"mode2 smod", FrameRule::Standard, With(Regs(2), [](FrameRegisters& r) { r.Smod = true; }), Clocks(), 29},
    {"mode2 fast cd1", FrameRule::Standard, Regs(2), Clocks(3, true, 1), 44},
    {"mode2 fast cd2", FrameRule::Standard, Regs(2), Clocks(3, true, 2), 88},
    {"mode2 fast cd4", FrameRule::Standard, Regs(2), Clocks(3, true, 4), 176},
    {"mode1 th1 0 is the slowest rate", FrameRule::Standard,
     With(Regs(1), [](FrameRegisters& r) { r.Th1 = 0; }), Clocks(), 256 * 320},
    // Plain channel and the 554 channel: no divisors.
    {"plain mode0", FrameRule::Plain, Regs(0), Clocks(5, true, 1), 8},
    {"plain mode2", FrameRule::Plain, Regs(2), Clocks(5, true, 1), 58},
    {"plain mode2 smod", FrameRule::Plain, With(Regs(2), [](FrameRegisters& r) { r.Smod = true; }), Clocks(5), 29},
    {"plain mode1", FrameRule::Plain, Regs(1), Clocks(5), 960},
    // 591: the 12-bit prescaler under SPS.
    {"591 prescaler", FrameRule::Prescaler591,
     With(Regs(1), [](FrameRegisters& r) { r.Extra0 = 0x8F; r.Extra1 = 0xF0; }), Clocks(), 426},
    {"591 prescaler smod", FrameRule::Prescaler591,
     With(Regs(1), [](FrameRegisters& r) { r.Extra0 = 0x8F; r.Extra1 = 0xF0; r.Smod = true; }), Clocks(), 213},
    {"591 timer1 without sps", FrameRule::Prescaler591,
     With(Regs(1), [](FrameRegisters& r) { r.Extra0 = 0x0F; r.Extra1 = 0xF0; }), Clocks(), 960},
    // Mode 0 always fast under the fast-core rules; mode 2 never shifted.
    {"extended mode0 fast", FrameRule::Extended, Regs(0), Clocks(3, true), 8},
    {"extended mode2 fast", FrameRule::Extended, Regs(2), Clocks(3, true, 1), 176},
    // Timer2Core: Timer2ClockDivisor, mode 2 unshifted.
    {"timer2 core", FrameRule::Timer2Core,
     With(Regs(1), [](FrameRegisters& r) { r.T2con = 0x14; r.Rcap2 = 0xFFDC; }),
     [] { FrameClocks c = Clocks(); c.Timer2Divisor = 2; c.Timer2BaudDivisor = 7; return c; }(), 36 * 53},
    {"timer2 core mode2", FrameRule::Timer2Core, Regs(2), Clocks(3, true, 1), 176},
    // ADuC Timer 3.
    {"adc timer3", FrameRule::Adc, With(Regs(1), [](FrameRegisters& r) { r.Extra0 = 0x83; r.Extra1 = 0x12; }),
     Clocks(), 273},
    {"adc timer3 84x", FrameRule::Adc,
     With(Regs(1), [](FrameRegisters& r) { r.Extra0 = 0x83; r.Extra1 = 0x12; r.Adc84x = true; }), Clocks(), 1640},
    {"adc timer2 84x half factor", FrameRule::Adc,
     With(Regs(1), [](FrameRegisters& r) { r.T2con = 0x14; r.Rcap2 = 0xFFDC; r.Adc84x = true; }), Clocks(), 36 * 13},
    // Second and third channels.
    {"second mode2 unshifted", FrameRule::Second, Regs(2), Clocks(3, true, 1), 176},
    {"second dallas mode2 shifted", FrameRule::SecondDallas, Regs(2), Clocks(3, false, 1), 44},
    {"second dallas mode0 sm2 without fast", FrameRule::SecondDallas,
     With(Regs(0), [](FrameRegisters& r) { r.Sm2 = true; }), Clocks(3), 8},
    {"second upsd timer2 by bgcon", FrameRule::SecondUpsd,
     With(Regs(1), [](FrameRegisters& r) { r.Extra0 = 0x10; r.T2con = 0x04; r.Rcap2 = 0xFFDC; }), Clocks(), 936},
    {"second upsd in clocks", FrameRule::SecondUpsd, Regs(1),
     [] { FrameClocks c = Clocks(); c.DivisorsInClocks = true; return c; }(), 80},
    {"second upsd short frame ends at once", FrameRule::SecondUpsd, Regs(2),
     [] { FrameClocks c = Clocks(1, false, 64); c.DivisorsInClocks = true; return c; }(), 0},
    {"third dallas timer3", FrameRule::ThirdDallas,
     With(Regs(1), [](FrameRegisters& r) { r.Extra0 = 0x42; r.Extra1 = 0xFD; }), Clocks(), 960},
    {"third dallas timer3 doubled", FrameRule::ThirdDallas,
     With(Regs(1), [](FrameRegisters& r) { r.Extra0 = 0x52; r.Extra1 = 0xFD; }), Clocks(), 480},
    {"third dallas timer3 counter", FrameRule::ThirdDallas,
     With(Regs(1), [](FrameRegisters& r) { r.Extra0 = 0x46; r.Extra1 = 0xFD; }), Clocks(), FrameNone},
};

TEST(FrameTimingTest, FrameTimeOfEveryRuleAndSource) {
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const Case& c : kCases) EXPECT_EQ(FrameTime(c.rule, c.r, c.c), c.frame) << c.name;
}

// Pins the order of the integer arithmetic: 320 / 12 is cut to 26 first and only then multiplied
// by the 36 counts, giving 936.
TEST(FrameTimingTest, TimerTwoFactorIsTruncatedBeforeTheMultiplication) {
    FrameRegisters r = Regs(1);
    // TR2 alone, without TCLK: Timer2Frame still returns a time, so choosing Timer 2 as the source
    // is left to its caller.
    r.T2con = 0x04;
    r.Rcap2 = 0xFFDC;
    EXPECT_EQ(Timer2Frame(r, 320, 1), 36u * 26u);  // not 36 x 320 / 12 = 960
}

// Covers one timed mode and mode 0. A zero frame is still a valid result under SecondUpsd with
// divisors in clocks, as the table row "second upsd short frame ends at once" expects, so this
// rule must not be applied there.
TEST(FrameTimingTest, ZeroResultIsNoFrame) {
    // A divisor of 0 would give a frame of 0 cycles: the frame never ends instead.
    EXPECT_EQ(FrameTime(FrameRule::Standard, Regs(1), [] { FrameClocks c; c.Timer1Divisor = 0; return c; }()),
              FrameNone);
    // Mode 0 takes 8 x ChannelDivisor, here 8 x 0.
    EXPECT_EQ(FrameTime(FrameRule::Standard, Regs(0), Clocks(0)), FrameNone);
}

// The delay is 8 cycles times the channel divisor, 8 x 3 = 24, unless the rule drops the divisor.
// Standard drops it only with both SM2 and a fast core, Extended on a fast core without SM2, and
// SecondDallas with SM2 without a fast core. Plain does not use it.
TEST(FrameTimingTest, ModeZeroReceiveDelays) {
    FrameRegisters sm2 = Regs(0);
    sm2.Sm2 = true;
    EXPECT_EQ(Mode0ReceiveDelay(FrameRule::Standard, Regs(0), Clocks(3, true)), 24u);
    EXPECT_EQ(Mode0ReceiveDelay(FrameRule::Standard, sm2, Clocks(3, true)), 8u);
    // Same registers as the line before but no fast core, so SM2 alone does not shorten the delay.
    EXPECT_EQ(Mode0ReceiveDelay(FrameRule::Standard, sm2, Clocks(3, false)), 24u);
    EXPECT_EQ(Mode0ReceiveDelay(FrameRule::Plain, sm2, Clocks(3, true)), 8u);
    EXPECT_EQ(Mode0ReceiveDelay(FrameRule::Extended, Regs(0), Clocks(3, true)), 8u);
    EXPECT_EQ(Mode0ReceiveDelay(FrameRule::SecondDallas, sm2, Clocks(3)), 8u);
    // With divisors in clocks the 8 is divided by 64, which truncates to 0. The receive delay has
    // a floor of 1, unlike the frame time, which may be 0 under this rule.
    FrameClocks upsd = Clocks(1, false, 64);
    upsd.DivisorsInClocks = true;
    EXPECT_EQ(Mode0ReceiveDelay(FrameRule::SecondUpsd, Regs(0), upsd), 1u);  // raised from 0
}

}  // namespace
}  // namespace mavo
