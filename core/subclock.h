// Sub-clock for Timer 0 on the clock-control derivatives: Timer 0 in counter mode may count
// a slow second oscillator (OSCCON bit 2, SCLKT0), one count per 128 of its cycles.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

namespace mavo {

// Timer 0's update routine, installed by Timer 0 at ModuleEvent::Start; null until then.
extern void (*Timer0SubClockHook)();
// 1 only while the sub-clock calls Timer0SubClockHook: Timer 0 then counts exactly one.
extern int32_t Timer0SubClockTick;
// OSCCON bit 2 as last seen: 1 = Timer 0 in counter mode counts sub-clock ticks.
extern int32_t Timer0SubClockSelect;

extern PeripheralModule SubClockIc2;   // 51IC2 ATRD2 ATED2 ATID2: XTAL_B, OSCCON bit 1
extern PeripheralModule SubClock5111;  // 5111 5112: XTAL_A, OSCCON bit 0

}  // namespace mavo
