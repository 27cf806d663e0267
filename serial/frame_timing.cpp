#include "serial/frame_timing.h"

namespace mavo {

namespace {

constexpr uint32_t kFrame10 = 320;  // mode 1: start, 8 data, stop; 32 baud clocks a bit
constexpr uint32_t kFrame11 = 352;  // mode 3: with the ninth bit

uint32_t FrameFactor(uint8_t mode) { return mode == 3 ? kFrame11 : kFrame10; }

// Mode 0 three times faster: floor(8 x D / 3).
uint32_t FastMode0(uint32_t d) { return 8 * d / 3; }

// The mode-2 shift of the fast cores: by 2 with one clock per cycle, by 1 with two.
uint32_t ShiftByClockDivider(uint32_t frame, uint32_t clockDivider) {
    if (clockDivider == 1) return frame >> 2;
    if (clockDivider == 2) return frame >> 1;
    return frame;
}

// The 12-bit prescaler of the 591: P = S0PSH[3:0]:S0PSL.
uint32_t PrescalerFrame(const FrameRegisters& r, uint32_t f, uint32_t clockDivider) {
    const uint32_t p = (r.Extra0 & 0x0Fu) * 256u + r.Extra1;
    return ((4096u - p) * f / clockDivider) >> (r.Smod ? 1 : 0);
}

// Timer 3 fractional divider of the ADuC: T3CON[2:0] = DIV, T3FD in Extra1.
uint32_t Timer3AdcFrame(const FrameRegisters& r) {
    const uint32_t div = r.Extra0 & 0x07u;
    const uint32_t n = r.Mode == 3 ? 11 : 10;
    const uint32_t q = r.Adc84x ? 4 : 24;
    return ((1u << div) * (r.Extra1 + 64u) * n) / q;
}

// Timer 3 of the third channel: T3CM & 4Fh = 42h runs it in 8-bit reload as a timer.
uint32_t Timer3DsFrame(const FrameRegisters& r, uint32_t f, uint32_t divisor) {
    if ((r.Extra0 & 0x4F) != 0x42) return FrameNone;
    return (256u - r.Extra1) * divisor * f >> ((r.Extra0 & 0x10) ? 1 : 0);
}

uint32_t NoneIfZero(uint32_t frame) { return frame == 0 ? FrameNone : frame; }

}  // namespace

uint32_t Timer1Frame(const FrameRegisters& r, uint32_t f, uint32_t divisor) {
    // Mode 2 (auto reload), no GATE, timer function; running by TR1 or beside Timer 0 in mode 3.
    if ((r.Tmod & 0xF0) != 0x20) return FrameNone;
    if (!(r.Tcon & 0x40) && (r.Tmod & 0x03) != 0x03) return FrameNone;
    return (256u - r.Th1) * divisor * f >> (r.Smod ? 1 : 0);
}

uint32_t Timer2Frame(const FrameRegisters& r, uint32_t f, uint32_t divisor) {
    // TR2 set, C/T2 clear.
    if ((r.T2con & 0x06) != 0x04) return FrameNone;
    return (65536u - r.Rcap2) * (divisor * f / 12u);
}

uint32_t Mode2Frame(bool smod, uint32_t d) { return d * (smod ? 352u : 704u) / 12u; }

uint32_t FrameTime(FrameRule rule, const FrameRegisters& r, const FrameClocks& c) {
    const uint32_t d = c.ChannelDivisor;
    const uint32_t f = FrameFactor(r.Mode);
    const bool variable = r.Mode == 1 || r.Mode == 3;
    const bool tclk = (r.T2con & 0x10) != 0;
    uint32_t frame = FrameNone;
    switch (rule) {
    case FrameRule::Standard:
        if (r.Mode == 0) frame = c.FastCore && r.Sm2 ? FastMode0(d) : Mode0Frame(d);
        else if (variable) frame = tclk ? Timer2Frame(r, f, c.Timer2BaudDivisor) : Timer1Frame(r, f, c.Timer1Divisor);
        else frame = c.FastCore ? ShiftByClockDivider(Mode2Frame(r.Smod, d), c.ClockDivider) : Mode2Frame(r.Smod, d);
        break;
    case FrameRule::Plain:
    case FrameRule::Prescaler591:
        if (r.Mode == 0) frame = 8;
        else if (!variable) frame = r.Smod ? 29 : 58;
        else if (rule == FrameRule::Prescaler591 && (r.Extra0 & 0x80)) frame = PrescalerFrame(r, f, c.ClockDivider);
        else frame = Timer1Frame(r, f, 1);
        break;
    case FrameRule::Extended:
        if (r.Mode == 0) frame = c.FastCore ? FastMode0(d) : Mode0Frame(d);
        else if (variable) frame = Timer1Frame(r, f, c.Timer1Divisor);
        else frame = Mode2Frame(r.Smod, d);
        break;
    case FrameRule::Timer2Core:
        if (r.Mode == 0) frame = c.FastCore && r.Sm2 ? FastMode0(d) : Mode0Frame(d);
        else if (variable) frame = tclk ? Timer2Frame(r, f, c.Timer2Divisor) : Timer1Frame(r, f, c.Timer1Divisor);
        else frame = Mode2Frame(r.Smod, d);
        break;
    case FrameRule::Adc:
        if (r.Mode == 0) frame = Mode0Frame(d);
        else if (!variable) frame = Mode2Frame(r.Smod, d);
        else if (r.Extra0 & 0x80) frame = Timer3AdcFrame(r);
        else if (tclk) frame = Timer2Frame(r, r.Adc84x ? f / 2 : f, c.Timer2Divisor);
        else frame = Timer1Frame(r, f, c.Timer1Divisor);
        break;
    case FrameRule::Second:
        if (r.Mode == 0) frame = c.FastCore && r.Sm2 ? FastMode0(d) : Mode0Frame(d);
        else if (variable) frame = Timer1Frame(r, f, c.Timer1Divisor);
        else frame = Mode2Frame(r.Smod, d);
        break;
    case FrameRule::SecondDallas:
        if (r.Mode == 0) frame = r.Sm2 ? FastMode0(d) : Mode0Frame(d);
        else if (variable) frame = Timer1Frame(r, f, c.Timer1Divisor);
        else frame = ShiftByClockDivider(Mode2Frame(r.Smod, d), c.ClockDivider);
        break;
    case FrameRule::SecondUpsd:
        if (r.Mode == 0) frame = Mode0Frame(d);
        else if (!variable) frame = Mode2Frame(r.Smod, d);
        else if (r.Extra0 & 0x10) frame = Timer2Frame(r, f, c.Timer2Divisor);
        else frame = Timer1Frame(r, f, c.Timer1Divisor);
        frame = NoneIfZero(frame);
        // The divisors count oscillator clocks: a frame shorter than a cycle ends at once.
        if (frame != FrameNone && c.DivisorsInClocks) frame /= c.ClockDivider;
        return frame;
    case FrameRule::ThirdDallas:
        if (r.Mode == 0) frame = r.Sm2 ? FastMode0(d) : Mode0Frame(d);
        else if (variable) frame = Timer3DsFrame(r, f, c.Timer3Divisor);
        else frame = ShiftByClockDivider(Mode2Frame(r.Smod, d), c.ClockDivider);
        break;
    }
    return NoneIfZero(frame);
}

uint32_t Mode0ReceiveDelay(FrameRule rule, const FrameRegisters& r, const FrameClocks& c) {
    const uint32_t d = c.ChannelDivisor;
    switch (rule) {
    case FrameRule::Standard:
    case FrameRule::Timer2Core:
    case FrameRule::Second: return c.FastCore && r.Sm2 ? FastMode0(d) : Mode0Frame(d);
    case FrameRule::Plain:
    case FrameRule::Prescaler591: return 8;
    case FrameRule::Extended: return c.FastCore ? FastMode0(d) : Mode0Frame(d);
    case FrameRule::Adc: return Mode0Frame(d);
    case FrameRule::SecondDallas:
    case FrameRule::ThirdDallas: return r.Sm2 ? FastMode0(d) : Mode0Frame(d);
    case FrameRule::SecondUpsd: {
        uint32_t delay = Mode0Frame(d);
        if (c.DivisorsInClocks) delay /= c.ClockDivider;
        return delay == 0 ? 1 : delay;
    }
    }
    return Mode0Frame(d);
}

}  // namespace mavo
