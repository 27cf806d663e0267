// Frame times of the serial channels: how many machine cycles one whole frame takes, from
// the mode, the baud-rate source the channel selects and the clock divisors of the core.
//
// A channel never counts bits: at an SBUF write it turns the frame into one SimTimer delay
// (FrameTime), and in mode 0 it times the reception the same way (Mode0ReceiveDelay).
// Arithmetic is unsigned 32-bit with truncating division, in the order the hardware rules
// give; a rule without a running baud-rate source, or a result of 0, yields FrameNone.
#pragma once

#include <cstdint>

namespace mavo {

constexpr uint32_t FrameNone = 0xFFFFFFFFu;

// The frame rule of each channel class.
enum class FrameRule : uint8_t {
    Standard,       // channel 0 with Timer 1 / Timer 2 (TCLK) and the fast-core rules
    Plain,          // channel 0 without divisors, Timer 1 only
    Prescaler591,   // as Plain, or the 12-bit baud prescaler when S0PSH.7 (SPS) is set
    Extended,       // channel 0 whose mode 0 is always fast under the fast-core rules
    Timer2Core,     // as Standard with Timer2ClockDivisor, mode 2 never shifted
    Adc,            // Timer 3 fractional divider (T3CON.7) before Timer 2 and Timer 1
    Second,         // second channel, Timer 1 only, mode 2 never shifted
    SecondDallas,   // second channel of the Dallas cores: mode 2 always shifted
    SecondUpsd,     // second channel of the uPSD: Timer 2 by BGCON.4, DivisorsInClocks
    ThirdDallas,    // third channel: Timer 3 in 8-bit reload mode
};

// Register values of one frame computation (taken in the channel's one group read).
struct FrameRegisters {
    uint8_t Mode = 0;        // effective mode 0..3
    bool Sm2 = false;        // SM2 of the channel's own SCON
    bool Smod = false;       // the channel's baud doubler
    uint8_t Tmod = 0;
    uint8_t Tcon = 0;        // TR1 is bit 6
    uint8_t Th1 = 0;
    uint8_t T2con = 0;       // TCLK bit 4, TR2 bit 2, C/T2 bit 1
    uint16_t Rcap2 = 0;      // RCAP2H:RCAP2L
    // Registers of the special sources: S0PSH/S0PSL (591), T3CON/T3FD (ADuC), BGCON (uPSD
    // second channel, in Extra0), T3CM/TH3 (third channel).
    uint8_t Extra0 = 0;
    uint8_t Extra1 = 0;
    bool Adc84x = false;     // the ADuC841..848 constants
};

// The module-wide clock values the rules use.
struct FrameClocks {
    uint32_t ChannelDivisor = 1;   // D: cycles per bit tick of the channel
    uint32_t Timer1Divisor = 1;
    uint32_t Timer2Divisor = 1;
    uint32_t Timer2BaudDivisor = 1;
    uint32_t Timer3Divisor = 1;
    uint32_t ClockDivider = 12;
    bool FastCore = false;         // SerialFastCoreRules
    bool DivisorsInClocks = false;
};

// Building blocks. f is 320 for the 10-bit frames of mode 1 and 352 for the 11-bit frames
// of mode 3. Each yields FrameNone when its source does not run.
uint32_t Timer1Frame(const FrameRegisters& r, uint32_t f, uint32_t divisor);
uint32_t Timer2Frame(const FrameRegisters& r, uint32_t f, uint32_t divisor);
uint32_t Mode2Frame(bool smod, uint32_t d);
constexpr uint32_t Mode0Frame(uint32_t d) { return 8 * d; }

// The transmit frame time in cycles, or FrameNone. Under SecondUpsd a frame may come out as
// 0: it then ends at the cycle of the write.
uint32_t FrameTime(FrameRule rule, const FrameRegisters& r, const FrameClocks& c);
// The delay after which a ready mode-0 receiver completes a reception.
uint32_t Mode0ReceiveDelay(FrameRule rule, const FrameRegisters& r, const FrameClocks& c);

// The clock values of the core for a channel whose bit-tick divisor is `channelDivisor`
// (serial_channel.cpp).
FrameClocks CoreFrameClocks(uint32_t channelDivisor);

}  // namespace mavo
