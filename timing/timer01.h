// Timer/Counter 0 and 1 (TCON, TMOD, TL0/TH0, TL1/TH1) and the lazy counting shared by the
// timers of this directory.
//
// Nothing counts cycle by cycle. A timer keeps the host cycle count of its last update; each
// watch, SimTimer expiry, module event or window refresh first counts what elapsed under the
// registers in force during that span (the values before the access in progress), applies
// the overflows, then takes the registers the access wrote, writes its results back and arms
// one SimTimer for the next overflow.
#pragma once

#include <cstdint>

#include "core/host_interface.h"
#include "timing/lazy_count.h"

namespace mavo {

// The count clock of a timer with unit divisor `divisor` (DivisorsInClocks applied).
CountClock TimerClock(uint32_t divisor);

// Writes the entries of `group` whose value differs from `current` (what the SFRs hold now)
// in one WriteSFR; an unchanged register is not written, so its watches do not run.
void WriteChangedSfrs(const SfrGroupEntry* group, const uint16_t* values, const uint16_t* current);

// --- Timer 0 and Timer 1 ------------------------------------------------------------------
void UpdateTimer0();      // TL0 part (and all of Timer 0 outside mode 3)
void UpdateTimer0High();  // TH0 as an 8-bit timer under TR1 in mode 3
void UpdateTimer1();

// Pin levels the timer windows keep on the uPSD33 for the pins switched to a timer function:
// [0] the INT level, [1] the T level (Timer 0: 04h, 10h; Timer 1: 08h, 20h).
extern uint8_t Timer0PinLevels[2];
extern uint8_t Timer1PinLevels[2];

// Variant flags set at ModuleEvent::Start by the records of the 5111/5112 and the 390/400.
extern bool T0PinOnP33;         // T0 input on P3.3 instead of P3.4
extern bool Timer1PinsOnPort4;  // T1 on P4.1 and INT1 on P4.3
extern bool DivideBy13Option;   // T2MOD bit 4 makes counter mode count oscillator clocks / 13

// T0 pin mask of the device's Timer 0 (10h, or 08h on the 5111/5112).
uint8_t Timer0PinMask();
// The Timer 1 pins in port 3 layout (bit 3 INT1, bit 5 T1), from PORT3 or PORT4; and the
// pin VTR with the INT1 and T1 masks of that VTR.
uint8_t Timer1Pins();
VtrHandle Timer1PinVtr();
uint8_t Timer1Int1Mask();
uint8_t Timer1T1Mask();

// Module records.
extern PeripheralModule Timer0Module;      // T0 on P3.4
extern PeripheralModule Timer0Module5111;  // 5111, 5112: T0 on P3.3
extern PeripheralModule Timer1Module;      // pins from PORT3
extern PeripheralModule Timer1Module5111;  // 5111, 5112: pins from PORT4
extern PeripheralModule Timer1Module390;   // 390, 400: divide-by-13 counter option

// Window lists of the two timers ("Timer &0", "Timer &1").
extern PeripheralWindow Timer0Windows[2];
extern PeripheralWindow Timer1Windows[2];

}  // namespace mavo
