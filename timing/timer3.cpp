// Timer/Counter 3 of the 400, on the lazy counting of timer01.h with D = Timer3ClockDivisor
// (machine cycles, no oscillator-clock divisors, no power-down hold, no PCA hook).
#include "timing/timer3.h"

#include "core/clock.h"
#include "core/module_state.h"
#include "core/modules.h"
#include "core/sim_timer.h"
#include "ports/port_model.h"
#include "timing/timer01.h"

namespace mavo {
namespace {

constexpr uint32_t TL3 = 0xFB;
constexpr uint32_t TH3 = 0xFC;
constexpr uint32_t T3CM = 0xFD;
constexpr uint32_t EIE = 0xE8;
constexpr uint32_t EIP = 0xF8;

constexpr uint8_t TF3 = 0x80, TR3 = 0x40, Gate = 0x08, CounterMode = 0x04;
constexpr uint8_t Int3Pin = 0x20;  // P1.5
constexpr uint8_t T3Pin = 0x04;    // P5.2

struct Timer3State {
    uint64_t lastUpdate = 0;
    uint8_t storedPort1 = 0xFF;
    uint8_t storedT3Level = T3Pin;
    bool busy = false;
    // The stored registers hold the count until the next write or pin change.
    bool exact = true;
};
Timer3State t3;

void Timer3Expired();
SimTimer Timer3Sim{Timer3Expired};

// Found at ModuleEvent::StartComplete; the watch on it is set then.
LateVtr Port5Pins{"PORT5"};

const SfrGroupEntry Timer3ReadGroup[] = {
    {SfrAddress(TH3), 0xFF}, {SfrAddress(TL3), 0xFF}, {SfrAddress(T3CM), 0xFF}, {0, 0}};
const SfrGroupEntry Timer3WriteGroup[] = {
    {SfrAddress(TH3), 0xFF}, {SfrAddress(TL3), 0xFF}, {SfrAddress(T3CM), TF3}, {0, 0}};

uint8_t ReadPins(VtrHandle handle) {
    if (!handle) return 0xFF;
    uint8_t value[8] = {0xFF};
    Services->ReadVTR(handle, value);
    return value[0];
}

bool Touches(uint32_t sfr, uint32_t mask) { return Services->IsCurrentAccess(SfrAddress(sfr), mask) != 0; }

CountClock Timer3Clock() { return CountClock{1, Timer3ClockDivisor}; }

// `read`: the update runs for a read access, which writes no register.
void Timer3Update(bool read) {
    if (t3.busy) return;
    t3.busy = true;
    uint16_t prev[3], cur[3];
    Services->ReadSFR(Timer3ReadGroup, prev, cur);
    const uint8_t p1 = ReadPins(Port1PinVtr[0].Handle);
    const uint8_t p5 = ReadPins(Port5Pins.Handle);
    const uint64_t now = Services->CycleCount;

    uint8_t th = uint8_t(prev[0]), tl = uint8_t(prev[1]);
    uint8_t tf = uint8_t(cur[2]) & TF3;
    const uint8_t cmPrev = uint8_t(prev[2]), cmCur = uint8_t(cur[2]);
    const uint32_t modePrev = cmPrev & 3, modeCur = cmCur & 3;

    uint32_t overflows = 0;
    if (modePrev != 3 && (cmPrev & TR3) && (!(cmPrev & Gate) || (t3.storedPort1 & Int3Pin))) {
        if (cmPrev & CounterMode) {
            if (t3.storedT3Level && !(p5 & T3Pin)) overflows = AdvanceCount(modePrev, th, tl, 1);
        } else {
            overflows = AdvanceCount(modePrev, th, tl, ElapsedCounts(Timer3Clock(), t3.lastUpdate, now));
        }
    }
    if (overflows && (read || !Touches(T3CM, TF3))) tf = TF3;

    t3.lastUpdate = now;
    t3.storedT3Level = p5 & T3Pin;
    t3.storedPort1 = p1;
    if (!read) {
        if (Touches(TH3, 0xFF)) th = uint8_t(cur[0]);
        if (Touches(TL3, 0xFF)) tl = uint8_t(cur[1]);
    }

    // Mode 3 holds the count; its SimTimer still runs out every 100h - TL3 counts.
    Timer3Sim.Delay = SimTimerStopped;
    if ((cmCur & TR3) && (!(cmCur & Gate) || (p1 & Int3Pin)) && !(cmCur & CounterMode))
        Timer3Sim.Delay = CountsDelay(Timer3Clock(), now, CountsToOverflow(modeCur, th, tl));

    t3.exact = Timer3Sim.Delay == SimTimerStopped || modeCur == 3;
    ArmSimTimer(&Timer3Sim);
    const uint16_t out[3] = {th, tl, tf};
    const uint16_t now3[3] = {cur[0], cur[1], uint16_t(cur[2] & TF3)};
    WriteChangedSfrs(Timer3WriteGroup, out, now3);
    t3.busy = false;
}

void Timer3Expired() { Timer3Update(false); }
void Timer3RegisterRead() {
    if (!t3.exact) Timer3Update(true);
}
void Timer3RegisterWrite() {
    if (!t3.exact) Timer3Update(false);
}

void Timer3Reset() { CancelSimTimer(&Timer3Sim); }

int Timer3Event(int code) {
    switch (code) {
    case ModuleEvent::Start: Port5Pins.Handle = nullptr; break;
    case ModuleEvent::StartComplete:
        if (!Port5Pins.Handle) {
            AttachLateVtr(Port5Pins, UpdateTimer3, T3Pin);
        }
        break;
    case ModuleEvent::ClockChanging:
    case ModuleEvent::ClockChanged: UpdateTimer3(); break;
    default: break;
    }
    return 1;
}

const SfrGroupEntry Timer3ResetGroup[] = {
    {SfrAddress(T3CM), 0xFF}, {SfrAddress(TL3), 0xFF}, {SfrAddress(TH3), 0xFF}, {0, 0}};
uint16_t Timer3ResetValues[3] = {0, 0, 0};
ResetRecord Timer3ResetRecord = {Timer3ResetGroup, Timer3ResetValues, Timer3Reset};

// PORT5 (T3) is watched from ModuleEvent::StartComplete.
WatchRecord Timer3Watches[] = {
    SfrWatch(Timer3RegisterRead, TH3, WatchAccess::Read),
    SfrWatch(Timer3RegisterWrite, TH3, WatchAccess::Write),
    SfrWatch(Timer3RegisterRead, TL3, WatchAccess::Read),
    SfrWatch(Timer3RegisterWrite, TL3, WatchAccess::Write),
    SfrWatch(UpdateTimer3, T3CM, WatchAccess::Write, 0x4F),
    VtrWatch(UpdateTimer3, Port1PinVtr[0], WatchAccess::Write, Int3Pin),
    WatchListEnd(),
};

InterruptSource Timer3Sources[] = {
    {nullptr, 0, 0x004B, "Timer 3", {0, 0, 0, nullptr}, {SfrAddress(T3CM), TF3, 0, "TF3"}, {SfrAddress(EIE), 0x02, 0, "ET3"},
     {SfrAddress(EIP), 0x02, 0, "PT3"}, {0, 0}, 6, 0, 0, {}},
    {nullptr, 0, EndOfSources, nullptr, {}, {}, {}, {}, {}, 0, 0, 0, {}},
};

SfrDefinition Timer3Symbols[] = {
    SfrSymbol("T3CM", T3CM), SfrSymbol("TL3", TL3), SfrSymbol("TH3", TH3),
    BitSymbol("ET3", EIE, 1), BitSymbol("PT3", EIP, 1), SymbolListEnd(),
};

}  // namespace

void UpdateTimer3() { Timer3Update(false); }
VtrHandle Timer3Port5Vtr() { return Port5Pins.Handle; }

PeripheralModule Timer3Module = {Timer3Event, &Timer3ResetRecord, Timer3Watches, nullptr,
                                 Timer3Sources, Timer3Windows, Timer3Symbols, 0};

}  // namespace mavo
