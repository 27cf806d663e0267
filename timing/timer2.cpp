// Timer/Counter 2 of the 8052 family: one update frame shared by the three forms, which
// differ in their register group and in how a span is counted (see timer2.h).
//
// The count C is held wider than 16 bits while a span is applied: above FFFFh it has
// overflowed. Reloads fold any number of wraps into the reload period, so a long span (a
// baud-rate timer that is only brought up to date every few thousand cycles) lands where
// the hardware would be. Counting down (DCEN) reaches RCAP2 and loads FFFFh.
#include "timing/timer2.h"

#include <algorithm>

#include "core/clock.h"
#include "core/interrupts.h"
#include "core/module_state.h"
#include "core/modules.h"
#include "core/power_modes.h"
#include "core/shared_hooks.h"
#include "core/sim_timer.h"
#include "ports/port_model.h"
#include "timing/lazy_count.h"
#include "timing/timer01.h"

namespace mavo {

uint8_t Timer2PinLevels[2] = {0, 0};

namespace {

constexpr uint32_t P1SFS0 = 0x8E, P1SFS1 = 0x8F, P4SFS0 = 0x92, P4SFS1 = 0x93;
constexpr uint32_t IE = 0xA8, IPH = 0xB7, IP = 0xB8, PCONA = 0xB5, IEN1 = 0xE8;
constexpr uint32_t T2CON = 0xC8, T2MOD = 0xC9, RCAP2L = 0xCA, RCAP2H = 0xCB, TL2 = 0xCC, TH2 = 0xCD;

// T2CON
constexpr uint8_t TF2 = 0x80, EXF2 = 0x40, RCLK = 0x20, TCLK = 0x10, EXEN2 = 0x08, TR2 = 0x04, CT2 = 0x02,
                  CPRL2 = 0x01;
constexpr uint8_t BaudMode = RCLK | TCLK;
// T2MOD (bits 2..5 on the 51M only; bit 3 is the capture reset or divide by 13 elsewhere)
constexpr uint8_t DCEN = 0x01, T2OE = 0x02, T2PWME = 0x04, T2GATE = 0x08, TF2DE = 0x10, ENT2 = 0x20;
constexpr uint8_t T2modBit3 = 0x08;
constexpr uint8_t PowerOff = 0x04;  // PCONA bit 2 of the 51M

// Pin bits of the update: bit 0 the T2 input, bit 1 T2EX, whatever port carries them.
constexpr uint8_t T2Pin = 0x01, T2exPin = 0x02;

enum class Form : uint8_t { Plain, Ext, MX };

struct Timer2State {
    uint64_t lastUpdate = 0;
    uint8_t powerDownAtUpdate = 0;
    uint8_t storedPins = 0xFF;   // the pin VTR byte of the last update
    uint8_t storedPort4 = 0xFF;  // uPSD33: PORT4 of the last update
    bool busy = false;
    uint8_t pwmPhase = 1;        // 51M: PWM and clock-out output phase
    uint8_t publishedOutput = 1; // 51M: bit 0 of Port1PinMasks.AltOutput as last published
    // Variant of the device's record, set at ModuleEvent::Start.
    bool upsd = false;
    bool pinsOnPort2 = false;     // AD845/847/848
    bool captureReset = false;    // 58, 468
    bool divideBy13 = false;      // 390, 400
};
Timer2State t2;

// PORT4 of the uPSD33, found at ModuleEvent::StartComplete.
LateVtr Port4Pins{"PORT4"};

bool Touches(uint32_t sfr, uint32_t mask) { return Services->IsCurrentAccess(SfrAddress(sfr), mask) != 0; }

uint8_t ReadPinByte(VtrHandle handle) {
    if (!handle) return 0xFF;
    uint8_t value[8] = {0xFF};
    Services->ReadVTR(handle, value);
    return value[0];
}

// --- Registers ----------------------------------------------------------------------------

// Read group of every form: the five registers every form writes back first, then the extra
// registers of the form.
enum Slot { SlotTL2, SlotTH2, SlotRL, SlotRH, SlotCon, SlotMod, SlotPcona, SlotCount };
enum UpsdSlot { SlotP1Sfs0 = SlotMod, SlotP1Sfs1, SlotP4Sfs0, SlotP4Sfs1, UpsdSlotCount };

const SfrGroupEntry PlainGroup[] = {{SfrAddress(TL2), 0xFF},    {SfrAddress(TH2), 0xFF},
                                    {SfrAddress(RCAP2L), 0xFF}, {SfrAddress(RCAP2H), 0xFF},
                                    {SfrAddress(T2CON), 0xFF},  {0, 0}};
const SfrGroupEntry UpsdGroup[] = {{SfrAddress(TL2), 0xFF},    {SfrAddress(TH2), 0xFF},
                                   {SfrAddress(RCAP2L), 0xFF}, {SfrAddress(RCAP2H), 0xFF},
                                   {SfrAddress(T2CON), 0xFF},  {SfrAddress(P1SFS0), 0xFF},
                                   {SfrAddress(P1SFS1), 0xFF}, {SfrAddress(P4SFS0), 0xFF},
                                   {SfrAddress(P4SFS1), 0xFF}, {0, 0}};
const SfrGroupEntry ExtGroup[] = {{SfrAddress(TL2), 0xFF},    {SfrAddress(TH2), 0xFF},
                                  {SfrAddress(RCAP2L), 0xFF}, {SfrAddress(RCAP2H), 0xFF},
                                  {SfrAddress(T2CON), 0xFF},  {SfrAddress(T2MOD), 0xFF},
                                  {0, 0}};
const SfrGroupEntry MXGroup[] = {{SfrAddress(TL2), 0xFF},    {SfrAddress(TH2), 0xFF},
                                 {SfrAddress(RCAP2L), 0xFF}, {SfrAddress(RCAP2H), 0xFF},
                                 {SfrAddress(T2CON), 0xFF},  {SfrAddress(T2MOD), 0xFF},
                                 {SfrAddress(PCONA), 0xFF},  {0, 0}};
// Written back by every form (the first five entries of each read group).
const SfrGroupEntry WriteGroup[] = {{SfrAddress(TL2), 0xFF},    {SfrAddress(TH2), 0xFF},
                                    {SfrAddress(RCAP2L), 0xFF}, {SfrAddress(RCAP2H), 0xFF},
                                    {SfrAddress(T2CON), 0xFF},  {0, 0}};

// The state of one update: the registers before and after the access in progress, the count
// and the results to write back.
struct Frame {
    uint16_t prev[UpsdSlotCount];
    uint16_t cur[UpsdSlotCount];
    uint64_t now;
    uint64_t c;       // the count, above FFFFh when it overflowed
    uint32_t r;       // RCAP2 after the access in progress
    uint16_t rcap;    // RCAP2 to write back
    uint8_t con;      // T2CON to write back: the current value with the flags set
    uint8_t pins;     // pin bits now (T2Pin, T2exPin)
    uint8_t stored;   // pin bits of the last update
    uint8_t falling;  // pins that fell since the last update
    uint8_t conPrev() const { return uint8_t(prev[SlotCon]); }
    uint8_t conCur() const { return uint8_t(cur[SlotCon]); }
    uint8_t modPrev() const { return uint8_t(prev[SlotMod]); }
    uint8_t modCur() const { return uint8_t(cur[SlotMod]); }
};

// --- Pins ---------------------------------------------------------------------------------

// Where a form's T2 and T2EX pins are.
enum class PinLayout : uint8_t { Port1, Port2, Upsd };

VtrHandle PrimaryPinVtr(PinLayout pins) { return pins == PinLayout::Port2 ? Port2PinVtr[0].Handle : Port1PinVtr[0].Handle; }

// Port (1, 4 or 0 for none) that the uPSD33 function-select registers give the pin of `mask`.
int UpsdPort(uint8_t mask, uint8_t p1sfs0, uint8_t p1sfs1, uint8_t p4sfs0, uint8_t p4sfs1) {
    if ((p1sfs0 & mask) && !(p1sfs1 & mask)) return 1;
    if ((p4sfs0 & mask) && (p4sfs1 & mask)) return 4;
    return 0;
}

// Pin bits from the pin VTR bytes. A uPSD33 pin that is on no port reads high: it makes no
// edges and counts as high for the gate and direction inputs.
uint8_t PinBits(PinLayout pins, const Frame& f, uint8_t primary, uint8_t port4) {
    if (pins == PinLayout::Upsd) {
        uint8_t bits = 0;
        for (uint8_t mask : {T2Pin, T2exPin}) {
            const int port = UpsdPort(mask, uint8_t(f.cur[SlotP1Sfs0]), uint8_t(f.cur[SlotP1Sfs1]),
                                      uint8_t(f.cur[SlotP4Sfs0]), uint8_t(f.cur[SlotP4Sfs1]));
            const uint8_t level = port == 1 ? primary : port == 4 ? port4 : 0xFF;
            if (level & mask) bits |= mask;
        }
        return bits;
    }
    const bool port2 = pins == PinLayout::Port2;
    const uint8_t t2Mask = port2 ? 0x08 : 0x01, t2exMask = port2 ? 0x10 : 0x02;
    return uint8_t(((primary & t2Mask) ? T2Pin : 0) | ((primary & t2exMask) ? T2exPin : 0));
}

// --- Counting -----------------------------------------------------------------------------

// Up-count overflow with reload from R: the counts past FFFFh run in the period 10000h - R.
uint64_t Reload(uint64_t c, uint32_t r) { return r + (c - 0x10000) % (0x10000 - r); }

// Counts from C down to the next arrival at R (1..10000h); arriving there loads FFFFh.
uint32_t DownDistance(uint32_t c, uint32_t r) { return ((c - r - 1) & 0xFFFF) + 1; }

// Counts `m` down from C. True when the count reached R (and was loaded with FFFFh).
bool CountDown(Frame& f, uint64_t m) {
    if (!m) return false;
    const uint32_t c = uint32_t(f.c & 0xFFFF);
    const uint32_t d = DownDistance(c, f.r);
    if (m < d) {
        f.c = (c - m) & 0xFFFF;
        return false;
    }
    f.c = 0xFFFF - (m - d) % DownDistance(0xFFFF, f.r);
    return true;
}

CountClock MachineCycles(uint32_t divisor) { return CountClock{1, divisor}; }
CountClock BaudClock(uint32_t divisor) { return CountClock{6, divisor}; }
CountClock DivideBy13Clock() { return CountClock{ClockDivider, 13}; }

// The SimTimer delay of the baud-rate mode: never closer than 2000h count periods of six.
uint32_t BaudDelay(uint32_t k, uint32_t divisor) {
    return uint32_t(std::min<uint64_t>(uint64_t(std::max<uint32_t>(k / 6, 0x2000)) * (divisor ? divisor : 1),
                                       SimTimerStopped - 1));
}

// Toggles or sets the clock-out pin P1.0 through the port.
void SetClockOutPin(bool high) {
    const uint32_t alt = high ? (Port1PinMasks.AltOutput | 1u) : (Port1PinMasks.AltOutput & ~1u);
    if (alt == Port1PinMasks.AltOutput) return;
    Port1PinMasks.AltOutput = alt;
    Port1UpdatePins();
}

// UpdateTimer2: the span, its overflow, T2EX reload and capture. Answers the SimTimer delay.
void CountPlain(Frame& f) {
    const uint8_t conPrev = f.conPrev(), conCur = f.conCur();
    const bool baudPrev = conPrev & BaudMode;
    if ((conPrev & TR2) && !t2.powerDownAtUpdate) {
        if (conPrev & CT2) {
            if (f.falling & T2Pin) f.c += 1;
        } else if (baudPrev) {
            f.c += ElapsedCounts(BaudClock(Timer2ClockDivisor), t2.lastUpdate, f.now);
        } else {
            f.c += ElapsedCounts(TimerClock(Timer2ClockDivisor), t2.lastUpdate, f.now);
        }
    }
    const bool overflow = f.c > 0xFFFF;
    if (overflow && !baudPrev) {
        f.con |= TF2;
        Timer2OverflowFlag = true;
        if (Timer2OverflowHook) Timer2OverflowHook();
        Timer2OverflowFlag = false;
    }
    if ((f.falling & T2exPin) && (conCur & EXEN2)) f.con |= EXF2;
    if (overflow) f.c = ((conPrev & CPRL2) && !baudPrev) ? (f.c & 0xFFFF) : Reload(f.c, f.r);
    if ((conPrev & 0x39) == 0x08 && (f.falling & T2exPin)) f.c = f.r;
    t2.powerDownAtUpdate = PowerDownActive;
    if ((conPrev & 0x39) == 0x09 && (f.falling & T2exPin)) f.rcap = uint16_t(f.c);
}

uint32_t ArmPlain(const Frame& f) {
    const uint8_t conCur = f.conCur();
    if (!(conCur & TR2) || (conCur & CT2) || t2.powerDownAtUpdate) return SimTimerStopped;
    const uint32_t k = 0x10000 - uint32_t(f.c);
    if (conCur & BaudMode) {
        uint32_t delay = BaudDelay(k, Timer2ClockDivisor);
        if (DivisorsInClocks) delay = std::max<uint32_t>(delay / (ClockDivider ? ClockDivider : 1), 1);
        return delay;
    }
    return CountsDelay(TimerClock(Timer2ClockDivisor), f.now, k);
}

// Counting down in the Ext form: DCEN with T2EX low in auto-reload mode. Baud-rate,
// clock-out and capture modes always count up.
bool ExtCountsDown(uint8_t con, uint8_t mod, uint8_t pins) {
    return (mod & DCEN) && !(mod & T2OE) && !(con & (BaudMode | CPRL2)) && !(pins & T2exPin);
}

bool ExtDivideBy13(uint8_t con, uint8_t mod) {
    return t2.divideBy13 && (mod & (T2modBit3 | T2OE)) == T2modBit3 && (con & CT2) && !(con & BaudMode);
}

// UpdateTimer2Ext.
void CountExt(Frame& f) {
    const uint8_t conPrev = f.conPrev(), conCur = f.conCur(), modPrev = f.modPrev(), modCur = f.modCur();
    const bool baudPrev = conPrev & BaudMode;
    const bool fastPrev = baudPrev || (modPrev & T2OE);
    const bool down = ExtCountsDown(conPrev, modPrev, f.stored);
    uint64_t m = 0;
    if (conPrev & TR2) {
        if (ExtDivideBy13(conPrev, modPrev))
            m = ElapsedCounts(DivideBy13Clock(), t2.lastUpdate, f.now);
        else if (conPrev & CT2)
            m = (f.falling & T2Pin) ? 1 : 0;
        else if (fastPrev)
            m = ElapsedCounts(BaudClock(Timer2BaudClockDivisor), t2.lastUpdate, f.now);
        else
            m = ElapsedCounts(MachineCycles(Timer2ClockDivisor), t2.lastUpdate, f.now);
    }
    bool tf = false, reloaded = false;
    if (down) {
        tf = reloaded = CountDown(f, m);
    } else {
        f.c += m;
        if (f.c > 0xFFFF) {
            tf = !fastPrev;
            if ((conPrev & CPRL2) && !baudPrev) {
                f.c &= 0xFFFF;
            } else {
                f.c = Reload(f.c, f.r);
                reloaded = true;
            }
        }
    }
    if (tf) f.con |= TF2;
    if (!(conCur & (BaudMode | CPRL2)) && (modCur & DCEN)) {
        if (tf) f.con ^= EXF2;
    } else if ((f.falling & T2exPin) && (conCur & EXEN2)) {
        f.con |= EXF2;
    }
    if (reloaded && (modCur & T2OE)) SetClockOutPin(!(Port1PinMasks.AltOutput & 1));
    if ((modPrev & T2OE) && !(modCur & T2OE)) SetClockOutPin(true);
    if ((conPrev & 0x39) == 0x08 && !(modPrev & (DCEN | T2OE)) && (f.falling & T2exPin)) f.c = f.r;
    if ((conPrev & 0x39) == 0x09 && (f.falling & T2exPin)) {
        f.rcap = uint16_t(f.c);
        if (t2.captureReset && (modCur & T2modBit3)) f.c = 0;
    }
}

uint32_t ArmExt(const Frame& f) {
    const uint8_t conCur = f.conCur(), modCur = f.modCur();
    const bool divide13 = ExtDivideBy13(conCur, modCur);
    if (!(conCur & TR2) || ((conCur & CT2) && !divide13)) return SimTimerStopped;
    const uint32_t c = uint32_t(f.c);
    const bool down = ExtCountsDown(conCur, modCur, f.pins);
    const uint32_t k = down ? DownDistance(c, f.r) : 0x10000 - c;
    if (divide13) return CountsDelay(DivideBy13Clock(), f.now, k);
    if (modCur & T2OE) return CountsDelay(BaudClock(Timer2BaudClockDivisor), f.now, k);
    if (conCur & BaudMode) return BaudDelay(k, Timer2BaudClockDivisor);
    return CountsDelay(MachineCycles(Timer2ClockDivisor), f.now, k);
}

constexpr SfrBitLabel NoBit{0, 0, 0, nullptr};
constexpr SfrBitLabel Tf2{SfrAddress(T2CON), TF2, 0, "TF2"};
constexpr SfrBitLabel Exf2{SfrAddress(T2CON), EXF2, 0, "EXF2"};
constexpr SfrBitLabel Exen2{SfrAddress(T2CON), EXEN2, 0, "EXEN2"};
constexpr SfrBitLabel Et2{SfrAddress(IE), 0x20, 0, "ET2"};
constexpr SfrBitLabel Pt2{SfrAddress(IP), 0x20, 0, "PT2"};
constexpr SfrBit Pt2High{SfrAddress(IPH), 0x20};
constexpr InterruptSource SourcesEnd{nullptr, 0, EndOfSources, nullptr, {}, {}, {}, {}, {}, 0, 0, 0, {}};

// The 51M sources. The flags of "Timer 2" follow T2PWME and TF2DE (see Timer2Update).
InterruptSource Timer2MXSources[] = {
    {nullptr, 0, 0x002B, "Timer 2", {SfrAddress(T2MOD), TF2DE, 0, "TF2DE"}, Tf2, Et2, Pt2, Pt2High, 9, 0, 0, {}},
    {nullptr, 0, 0x002B, "P1.1/T2EX", Exen2, Exf2, Et2, Pt2, Pt2High, 9, 0, 0, {}},
    SourcesEnd,
};

bool MXCountsDown(uint8_t con, uint8_t mod, uint8_t pins) {
    return (mod & DCEN) && !(mod & T2OE) && !(con & (BaudMode | CPRL2)) && !(pins & T2exPin);
}

// 8-bit PWM: TL2 counts `n`; each pass beyond FFh sets TF2 and reloads TL2 from TH2 by phase.
bool CountPwm(Frame& f, uint64_t n) {
    const uint32_t th = uint32_t(f.c >> 8) & 0xFF;
    uint32_t tl = uint32_t(f.c) & 0xFF;
    bool passed = false;
    while (n >= 0x100 - tl) {
        n -= 0x100 - tl;
        tl = t2.pwmPhase ? (0x100 - th) & 0xFF : th;
        t2.pwmPhase = th == 0 ? 1 : t2.pwmPhase ^ 1;
        // From a reload the phases repeat every 512 counts.
        if (!passed) n %= 512;
        passed = true;
    }
    f.c = (th << 8) | (tl + uint32_t(n));
    return passed;
}

void CountMX(Frame& f) {
    const uint8_t conPrev = f.conPrev(), conCur = f.conCur(), modPrev = f.modPrev(), modCur = f.modCur();
    const bool run = !(f.prev[SlotPcona] & PowerOff) && (conPrev & TR2);
    const uint64_t n = uint32_t(uint32_t(f.now) - uint32_t(t2.lastUpdate));
    const uint64_t edges = (f.falling & T2Pin) ? 1 : 0;
    if (run && (modPrev & T2PWME)) {
        if (!(modPrev & T2GATE) || (f.stored & T2exPin)) {
            if (CountPwm(f, (conPrev & CT2) ? edges : n)) f.con |= TF2;
        }
    } else if (run) {
        const bool fast = (conPrev & BaudMode) || (modPrev & T2OE);
        if (MXCountsDown(conPrev, modPrev, f.stored)) {
            if (CountDown(f, (conPrev & CT2) ? edges : n)) {
                f.con |= TF2;
                f.con ^= EXF2;
            }
        } else {
            f.c += (conPrev & CT2) ? edges : fast ? 6 * n : n;
            if (f.c > 0xFFFF) {
                if (!fast) {
                    f.con |= TF2;
                    if (conPrev & CPRL2) {
                        f.c &= 0xFFFF;
                    } else {
                        f.c = Reload(f.c, f.r);
                        if (modPrev & DCEN) f.con ^= EXF2;
                    }
                } else {
                    f.c = Reload(f.c, f.r);
                    if (modCur & T2OE) t2.pwmPhase ^= 1;
                }
            }
        }
    }
    // The output on P1.0: the PWM phase with ENT2 in PWM mode, the clock-out phase with T2OE.
    const bool drives = (modCur & T2PWME) ? (modCur & ENT2) != 0 : (modCur & T2OE) != 0;
    const uint8_t out = drives ? t2.pwmPhase : 1;
    if (out != t2.publishedOutput) {
        t2.publishedOutput = out;
        SetClockOutPin(out != 0);
    }
    if ((f.falling & T2exPin) && (conCur & EXEN2)) {
        if ((conCur & BaudMode) || (modCur & (T2PWME | T2OE))) {
            f.con |= EXF2;
        } else if (conCur & CPRL2) {
            f.con |= EXF2;
            f.rcap = uint16_t(f.c);
        } else if (!(modCur & DCEN)) {
            f.con |= EXF2;
            f.c = f.r;
        }
    }
}

uint32_t ArmMX(const Frame& f) {
    const uint8_t conCur = f.conCur(), modCur = f.modCur();
    if ((f.cur[SlotPcona] & PowerOff) || !(conCur & TR2) || (conCur & CT2)) return SimTimerStopped;
    const uint32_t c = uint32_t(f.c);
    const CountClock cycles{1, 1};
    if (modCur & T2PWME) return CountsDelay(cycles, f.now, 0x100 - (c & 0xFF));
    if (MXCountsDown(conCur, modCur, f.pins)) return CountsDelay(cycles, f.now, DownDistance(c, f.r));
    if (modCur & T2OE) return CountsDelay(CountClock{6, 1}, f.now, 0x10000 - c);
    if (conCur & BaudMode) return BaudDelay(0x10000 - c, 1);
    return CountsDelay(cycles, f.now, 0x10000 - c);
}

// --- The update frame ---------------------------------------------------------------------

void Timer2Expired();
void Timer2ExtExpired();
void Timer2MXExpired();
SimTimer Timer2Sim{Timer2Expired};
SimTimer Timer2ExtSim{Timer2ExtExpired};
SimTimer Timer2MXSim{Timer2MXExpired};

// What the forms and the variants of UpdateTimer2 differ in besides their counting rules.
struct FormRecord {
    Form form;
    const SfrGroupEntry* group;
    SimTimer* sim;
    PinLayout pins;
};
const FormRecord PlainForm{Form::Plain, PlainGroup, &Timer2Sim, PinLayout::Port1};
const FormRecord AD845Form{Form::Plain, PlainGroup, &Timer2Sim, PinLayout::Port2};
const FormRecord UpsdForm{Form::Plain, UpsdGroup, &Timer2Sim, PinLayout::Upsd};
const FormRecord ExtForm{Form::Ext, ExtGroup, &Timer2ExtSim, PinLayout::Port1};
const FormRecord MXForm{Form::MX, MXGroup, &Timer2MXSim, PinLayout::Port1};

const FormRecord& PlainVariant() { return t2.upsd ? UpsdForm : t2.pinsOnPort2 ? AD845Form : PlainForm; }

// `read`: the update runs for a program read of TL2 or TH2, whose stored value must not
// replace the counted one.
void Timer2Update(const FormRecord& form, bool read) {
    if (t2.busy) return;
    t2.busy = true;
    Frame f{};
    Services->ReadSFR(form.group, f.prev, f.cur);
    f.now = Services->CycleCount;
    const uint8_t primary = ReadPinByte(PrimaryPinVtr(form.pins));
    const uint8_t port4 = form.pins == PinLayout::Upsd ? ReadPinByte(Port4Pins.Handle) : 0xFF;
    f.pins = PinBits(form.pins, f, primary, port4);
    f.stored = PinBits(form.pins, f, t2.storedPins, t2.storedPort4);
    f.falling = uint8_t(f.stored & ~f.pins);
    f.c = uint32_t(f.prev[SlotTH2] & 0xFF) << 8 | (f.prev[SlotTL2] & 0xFF);
    f.r = uint32_t(f.cur[SlotRH] & 0xFF) << 8 | (f.cur[SlotRL] & 0xFF);
    f.rcap = uint16_t(f.r);
    f.con = f.conCur();

    const uint32_t alt = Port1PinMasks.AltOutput;
    switch (form.form) {
    case Form::Plain: CountPlain(f); break;
    case Form::Ext: CountExt(f); break;
    case Form::MX: CountMX(f); break;
    }

    t2.lastUpdate = f.now;
    uint8_t th = uint8_t(f.c >> 8), tl = uint8_t(f.c);
    if (!read) {
        if (Touches(TH2, 0xFF)) th = uint8_t(f.cur[SlotTH2]);
        if (Touches(TL2, 0xFF)) tl = uint8_t(f.cur[SlotTL2]);
    }
    f.c = uint32_t(th) << 8 | tl;
    uint32_t delay = SimTimerStopped;
    switch (form.form) {
    case Form::Plain: delay = ArmPlain(f); break;
    case Form::Ext: delay = ArmExt(f); break;
    case Form::MX: delay = ArmMX(f); break;
    }
    form.sim->Delay = delay;

    const uint16_t out[5] = {tl, th, uint16_t(f.rcap & 0xFF), uint16_t(f.rcap >> 8), f.con};
    WriteChangedSfrs(WriteGroup, out, f.cur);
    // A clock-out edge on P1.0 is the T2 pin itself: keep the level it has now.
    t2.storedPins = alt != Port1PinMasks.AltOutput ? ReadPinByte(PrimaryPinVtr(form.pins)) : primary;
    t2.storedPort4 = port4;

    // 51M: PWM mode with TF2DE takes TF2 away from the interrupt.
    if (form.form == Form::MX && ((f.modPrev() ^ f.modCur()) & (T2PWME | TF2DE))) {
        const bool off = (f.modCur() & (T2PWME | TF2DE)) == (T2PWME | TF2DE);
        Timer2MXSources[0].Flags = off ? SourceFlag::ModeDisables : 0;
        RecomputeInterrupts();
        Services->InterruptsChanged = 1;
    }
    ArmSimTimer(form.sim);
    t2.busy = false;
}

void Timer2Expired() { Timer2Update(PlainVariant(), false); }
void Timer2Read() { Timer2Update(PlainVariant(), true); }
void Timer2ExtExpired() { Timer2Update(ExtForm, false); }
void Timer2ExtRead() { Timer2Update(ExtForm, true); }
void Timer2MXExpired() { Timer2Update(MXForm, false); }
void Timer2MXRead() { Timer2Update(MXForm, true); }

// --- Reset and events ---------------------------------------------------------------------

void Timer2Reset() {
    t2.powerDownAtUpdate = 0;
    CancelSimTimer(&Timer2Sim);
}
void Timer2ExtReset() { CancelSimTimer(&Timer2ExtSim); }
void Timer2MXReset() {
    t2.pwmPhase = 1;
    t2.publishedOutput = 1;  // the port's reset releases P1.0
    CancelSimTimer(&Timer2MXSim);
}

void ClearVariant() {
    t2.upsd = false;
    t2.pinsOnPort2 = false;
    t2.captureReset = false;
    t2.divideBy13 = false;
}

int Timer2Event(int code) {
    switch (code) {
    case ModuleEvent::Start: ClearVariant(); break;
    case ModuleEvent::ClockChanging:
    case ModuleEvent::ClockChanged:
    case ModuleEvent::PowerDownEntered:
    case ModuleEvent::PowerDownLeft: UpdateTimer2(); break;
    default: break;
    }
    return 1;
}

int Timer2EventUpsd(int code) {
    Timer2Event(code);
    if (code == ModuleEvent::Start) {
        t2.upsd = true;
        Port4Pins.Handle = nullptr;
    } else if (code == ModuleEvent::StartComplete && !Port4Pins.Handle) {
        AttachLateVtr(Port4Pins, UpdateTimer2, 0x03);
    }
    return 1;
}

int Timer2EventAD845(int code) {
    Timer2Event(code);
    if (code == ModuleEvent::Start) t2.pinsOnPort2 = true;
    return 1;
}

int Timer2ExtEvent(int code) {
    switch (code) {
    case ModuleEvent::Start: ClearVariant(); break;
    case ModuleEvent::ClockChanging:
    case ModuleEvent::ClockChanged: UpdateTimer2Ext(); break;
    default: break;
    }
    return 1;
}

int Timer2ExtEvent58(int code) {
    Timer2ExtEvent(code);
    if (code == ModuleEvent::Start) t2.captureReset = true;
    return 1;
}

int Timer2ExtEvent390(int code) {
    Timer2ExtEvent(code);
    if (code == ModuleEvent::Start) t2.divideBy13 = true;
    return 1;
}

// --- Records ------------------------------------------------------------------------------

const SfrGroupEntry PlainResetGroup[] = {{SfrAddress(TL2), 0xFF},    {SfrAddress(TH2), 0xFF},
                                         {SfrAddress(T2CON), 0xFF},  {SfrAddress(RCAP2H), 0xFF},
                                         {SfrAddress(RCAP2L), 0xFF}, {0, 0}};
const SfrGroupEntry ExtResetGroup[] = {{SfrAddress(TL2), 0xFF},    {SfrAddress(TH2), 0xFF},
                                       {SfrAddress(T2CON), 0xFF},  {SfrAddress(T2MOD), 0xFF},
                                       {SfrAddress(RCAP2H), 0xFF}, {SfrAddress(RCAP2L), 0xFF},
                                       {0, 0}};
uint16_t PlainResetValues[5] = {};
uint16_t ExtResetValues[6] = {};
ResetRecord Timer2ResetRecord = {PlainResetGroup, PlainResetValues, Timer2Reset};
ResetRecord Timer2ExtResetRecord = {ExtResetGroup, ExtResetValues, Timer2ExtReset};
ResetRecord Timer2MXResetRecord = {ExtResetGroup, ExtResetValues, Timer2MXReset};

// TL2/TH2 reads and writes have their own callbacks: a read must not let the stored value
// replace the count.
WatchRecord Timer2Watches[] = {
    SfrWatch(Timer2Read, TL2, WatchAccess::Read),
    SfrWatch(UpdateTimer2, TL2, WatchAccess::Write),
    SfrWatch(Timer2Read, TH2, WatchAccess::Read),
    SfrWatch(UpdateTimer2, TH2, WatchAccess::Write),
    SfrWatch(UpdateTimer2, RCAP2L, WatchAccess::Write),
    SfrWatch(UpdateTimer2, RCAP2H, WatchAccess::Write),
    SfrWatch(UpdateTimer2, T2CON, WatchAccess::Write),
    VtrWatch(UpdateTimer2, Port1PinVtr[0], WatchAccess::Write, 0x03),
    WatchListEnd(),
};
WatchRecord Timer2WatchesAD845[] = {
    SfrWatch(Timer2Read, TL2, WatchAccess::Read),
    SfrWatch(UpdateTimer2, TL2, WatchAccess::Write),
    SfrWatch(Timer2Read, TH2, WatchAccess::Read),
    SfrWatch(UpdateTimer2, TH2, WatchAccess::Write),
    SfrWatch(UpdateTimer2, RCAP2L, WatchAccess::Write),
    SfrWatch(UpdateTimer2, RCAP2H, WatchAccess::Write),
    SfrWatch(UpdateTimer2, T2CON, WatchAccess::Write),
    VtrWatch(UpdateTimer2, Port2PinVtr[0], WatchAccess::Write, 0x18),
    WatchListEnd(),
};
WatchRecord Timer2ExtWatches[] = {
    SfrWatch(Timer2ExtRead, TL2, WatchAccess::Read),
    SfrWatch(UpdateTimer2Ext, TL2, WatchAccess::Write),
    SfrWatch(Timer2ExtRead, TH2, WatchAccess::Read),
    SfrWatch(UpdateTimer2Ext, TH2, WatchAccess::Write),
    SfrWatch(UpdateTimer2Ext, RCAP2L, WatchAccess::Write),
    SfrWatch(UpdateTimer2Ext, RCAP2H, WatchAccess::Write),
    SfrWatch(UpdateTimer2Ext, T2CON, WatchAccess::Write),
    SfrWatch(UpdateTimer2Ext, T2MOD, WatchAccess::Write, 0x0B),
    VtrWatch(UpdateTimer2Ext, Port1PinVtr[0], WatchAccess::Write, 0x03),
    WatchListEnd(),
};
WatchRecord Timer2MXWatches[] = {
    SfrWatch(Timer2MXRead, TL2, WatchAccess::Read),
    SfrWatch(UpdateTimer2MX, TL2, WatchAccess::Write),
    SfrWatch(Timer2MXRead, TH2, WatchAccess::Read),
    SfrWatch(UpdateTimer2MX, TH2, WatchAccess::Write),
    SfrWatch(UpdateTimer2MX, RCAP2L, WatchAccess::Write),
    SfrWatch(UpdateTimer2MX, RCAP2H, WatchAccess::Write),
    SfrWatch(UpdateTimer2MX, T2CON, WatchAccess::Write),
    SfrWatch(UpdateTimer2MX, T2MOD, WatchAccess::Write, 0x3F),
    SfrWatch(UpdateTimer2MX, PCONA, WatchAccess::Write, PowerOff),
    VtrWatch(UpdateTimer2MX, Port1PinVtr[0], WatchAccess::Write, 0x03),
    WatchListEnd(),
};

InterruptSource Timer2Sources[] = {
    {nullptr, 0, 0x002B, "Timer 2", NoBit, Tf2, Et2, Pt2, {0, 0}, 9, 0, 0, {}},
    {nullptr, 0, 0x002B, "P1.1/T2EX", Exen2, Exf2, Et2, Pt2, {0, 0}, 9, 0, 0, {}},
    SourcesEnd,
};
InterruptSource Timer2SourcesAD845[] = {
    {nullptr, 0, 0x002B, "Timer 2", NoBit, Tf2, Et2, Pt2, {0, 0}, 9, 0, 0, {}},
    {nullptr, 0, 0x002B, "P2.4/T2EX", Exen2, Exf2, Et2, Pt2, {0, 0}, 9, 0, 0, {}},
    SourcesEnd,
};
InterruptSource Timer2ExtSources[] = {
    {nullptr, 0, 0x002B, "Timer 2", NoBit, Tf2, Et2, Pt2, Pt2High, 9, 0, 0, {}},
    {nullptr, 0, 0x002B, "P1.1/T2EX", Exen2, Exf2, Et2, Pt2, Pt2High, 9, 0, 0, {}},
    SourcesEnd,
};
InterruptSource Timer2ExtSources660[] = {
    {nullptr, 0, 0x003B, "Timer 2", NoBit, Tf2, {SfrAddress(IEN1), 0x01, 0, "ET2"}, {SfrAddress(IP), 0x80, 0, "PT2"},
     {SfrAddress(IPH), 0x80}, 9, 0, 0, {}},
    {nullptr, 0, 0x003B, "P1.1/T2EX", Exen2, Exf2, {SfrAddress(IEN1), 0x01, 0, "ET2"}, {SfrAddress(IP), 0x80, 0, "PT2"},
     {SfrAddress(IPH), 0x80}, 9, 0, 0, {}},
    SourcesEnd,
};

#define TIMER2_COMMON_SYMBOLS                                                                            \
    SfrSymbol("T2CON", T2CON), SfrSymbol("TL2", TL2), SfrSymbol("TH2", TH2), SfrSymbol("RCAP2L", RCAP2L), \
        SfrSymbol("RCAP2H", RCAP2H), BitSymbol("TF2", T2CON, 7), BitSymbol("EXF2", T2CON, 6),             \
        BitSymbol("RCLK", T2CON, 5), BitSymbol("TCLK", T2CON, 4), BitSymbol("EXEN2", T2CON, 3),           \
        BitSymbol("TR2", T2CON, 2), BitSymbol("T2", 0x90, 0), BitSymbol("T2EX", 0x90, 1)

SfrDefinition Timer2Symbols[] = {
    TIMER2_COMMON_SYMBOLS, BitSymbol("CNT2", T2CON, 1), BitSymbol("CAP2", T2CON, 0),
    BitSymbol("ET2", IE, 5), BitSymbol("PT2", IP, 5), SymbolListEnd(),
};
SfrDefinition Timer2ExtSymbols[] = {
    TIMER2_COMMON_SYMBOLS, SfrSymbol("T2MOD", T2MOD), BitSymbol("C/T2", T2CON, 1), BitSymbol("CP/RL2", T2CON, 0),
    BitSymbol("ET2", IE, 5), BitSymbol("PT2", IP, 5), SymbolListEnd(),
};
SfrDefinition Timer2ExtSymbols660[] = {
    TIMER2_COMMON_SYMBOLS, SfrSymbol("T2MOD", T2MOD), BitSymbol("C/T2", T2CON, 1), BitSymbol("CP/RL2", T2CON, 0),
    BitSymbol("ET2", IEN1, 0), BitSymbol("PT2", IP, 7), SymbolListEnd(),
};
SfrDefinition Timer2MXSymbols[] = {
    TIMER2_COMMON_SYMBOLS, SfrSymbol("T2MOD", T2MOD), BitSymbol("C/T2", T2CON, 1), BitSymbol("CP/RL2", T2CON, 0),
    BitSymbol("ET2", IE, 5), BitSymbol("PT2", IP, 5), SymbolListEnd(),
};

#undef TIMER2_COMMON_SYMBOLS

}  // namespace

void UpdateTimer2() { Timer2Update(PlainVariant(), false); }
void UpdateTimer2Ext() { Timer2Update(ExtForm, false); }
void UpdateTimer2MX() { Timer2Update(MXForm, false); }

VtrHandle Timer2PinVtr() { return PrimaryPinVtr(PlainVariant().pins); }
uint8_t Timer2T2Mask() { return t2.pinsOnPort2 ? 0x08 : 0x01; }
uint8_t Timer2T2exMask() { return t2.pinsOnPort2 ? 0x10 : 0x02; }
bool Timer2OnUpsd() { return t2.upsd; }
VtrHandle Timer2Port4Vtr() { return Port4Pins.Handle; }

int Timer2UpsdPinPort(uint8_t mask) {
    static const SfrGroupEntry group[] = {{SfrAddress(P1SFS0), 0xFF}, {SfrAddress(P1SFS1), 0xFF},
                                          {SfrAddress(P4SFS0), 0xFF}, {SfrAddress(P4SFS1), 0xFF}, {0, 0}};
    uint16_t prev[4], cur[4];
    Services->ReadSFR(group, prev, cur);
    return UpsdPort(mask, uint8_t(cur[0]), uint8_t(cur[1]), uint8_t(cur[2]), uint8_t(cur[3]));
}

PeripheralModule Timer2Module = {Timer2Event, &Timer2ResetRecord, Timer2Watches, nullptr,
                                 Timer2Sources, Timer2Windows, Timer2Symbols, 0};
// The uPSD33 watches PORT4 as well, from ModuleEvent::StartComplete.
PeripheralModule Timer2ModuleUpsd = {Timer2EventUpsd, &Timer2ResetRecord, Timer2Watches, nullptr,
                                     Timer2Sources, Timer2Windows, Timer2Symbols, 0};
PeripheralModule Timer2ModuleAD845 = {Timer2EventAD845, &Timer2ResetRecord, Timer2WatchesAD845, nullptr,
                                      Timer2SourcesAD845, Timer2Windows, Timer2Symbols, 0};
PeripheralModule Timer2ExtModule = {Timer2ExtEvent, &Timer2ExtResetRecord, Timer2ExtWatches, nullptr,
                                    Timer2ExtSources, Timer2exWindows, Timer2ExtSymbols, 0};
PeripheralModule Timer2ExtModule58 = {Timer2ExtEvent58, &Timer2ExtResetRecord, Timer2ExtWatches, nullptr,
                                      Timer2ExtSources, Timer2exWindows, Timer2ExtSymbols, 0};
PeripheralModule Timer2ExtModule660 = {Timer2ExtEvent, &Timer2ExtResetRecord, Timer2ExtWatches, nullptr,
                                       Timer2ExtSources660, Timer2exWindows, Timer2ExtSymbols660, 0};
PeripheralModule Timer2ExtModule390 = {Timer2ExtEvent390, &Timer2ExtResetRecord, Timer2ExtWatches, nullptr,
                                       Timer2ExtSources, Timer2exWindows, Timer2ExtSymbols, 0};
PeripheralModule Timer2MXModule = {nullptr, &Timer2MXResetRecord, Timer2MXWatches, nullptr,
                                   Timer2MXSources, Timer2MXWindows, Timer2MXSymbols, 0};

}  // namespace mavo
