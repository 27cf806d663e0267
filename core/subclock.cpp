/*
 * Converts elapsed CPU states into cycles of a second oscillator and gives Timer 0 a count when
 * 128 of them are reached. Update first settles the time since its last run, using the period and
 * power-down state kept from then, and afterwards keeps the new settings and arms a one-shot timer
 * for the next count. Register writes, oscillator writes and clock events also call Update, so a
 * change splits the interval. Both modules share this state; their Start event selects the
 * variant.
 */
#include "core/subclock.h"

#include <cmath>

#include "core/clock.h"
#include "core/cores.h"
#include "core/cores_common.h"
#include "core/module_state.h"
#include "core/modules.h"
#include "core/power_modes.h"
#include "core/sim_timer.h"

namespace mavo {

void (*Timer0SubClockHook)() = nullptr;
int32_t Timer0SubClockTick = 0;
int32_t Timer0SubClockSelect = 0;

namespace {

constexpr uint32_t Osccon = 0x86;
constexpr uint8_t Sclkt0 = 0x04;
constexpr int TicksPerCount = 128;

struct SubClockVariant {
    VtrRecord* Oscillator;
    uint8_t EnableBit;
};
const SubClockVariant Ic2Variant = {&Ic2ClockVtrs[1], 0x02};     // XTAL_B, OscBEn
const SubClockVariant Osc3Variant = {&Osc3ClockVtrs[0], 0x01};   // XTAL_A, OscAEn
const SubClockVariant* variant = &Ic2Variant;

double phase = 0.0;       // seconds of the sub-oscillator not yet counted
uint32_t ticks = 0;       // sub-oscillator cycles towards the next count (0..127)
// CycleCount up to which time has been settled into phase and ticks.
uint64_t lastCycle = 0;
double period = 0.0;      // 1 / frequency; 0 while the oscillator stands still
uint8_t stopped = 0;      // PowerDownActive at the last update

void Update();
SimTimer timer = {Update};

void Update() {
    SfrValue osccon = ReadSfr(Osccon);
    uint32_t frequency = ReadVtr32(variant->Oscillator->Handle);
    uint32_t clock = CycleRateHz();
    uint64_t now = Services ? Services->CycleCount : 0;

    // The interval that just ended is judged by the previous OSCCON value and the kept stopped and
    // period; the current values apply from here on.
    if (!ResetInProgress && !stopped && (osccon.Previous & variant->EnableBit) && clock &&
        period > 0.0) {
        // The part of a cycle left over after the division stays in phase for the next update.
        phase += double(now - lastCycle) / clock;
        double n = std::floor(phase / period);
        phase -= n * period;
        uint64_t total = ticks + uint64_t(n);
        if (total >= TicksPerCount) {
            ticks = uint32_t(total % TicksPerCount);
            if ((osccon.Previous & Sclkt0) && Timer0SubClockHook) {
                Timer0SubClockTick = 1;
                Timer0SubClockHook();
                Timer0SubClockTick = 0;
            }
        } else {
            ticks = uint32_t(total);
        }
    }

    lastCycle = now;
    Timer0SubClockSelect = (osccon.Current & Sclkt0) ? 1 : 0;
    stopped = PowerDownActive;
    // Period 0 makes the next update skip the settling, which also keeps it from dividing by zero.
    period = frequency ? 1.0 / frequency : 0.0;

    // A stopped oscillator (frequency 0) or a stopped core clock counts nothing.
    if (!PowerDownActive && (osccon.Current & variant->EnableBit) && frequency && clock) {
        // Example: at 32768 Hz and 1000000 states per second a count takes 3906.25 states. Delay
        // 3906 ends with 127 cycles counted and 0.25 state to go, so the minimum of 1 completes
        // the count one state later. The upper limit stays just below SimTimerStopped.
        double cycles = ((TicksPerCount - ticks) * period - phase) * clock;
        timer.Delay = cycles < 1.0 ? 1u : cycles >= 4294967294.0 ? 4294967294u : uint32_t(cycles);
    } else {
        timer.Delay = SimTimerStopped;
        // The partial cycle is dropped, but the whole cycles in ticks survive the stop.
        phase = 0.0;
    }
    ArmSimTimer(&timer);
}

// Leaves the timer idle until a watch or an event calls Update again.
void Reset() {
    phase = 0.0;
    ticks = 0;
    stopped = 0;
    // The cycle count never goes back: count on from the reset, not from cycle 0.
    lastCycle = Services ? Services->CycleCount : 0;
    CancelSimTimer(&timer);
}

int Ic2Event(int code) {
    if (code == ModuleEvent::Start) variant = &Ic2Variant;
    if (code == ModuleEvent::ClockChanging || code == ModuleEvent::ClockChanged) Update();
    return 1;
}

int Osc3Event(int code) {
    switch (code) {
    case ModuleEvent::Start: variant = &Osc3Variant; break;
    case ModuleEvent::ClockChanging:
    case ModuleEvent::ClockChanged:
    case ModuleEvent::PowerDownEntered:
    case ModuleEvent::PowerDownLeft: Update(); break;
    default: break;
    }
    return 1;
}

const SfrGroupEntry noGroup[1] = {{0, 0}};
uint16_t noValues[1] = {0};
ResetRecord resetRecord = {noGroup, noValues, Reset};

WatchRecord ic2Watches[] = {
    SfrWatch(Update, SfrAddress(Osccon), WatchAccess::Write, 0x06),
    VtrWatch(Update, Ic2ClockVtrs[1], WatchAccess::Write),
    WatchListEnd(),
};
WatchRecord osc3Watches[] = {
    SfrWatch(Update, SfrAddress(Osccon), WatchAccess::Write, 0x05),
    VtrWatch(Update, Osc3ClockVtrs[0], WatchAccess::Write),
    WatchListEnd(),
};

}  // namespace

PeripheralModule SubClockIc2 = {Ic2Event, &resetRecord, ic2Watches, nullptr, nullptr, nullptr,
                                nullptr, 0};
PeripheralModule SubClock5111 = {Osc3Event, &resetRecord, osc3Watches, nullptr, nullptr,
                                 nullptr, nullptr, 0};

}  // namespace mavo
