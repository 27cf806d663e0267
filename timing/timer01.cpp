// Timer/Counter 0 and 1 of the 8051 and their device variants.
//
// Each timer is brought up to date lazily (see timer01.h). Timer 0 has two update routines:
// UpdateTimer0 counts TL0 (all of TH0:TL0 outside mode 3), UpdateTimer0High counts TH0 as
// the 8-bit timer that mode 3 runs under TR1. Each has its own SimTimer armed for its next
// overflow; counter mode counts pin edges at the pin watch and arms nothing.
//
// Overflow flags are set only when the access in progress does not write them, so that a
// program write of TF0/TF1 in the same access wins. Read watches run the same updates but
// never let the register's stored value replace the counted one.
#include "timing/timer01.h"

#include <algorithm>

#include "core/clock.h"
#include "core/module_state.h"
#include "core/modules.h"
#include "core/power_modes.h"
#include "core/shared_hooks.h"
#include "core/sim_timer.h"
#include "core/subclock.h"
#include "ports/port_model.h"

namespace mavo {

// Index 0 is the INT level and index 1 the T level. The timer windows take the addresses of these
// entries for their two pin boxes.
uint8_t Timer0PinLevels[2] = {0, 0};
uint8_t Timer1PinLevels[2] = {0, 0};
bool T0PinOnP33 = false;
bool Timer1PinsOnPort4 = false;
bool DivideBy13Option = false;

// --- Lazy counting ------------------------------------------------------------------------

CountClock TimerClock(uint32_t divisor) {
    // Where DivisorsInClocks is set, the divisor is in oscillator clocks, so the host cycles are
    // first scaled by ClockDivider. With a ClockDivider of 4 and a divisor of 12, three cycles
    // make one count.
    return CountClock{DivisorsInClocks ? ClockDivider : 1u, divisor};
}

// `group`, `values` and `current` run in parallel, and a zero address ends the group. The changed
// entries are packed into a second list, so the written values no longer stand at their index in
// the group.
void WriteChangedSfrs(const SfrGroupEntry* group, const uint16_t* values, const uint16_t* current) {
    constexpr int kMax = 8;
    // One slot more than kMax leaves room for the terminator when all eight entries have changed.
    SfrGroupEntry changed[kMax + 1];
    uint16_t out[kMax];
    int n = 0;
    for (int i = 0; group[i].Address && n < kMax; ++i) {
        // Only bits under the entry's mask are compared. With the TF0 mask 20h, a new value of 20h
        // against a current 00h is a change, while a difference in TR0 would be ignored.
        if (((values[i] ^ current[i]) & group[i].Mask) == 0) continue;
        changed[n] = group[i];
        out[n++] = values[i];
    }
    if (!n) return;
    changed[n] = {0, 0};
    Services->WriteSFR(changed, out);
}

// --- Registers and pins -------------------------------------------------------------------

namespace {

constexpr uint32_t TCON = 0x88;
constexpr uint32_t TMOD = 0x89;
constexpr uint32_t TL0 = 0x8A;
constexpr uint32_t TL1 = 0x8B;
constexpr uint32_t TH0 = 0x8C;
constexpr uint32_t TH1 = 0x8D;
constexpr uint32_t P3SFS = 0x91;
constexpr uint32_t IE = 0xA8;
constexpr uint32_t IP = 0xB8;
constexpr uint32_t IPH = 0xB7;
constexpr uint32_t T2MOD = 0xC9;

constexpr uint8_t TF1 = 0x80, TR1 = 0x40, TF0 = 0x20, TR0 = 0x10;
constexpr uint8_t Int0Pin = 0x04, Int1Pin = 0x08, T1Pin = 0x20;

// Tells whether the access in progress concerns these bits of the register. The updates use it to
// let a byte or flag the program is writing win over the counted one.
bool Touches(uint32_t sfr, uint32_t mask) { return Services->IsCurrentAccess(SfrAddress(sfr), mask) != 0; }

uint8_t ReadPinByte(VtrHandle handle) {
    // Without a VTR the pins read high, which leaves a gate open and can never look like a falling
    // edge.
    if (!handle) return 0xFF;
    uint8_t value[8] = {0xFF};
    Services->ReadVTR(handle, value);
    return value[0];
}

// P3SFS of the uPSD33 connects a port 3 pin to its timer input while its bit is 1; an
// unconnected input never gates a timer on and makes no counter edges.
uint8_t ReadP3sfs(uint8_t* previous) {
    static const SfrGroupEntry group[] = {{SfrAddress(P3SFS), 0xFF}, {0, 0}};
    uint16_t prev[1], cur[1];
    // `prev` receives the register as it was before the access in progress and `cur` as it is now.
    // The caller needs both: the old value judges the elapsed span, the new one the span to come.
    Services->ReadSFR(group, prev, cur);
    *previous = uint8_t(prev[0]);
    return uint8_t(cur[0]);
}

// The PORT4 pin VTR of the 5111/5112, found at ModuleEvent::StartComplete.
LateVtr Port4Pins{"PORT4"};

}  // namespace

uint8_t Timer0PinMask() { return T0PinOnP33 ? 0x08 : 0x10; }

// On the PORT4 variant the handle is null from Start until the port has been attached at
// StartComplete, so callers have to test it.
VtrHandle Timer1PinVtr() { return Timer1PinsOnPort4 ? Port4Pins.Handle : Port3PinVtr[0].Handle; }
uint8_t Timer1Int1Mask() { return 0x08; }
uint8_t Timer1T1Mask() { return Timer1PinsOnPort4 ? 0x02 : 0x20; }

uint8_t Timer1Pins() {
    if (!Timer1PinsOnPort4) return ReadPinByte(Port3PinVtr[0].Handle);
    const uint8_t p4 = ReadPinByte(Port4Pins.Handle);
    // P4.1 moves up to bit 5 and P4.3 already stands at bit 3: a port value of 0Ah becomes 28h.
    // Timer1Update can then use Int1Pin and T1Pin on every variant.
    return uint8_t(((p4 & 0x02) << 4) | (p4 & 0x08));
}

// --- Timer 0 ------------------------------------------------------------------------------

namespace {

// What the two update routines remember between calls. The fields ending in High belong to the TH0
// routine of mode 3, which keeps its own time stamp because the two halves are updated at
// different moments.
struct Timer0State {
    uint64_t lastUpdate = 0;
    uint64_t lastUpdateHigh = 0;
    // Power down as it stood at the last update, hence during the whole span now being counted. On
    // entering power down the span before it is still counted, and only then does the flag change.
    uint8_t powerDownAtUpdate = 0;
    uint8_t powerDownAtUpdateHigh = 0;
    // The pins at the last update. They decide whether INT0 held the gate open during the elapsed
    // span.
    uint8_t storedPort3 = 0xFF;
    uint8_t storedT0Level = 0x10;
    // Shared by both routines. The registers an update writes are watched themselves, so without
    // this flag a write of TH0 would start either routine again in the middle of the other.
    bool busy = false;
    // The stored registers hold the count until the next write, pin change or event: the
    // part does not count time (stopped, gated off, counter mode, power down).
    bool exact = true;
    bool exactHigh = true;
};
Timer0State t0;

void Timer0Expired();
void Timer0HighExpired();
SimTimer Timer0Sim{Timer0Expired};
SimTimer Timer0HighSim{Timer0HighExpired};

// The order fixes the indices in the update: 0 TH0, 1 TL0, 2 TCON, 3 TMOD. The masks keep Timer
// 1's halves of TCON and TMOD out of it.
const SfrGroupEntry Timer0ReadGroup[] = {
    {SfrAddress(TH0), 0xFF}, {SfrAddress(TL0), 0xFF}, {SfrAddress(TCON), 0x30}, {SfrAddress(TMOD), 0x0F}, {0, 0}};
// The order must match the `out` and `now3` arrays of Timer0Update. Of TCON only TF0 is written
// back, so an update cannot disturb TR0.
const SfrGroupEntry Timer0WriteGroup[] = {
    {SfrAddress(TH0), 0xFF}, {SfrAddress(TL0), 0xFF}, {SfrAddress(TCON), TF0}, {0, 0}};
// TCON is read here for TR1 and TF1, the two Timer 1 bits that TH0 takes over in mode 3.
const SfrGroupEntry Timer0HighReadGroup[] = {
    {SfrAddress(TH0), 0xFF}, {SfrAddress(TCON), 0xC0}, {SfrAddress(TMOD), 0x03}, {0, 0}};
const SfrGroupEntry Timer0HighWriteGroup[] = {{SfrAddress(TH0), 0xFF}, {SfrAddress(TCON), TF1}, {0, 0}};

// `read`: the update runs for a read access, which writes no register.
void Timer0Update(bool read) {
    // Returning here leaves lastUpdate as it was, so the skipped span is not lost: the next update
    // that gets through counts it.
    if (PcaBusy || t0.busy) return;
    t0.busy = true;
    uint16_t prev[4], cur[4];
    Services->ReadSFR(Timer0ReadGroup, prev, cur);
    const uint8_t pins = ReadPinByte(Port3PinVtr[0].Handle);
    const uint64_t now = Services->CycleCount;
    const uint8_t t0Mask = Timer0PinMask();
    const bool upsd = DivisorsInClocks != 0;
    uint8_t sfsPrev = 0, sfsCur = 0;
    if (upsd) sfsCur = ReadP3sfs(&sfsPrev);

    // Counting starts from the values before the access, because those were in force while the
    // time passed.
    uint8_t th = uint8_t(prev[0]), tl = uint8_t(prev[1]);
    // The flag starts from the current register, so unless an overflow sets it, a program write of
    // TF0 stays as written.
    uint8_t tf = uint8_t(cur[2]) & TF0;
    const uint8_t tmodPrev = uint8_t(prev[3]), tmodCur = uint8_t(cur[3]);
    const uint32_t modePrev = tmodPrev & 3, modeCur = tmodCur & 3;

    // With GATE clear the gate is open. With it set, INT0 must have been high at the last update
    // and, on the uPSD33, connected to the timer as well.
    const bool gatePrev = !(tmodPrev & 0x08) || ((t0.storedPort3 & Int0Pin) && (!upsd || (sfsPrev & Int0Pin)));
    uint32_t overflows = 0;
    if ((prev[2] & TR0) && !t0.powerDownAtUpdate && gatePrev) {
        if (tmodPrev & 0x04) {
            // A falling edge is a level stored as high at the last update and low now. One update
            // counts one edge at most, so every change of the pin has to run the watch.
            const bool edge = t0.storedT0Level && !(pins & t0Mask);
            bool count;
            // Outside the uPSD33 a selected subclock replaces the pin, and edges are then ignored.
            // On the uPSD33 a subclock tick or an edge on the connected pin counts, and both
            // together still make one count.
            if (!upsd)
                count = Timer0SubClockSelect ? Timer0SubClockTick != 0 : edge;
            else
                count = (Timer0SubClockSelect && Timer0SubClockTick) || (edge && (sfsPrev & 0x10));
            if (count) overflows = AdvanceCount(modePrev, th, tl, 1);
        } else {
            // The span may be long enough for several wraps. In mode 1, FFFEh plus 5 counts leaves
            // 0003h and one overflow.
            overflows = AdvanceCount(modePrev, th, tl, ElapsedCounts(TimerClock(Timer0ClockDivisor), t0.lastUpdate, now));
        }
    }
    // In mode 3 TH0 belongs to UpdateTimer0High.
    if (modePrev == 3) th = uint8_t(cur[0]);

    if (overflows) {
        // A read of TF0 is itself an access to that bit, so Touches alone would hold the flag back
        // from the very read that asks for it. Hence the test of `read` first.
        if (read || !Touches(TCON, TF0)) tf = TF0;
        // The overflow count is set only while the hook runs and goes back to zero right after it.
        // As busy is still set, a call to either Timer 0 update from inside the hook returns at
        // once.
        Timer0OverflowCount = overflows;
        if (PcaTimerOverflowHook) PcaTimerOverflowHook();
        Timer0OverflowCount = 0;
    }

    // These stamps may change only now, after the span has been counted with the old ones. The
    // arming below already relies on the new power-down state.
    t0.lastUpdate = now;
    t0.powerDownAtUpdate = PowerDownActive;
    t0.storedT0Level = pins & t0Mask;
    if (!read) {
        // The two bytes are tested separately: a write of TL0 replaces the low byte while TH0
        // keeps its counted value.
        if (Touches(TH0, 0xFF)) th = uint8_t(cur[0]);
        if (Touches(TL0, 0xFF)) tl = uint8_t(cur[1]);
    }

    // The same gate rule as above, now with the present pins and registers, because it decides
    // about the span to come.
    const bool gateCur = !(tmodCur & 0x08) || ((pins & Int0Pin) && (!upsd || (sfsCur & Int0Pin)));
    Timer0Sim.Delay = SimTimerStopped;
    // In mode 1 with TH0:TL0 at FFF0h, 16 counts are left, and CountsDelay turns them into host
    // cycles.
    if ((cur[2] & TR0) && !t0.powerDownAtUpdate && gateCur && !(tmodCur & 0x04))
        Timer0Sim.Delay = CountsDelay(TimerClock(Timer0ClockDivisor), now, CountsToOverflow(modeCur, th, tl));

    const uint16_t out[3] = {th, tl, tf};
    // The comparison is with the current registers, not the ones counting started from. A byte the
    // program has just written is therefore equal here and is not written a second time.
    const uint16_t now3[3] = {cur[0], cur[1], uint16_t(cur[2] & TF0)};
    WriteChangedSfrs(Timer0WriteGroup, out, now3);
    t0.storedPort3 = pins;
    // No armed overflow means that time does not move this count, so later register accesses can
    // skip the update.
    t0.exact = Timer0Sim.Delay == SimTimerStopped;
    ArmSimTimer(&Timer0Sim);
    t0.busy = false;
}

// TH0 in mode 3 has neither a gate nor a counter input: TR1, power down and the mode alone decide
// whether it counts. Timer 0's clock divisor applies to it too.
void Timer0HighUpdate(bool read) {
    if (t0.busy) return;
    t0.busy = true;
    uint16_t prev[3], cur[3];
    Services->ReadSFR(Timer0HighReadGroup, prev, cur);
    const uint64_t now = Services->CycleCount;
    const uint32_t modePrev = prev[2] & 3, modeCur = cur[2] & 3;
    uint8_t th = uint8_t(prev[0]);
    uint8_t tf = uint8_t(cur[1]) & TF1;

    if ((prev[1] & TR1) && !t0.powerDownAtUpdateHigh && modePrev == 3) {
        // The sum is kept in 64 bits so that the wrap stays visible: F0h plus 20h counts is 110h,
        // which leaves 10h in TH0 and sets TF1. Several wraps in one span still set the flag once.
        const uint64_t sum = th + ElapsedCounts(TimerClock(Timer0ClockDivisor), t0.lastUpdateHigh, now);
        th = uint8_t(sum);
        if (sum > 0xFF && (read || !Touches(TCON, TF1))) tf = TF1;
    }
    t0.lastUpdateHigh = now;
    t0.powerDownAtUpdateHigh = PowerDownActive;
    if (!read && Touches(TH0, 0xFF)) th = uint8_t(cur[0]);

    Timer0HighSim.Delay = SimTimerStopped;
    // The distance to the wrap of an 8-bit count: TH0 at F0h leaves 16 counts.
    if ((cur[1] & TR1) && !t0.powerDownAtUpdateHigh && modeCur == 3)
        Timer0HighSim.Delay = CountsDelay(TimerClock(Timer0ClockDivisor), now, 0x100 - th);
    // Leaving mode 3 keeps the count TH0 reached in it.
    if (modeCur == 3 || modePrev == 3) {
        // Nothing is written when neither the old nor the new mode is 3, since TH0 then belongs to
        // Timer0Update and TF1 to Timer 1.
        const uint16_t out[2] = {th, tf};
        const uint16_t now2[2] = {cur[0], uint16_t(cur[1] & TF1)};
        WriteChangedSfrs(Timer0HighWriteGroup, out, now2);
    }
    t0.exactHigh = Timer0HighSim.Delay == SimTimerStopped;
    ArmSimTimer(&Timer0HighSim);
    // busy has to be cleared before the call below, which would otherwise return without re-arming
    // anything.
    t0.busy = false;
    // UpdateTimer0 ran before this one and armed from the TH0 of mode 3: re-arm from the kept count.
    if (modePrev == 3 && modeCur != 3) Timer0Update(false);
}

void Timer0Expired() { Timer0Update(false); }
void Timer0HighExpired() { Timer0HighUpdate(false); }
// TH0/TL0 accesses and TF0 reads while the stored registers are exact change nothing (on the
// uPSD33 the unwatched P3SFS may have opened a gate, so it always updates).
bool Timer0Exact() { return t0.exact && !DivisorsInClocks; }
// `read` only tells the update that the access brings no new value. The counted registers are
// stored either way, so that the program reads the count as of this cycle.
void Timer0RegisterRead() {
    if (!Timer0Exact()) Timer0Update(true);
}
void Timer0RegisterWrite() {
    if (!Timer0Exact()) Timer0Update(false);
}
// The exact flag alone is enough here, even on the uPSD33, because no pin or P3SFS bit gates TH0
// in mode 3.
void Timer0HighRegisterRead() {
    if (!t0.exactHigh) Timer0HighUpdate(true);
}
void Timer0HighRegisterWrite() {
    if (!t0.exactHigh) Timer0HighUpdate(false);
}

void Timer0Reset() {
    t0.powerDownAtUpdate = 0;
    CancelSimTimer(&Timer0Sim);
    CancelSimTimer(&Timer0HighSim);
}

// A clock change updates twice: the first call closes the span counted so far, the second arms
// again under the new clock. The TL0 part goes first, as the re-arm at the end of Timer0HighUpdate
// expects.
int Timer0Event(int code) {
    switch (code) {
    case ModuleEvent::Start:
        // A subclock tick reaches the timer through this hook. Timer0Update then finds
        // Timer0SubClockTick and counts it in counter mode.
        Timer0SubClockHook = UpdateTimer0;
        T0PinOnP33 = false;
        break;
    case ModuleEvent::ClockChanging:
    case ModuleEvent::ClockChanged:
    case ModuleEvent::PowerDownEntered:
    case ModuleEvent::PowerDownLeft:
        UpdateTimer0();
        UpdateTimer0High();
        break;
    default: break;
    }
    return 1;
}

// The common handler has to run first, since at Start it clears the flag that is set here.
int Timer0Event5111(int code) {
    Timer0Event(code);
    if (code == ModuleEvent::Start) T0PinOnP33 = true;
    return 1;
}

// The masks cover only Timer 0's bits of TCON and TMOD, so resetting this module leaves Timer 1's
// bits alone.
const SfrGroupEntry Timer0ResetGroup[] = {
    {SfrAddress(TCON), 0x30}, {SfrAddress(TL0), 0xFF}, {SfrAddress(TH0), 0xFF}, {SfrAddress(TMOD), 0x0F}, {0, 0}};
// With TR0 at zero, the update run by the next start counts nothing for the time since reset, even
// though lastUpdate still holds an old stamp.
uint16_t Timer0ResetValues[4] = {0, 0, 0, 0};
ResetRecord Timer0ResetRecord = {Timer0ResetGroup, Timer0ResetValues, Timer0Reset};

// The pin watch covers INT0 and the pin the variant uses as T0.
WatchRecord Timer0Watches[] = {
    SfrWatch(Timer0RegisterRead, TH0, WatchAccess::Read),
    SfrWatch(Timer0RegisterWrite, TH0, WatchAccess::Write),
    SfrWatch(Timer0RegisterRead, TL0, WatchAccess::Read),
    SfrWatch(Timer0RegisterWrite, TL0, WatchAccess::Write),
    SfrWatch(UpdateTimer0, TCON, WatchAccess::Write, TR0),
    SfrWatch(Timer0RegisterRead, TCON, WatchAccess::Read, TF0),
    SfrWatch(UpdateTimer0, TMOD, WatchAccess::Write, 0x0F),
    VtrWatch(UpdateTimer0, Port3PinVtr[0], WatchAccess::Write, Int0Pin | 0x10),
    SfrWatch(Timer0HighRegisterRead, TH0, WatchAccess::Read),
    SfrWatch(Timer0HighRegisterWrite, TH0, WatchAccess::Write),
    SfrWatch(UpdateTimer0High, TCON, WatchAccess::Write, TR1),
    SfrWatch(Timer0HighRegisterRead, TCON, WatchAccess::Read, TF1),
    SfrWatch(UpdateTimer0High, TMOD, WatchAccess::Write, 0x03),
    WatchListEnd(),
};
// Differs from the list above only in the pin mask, where bit 3 of port 3 takes the place of bit
// 4. In both lists UpdateTimer0 stands before UpdateTimer0High for TMOD, the order that leaving
// mode 3 depends on.
WatchRecord Timer0Watches5111[] = {
    SfrWatch(Timer0RegisterRead, TH0, WatchAccess::Read),
    SfrWatch(Timer0RegisterWrite, TH0, WatchAccess::Write),
    SfrWatch(Timer0RegisterRead, TL0, WatchAccess::Read),
    SfrWatch(Timer0RegisterWrite, TL0, WatchAccess::Write),
    SfrWatch(UpdateTimer0, TCON, WatchAccess::Write, TR0),
    SfrWatch(Timer0RegisterRead, TCON, WatchAccess::Read, TF0),
    SfrWatch(UpdateTimer0, TMOD, WatchAccess::Write, 0x0F),
    VtrWatch(UpdateTimer0, Port3PinVtr[0], WatchAccess::Write, Int0Pin | 0x08),
    SfrWatch(Timer0HighRegisterRead, TH0, WatchAccess::Read),
    SfrWatch(Timer0HighRegisterWrite, TH0, WatchAccess::Write),
    SfrWatch(UpdateTimer0High, TCON, WatchAccess::Write, TR1),
    SfrWatch(Timer0HighRegisterRead, TCON, WatchAccess::Read, TF1),
    SfrWatch(UpdateTimer0High, TMOD, WatchAccess::Write, 0x03),
    WatchListEnd(),
};

// TF1 is missing here although TH0 sets it in mode 3: that interrupt is raised through Timer 1's
// source and its vector. The entry with EndOfSources closes the list.
InterruptSource Timer0Sources[] = {
    {nullptr, 0, 0x000B, "Timer 0", {0, 0, 0, nullptr}, {SfrAddress(TCON), TF0, 0, "TF0"}, {SfrAddress(IE), 0x02, 0, "ET0"},
     {SfrAddress(IP), 0x02, 0, "Pri"}, {SfrAddress(IPH), 0x02}, 20, 1, 0, {}},
    {nullptr, 0, EndOfSources, nullptr, {}, {}, {}, {}, {}, 0, 0, 0, {}},
};

SfrDefinition Timer0Symbols[] = {
    SfrSymbol("TCON", TCON), SfrSymbol("TMOD", TMOD), SfrSymbol("TL0", TL0), SfrSymbol("TH0", TH0),
    BitSymbol("TF0", TCON, 5), BitSymbol("TR0", TCON, 4), BitSymbol("ET0", IE, 1), BitSymbol("PT0", IP, 1),
    SymbolListEnd(),
};

}  // namespace

void UpdateTimer0() { Timer0Update(false); }
void UpdateTimer0High() { Timer0HighUpdate(false); }

PeripheralModule Timer0Module = {Timer0Event, &Timer0ResetRecord, Timer0Watches, nullptr,
                                 Timer0Sources, Timer0Windows, Timer0Symbols, 0};
// The variant replaces the event handler and the watch list and shares all the rest, including the
// reset record and the windows.
PeripheralModule Timer0Module5111 = {Timer0Event5111, &Timer0ResetRecord, Timer0Watches5111, nullptr,
                                     Timer0Sources, Timer0Windows, Timer0Symbols, 0};

// --- Timer 1 ------------------------------------------------------------------------------

namespace {

// The counterpart of Timer0State. The stored pins are in port 3 layout whichever port they come
// from, so bit 5 is T1 and bit 3 is INT1.
struct Timer1State {
    uint64_t lastUpdate = 0;
    uint8_t powerDownAtUpdate = 0;
    uint8_t storedPins = 0xFF;
    uint8_t storedT1Level = T1Pin;
    bool busy = false;
    bool exact = true;  // as Timer 0's
};
Timer1State t1;

void Timer1Expired();
SimTimer Timer1Sim{Timer1Expired};

// Indices in the update: 0 TH1, 1 TL1, 2 TCON, 3 TMOD, 4 T2MOD, 5 IE. The TMOD mask F3h includes
// Timer 0's mode bits, because Timer 0 in mode 3 changes how Timer 1 runs.
const SfrGroupEntry Timer1ReadGroup[] = {{SfrAddress(TH1), 0xFF},  {SfrAddress(TL1), 0xFF},
                                         {SfrAddress(TCON), 0xC0}, {SfrAddress(TMOD), 0xF3},
                                         {SfrAddress(T2MOD), 0x10}, {SfrAddress(IE), 0x08},
                                         {0, 0}};
const SfrGroupEntry Timer1WriteGroup[] = {
    {SfrAddress(TH1), 0xFF}, {SfrAddress(TL1), 0xFF}, {SfrAddress(TCON), TF1}, {0, 0}};

// Oscillator clocks divided by 13 (T2MOD bit 4 of the 390/400).
CountClock DivideBy13Clock() { return CountClock{ClockDivider, 13}; }

// Follows the same steps as Timer0Update: count with the old state, signal overflows, take over
// written bytes, arm, write back. The differences lie in the run condition, the divide-by-13
// source and the late arming.
void Timer1Update(bool read) {
    if (PcaBusy || t1.busy) return;
    t1.busy = true;
    uint16_t prev[6], cur[6];
    Services->ReadSFR(Timer1ReadGroup, prev, cur);
    const uint8_t pins = Timer1Pins();
    const uint64_t now = Services->CycleCount;
    const bool upsd = DivisorsInClocks != 0;
    uint8_t sfsPrev = 0, sfsCur = 0;
    if (upsd) sfsCur = ReadP3sfs(&sfsPrev);

    uint8_t th = uint8_t(prev[0]), tl = uint8_t(prev[1]);
    uint8_t tf = uint8_t(cur[2]) & TF1;
    const uint8_t tmodPrev = uint8_t(prev[3]), tmodCur = uint8_t(cur[3]);
    // Timer 1's mode sits in bits 4 and 5: TMOD 21h means mode 2 here and mode 1 for Timer 0.
    const uint32_t modePrev = (tmodPrev >> 4) & 3, modeCur = (tmodCur >> 4) & 3;
    // Timer 0 in mode 3 takes TR1 and TF1; Timer 1 then runs without TR1.
    const bool t0SplitPrev = (tmodPrev & 3) == 3, t0SplitCur = (tmodCur & 3) == 3;
    // Mode 3 stops Timer 1 whatever TR1 says, so AdvanceCount is never called for it in that mode.
    const bool runPrev = ((prev[2] & TR1) || t0SplitPrev) && modePrev != 3;
    const bool runCur = ((cur[2] & TR1) || t0SplitCur) && modeCur != 3;
    const bool divide13Prev = DivideBy13Option && (prev[4] & 0x10);
    const bool divide13Cur = DivideBy13Option && (cur[4] & 0x10);

    const bool gatePrev = !(tmodPrev & 0x80) || ((t1.storedPins & Int1Pin) && (!upsd || (sfsPrev & Int1Pin)));
    uint32_t overflows = 0;
    if (runPrev && !t1.powerDownAtUpdate && gatePrev) {
        if (tmodPrev & 0x40) {
            // The divide-by-13 source counts elapsed time, so it needs no pin edge. It applies
            // only in counter mode; with the counter bit clear the T2MOD bit has no effect.
            if (divide13Prev)
                overflows = AdvanceCount(modePrev, th, tl, ElapsedCounts(DivideBy13Clock(), t1.lastUpdate, now));
            else if (t1.storedT1Level && !(pins & T1Pin) && (!upsd || (sfsPrev & T1Pin)))
                overflows = AdvanceCount(modePrev, th, tl, 1);
        } else {
            overflows = AdvanceCount(modePrev, th, tl, ElapsedCounts(TimerClock(Timer1ClockDivisor), t1.lastUpdate, now));
        }
    }

    // While Timer 0 is in mode 3 a wrap of Timer 1 still shows in TH1:TL1 but sets no flag and
    // runs no hook, since TF1 then reports TH0.
    if (overflows && !t0SplitCur) {
        if (read || !Touches(TCON, TF1)) tf = TF1;
        Timer1OverflowCount = overflows;
        if (PcaTimerOverflowHook) PcaTimerOverflowHook();
        Timer1OverflowCount = 0;
    }

    t1.lastUpdate = now;
    t1.storedT1Level = pins & T1Pin;
    t1.powerDownAtUpdate = PowerDownActive;
    if (!read) {
        if (Touches(TH1, 0xFF)) th = uint8_t(cur[0]);
        if (Touches(TL1, 0xFF)) tl = uint8_t(cur[1]);
    }

    // With ET1 clear (a baud-rate timer overflows every few cycles) or Timer 0 in mode 3 no
    // overflow needs its cycle: the timer is brought up to date by its register accesses and
    // armed far later. Setting ET1 runs the IE watch, which re-arms at the true overflow.
    const bool gateCur = !(tmodCur & 0x80) || ((pins & Int1Pin) && (!upsd || (sfsCur & Int1Pin)));
    uint32_t delay = SimTimerStopped;
    if (runCur && !t1.powerDownAtUpdate && gateCur) {
        const uint32_t left = CountsToOverflow(modeCur, th, tl);
        if (!(tmodCur & 0x40))
            delay = CountsDelay(TimerClock(Timer1ClockDivisor), now, left);
        else if (divide13Cur)
            delay = CountsDelay(DivideBy13Clock(), now, left);
        const bool late = t0SplitCur || !(cur[5] & 0x08);
        // The sum is made in 64 bits so that it cannot wrap, and is capped one below
        // SimTimerStopped so that a late timer is not taken for a stopped one. A true delay of 256
        // becomes 1000100h.
        if (delay != SimTimerStopped && late)
            delay = uint32_t(std::min<uint64_t>(uint64_t(delay) + 0x1000000, SimTimerStopped - 1));
    }
    Timer1Sim.Delay = delay;

    const uint16_t out[3] = {th, tl, tf};
    const uint16_t now3[3] = {cur[0], cur[1], uint16_t(cur[2] & TF1)};
    WriteChangedSfrs(Timer1WriteGroup, out, now3);
    t1.storedPins = pins;
    // A timer armed late does not count as exact, so reads of TH1, TL1 and TF1 still bring it up
    // to date.
    t1.exact = delay == SimTimerStopped;
    ArmSimTimer(&Timer1Sim);
    t1.busy = false;
}

void Timer1Expired() { Timer1Update(false); }
bool Timer1Exact() { return t1.exact && !DivisorsInClocks; }
void Timer1RegisterRead() {
    if (!Timer1Exact()) Timer1Update(true);
}
void Timer1RegisterWrite() {
    if (!Timer1Exact()) Timer1Update(false);
}

void Timer1Reset() {
    t1.powerDownAtUpdate = 0;
    CancelSimTimer(&Timer1Sim);
}

// Start clears both variant flags. The variant handlers call this first and then set their own, so
// nothing stays behind from a device chosen earlier.
int Timer1Event(int code) {
    switch (code) {
    case ModuleEvent::Start:
        Timer1PinsOnPort4 = false;
        DivideBy13Option = false;
        break;
    case ModuleEvent::ClockChanging:
    case ModuleEvent::ClockChanged:
    case ModuleEvent::PowerDownEntered:
    case ModuleEvent::PowerDownLeft:
        UpdateTimer1();
        break;
    default: break;
    }
    return 1;
}

int Timer1Event5111(int code) {
    Timer1Event(code);
    if (code == ModuleEvent::Start) {
        Timer1PinsOnPort4 = true;
        // Dropping the old handle makes StartComplete attach the port again. Until then Timer1Pins
        // reads FFh from the null handle and reports INT1 and T1 high.
        Port4Pins.Handle = nullptr;
    } else if (code == ModuleEvent::StartComplete && !Port4Pins.Handle) {
        // The mask 0Ah is P4.1 and P4.3, the two pins Timer 1 uses. The handle test above keeps
        // the port from being attached twice in one start.
        AttachLateVtr(Port4Pins, UpdateTimer1, 0x0A);
    }
    return 1;
}

// The 390/400 record holds the count in power down like the others.
int Timer1Event390(int code) {
    Timer1Event(code);
    if (code == ModuleEvent::Start) DivideBy13Option = true;
    return 1;
}

const SfrGroupEntry Timer1ResetGroup[] = {
    {SfrAddress(TCON), 0xC0}, {SfrAddress(TL1), 0xFF}, {SfrAddress(TH1), 0xFF}, {SfrAddress(TMOD), 0xF0}, {0, 0}};
uint16_t Timer1ResetValues[4] = {0, 0, 0, 0};
ResetRecord Timer1ResetRecord = {Timer1ResetGroup, Timer1ResetValues, Timer1Reset};

// The TMOD watch also covers Timer 0's mode bits, since entering or leaving its mode 3 starts or
// stops Timer 1 without any change of TR1.
WatchRecord Timer1Watches[] = {
    SfrWatch(Timer1RegisterRead, TH1, WatchAccess::Read),
    SfrWatch(Timer1RegisterWrite, TH1, WatchAccess::Write),
    SfrWatch(Timer1RegisterRead, TL1, WatchAccess::Read),
    SfrWatch(Timer1RegisterWrite, TL1, WatchAccess::Write),
    SfrWatch(UpdateTimer1, TCON, WatchAccess::Write, TR1),
    SfrWatch(Timer1RegisterRead, TCON, WatchAccess::Read, TF1),
    SfrWatch(UpdateTimer1, TMOD, WatchAccess::Write, 0xF3),
    SfrWatch(UpdateTimer1, IE, WatchAccess::Write, 0x08),
    VtrWatch(UpdateTimer1, Port3PinVtr[0], WatchAccess::Write, Int1Pin | T1Pin),
    WatchListEnd(),
};
// PORT4 is watched from ModuleEvent::StartComplete, once the port exists.
WatchRecord Timer1Watches5111[] = {
    SfrWatch(Timer1RegisterRead, TH1, WatchAccess::Read),
    SfrWatch(Timer1RegisterWrite, TH1, WatchAccess::Write),
    SfrWatch(Timer1RegisterRead, TL1, WatchAccess::Read),
    SfrWatch(Timer1RegisterWrite, TL1, WatchAccess::Write),
    SfrWatch(UpdateTimer1, TCON, WatchAccess::Write, TR1),
    SfrWatch(Timer1RegisterRead, TCON, WatchAccess::Read, TF1),
    SfrWatch(UpdateTimer1, TMOD, WatchAccess::Write, 0xF3),
    SfrWatch(UpdateTimer1, IE, WatchAccess::Write, 0x08),
    WatchListEnd(),
};
// The extra T2MOD watch closes the span at the moment bit 4 changes, so that each part is counted
// at its own rate.
WatchRecord Timer1Watches390[] = {
    SfrWatch(Timer1RegisterRead, TH1, WatchAccess::Read),
    SfrWatch(Timer1RegisterWrite, TH1, WatchAccess::Write),
    SfrWatch(Timer1RegisterRead, TL1, WatchAccess::Read),
    SfrWatch(Timer1RegisterWrite, TL1, WatchAccess::Write),
    SfrWatch(UpdateTimer1, TCON, WatchAccess::Write, TR1),
    SfrWatch(Timer1RegisterRead, TCON, WatchAccess::Read, TF1),
    SfrWatch(UpdateTimer1, TMOD, WatchAccess::Write, 0xF3),
    SfrWatch(UpdateTimer1, IE, WatchAccess::Write, 0x08),
    SfrWatch(UpdateTimer1, T2MOD, WatchAccess::Write, 0x10),
    VtrWatch(UpdateTimer1, Port3PinVtr[0], WatchAccess::Write, Int1Pin | T1Pin),
    WatchListEnd(),
};

InterruptSource Timer1Sources[] = {
    {nullptr, 0, 0x001B, "Timer 1", {0, 0, 0, nullptr}, {SfrAddress(TCON), TF1, 0, "TF1"}, {SfrAddress(IE), 0x08, 0, "ET1"},
     {SfrAddress(IP), 0x08, 0, "Pri"}, {SfrAddress(IPH), 0x08}, 14, 1, 0, {}},
    {nullptr, 0, EndOfSources, nullptr, {}, {}, {}, {}, {}, 0, 0, 0, {}},
};

// TCON and TMOD are not repeated here, as Timer 0's list already defines them.
SfrDefinition Timer1Symbols[] = {
    SfrSymbol("TL1", TL1), SfrSymbol("TH1", TH1), BitSymbol("TF1", TCON, 7), BitSymbol("TR1", TCON, 6),
    BitSymbol("ET1", IE, 3), BitSymbol("PT1", IP, 3), SymbolListEnd(),
};

}  // namespace

void UpdateTimer1() { Timer1Update(false); }

PeripheralModule Timer1Module = {Timer1Event, &Timer1ResetRecord, Timer1Watches, nullptr,
                                 Timer1Sources, Timer1Windows, Timer1Symbols, 0};
PeripheralModule Timer1Module5111 = {Timer1Event5111, &Timer1ResetRecord, Timer1Watches5111, nullptr,
                                     Timer1Sources, Timer1Windows, Timer1Symbols, 0};
PeripheralModule Timer1Module390 = {Timer1Event390, &Timer1ResetRecord, Timer1Watches390, nullptr,
                                    Timer1Sources, Timer1Windows, Timer1Symbols, 0};

}  // namespace mavo
