// Timer/Counter 2 of the 8052 family (T2CON, TL2/TH2, RCAP2L/RCAP2H) in three forms:
//
// - UpdateTimer2: without T2MOD (8052, ADuC8xx, 1210 family, uPSD33, ...), with the overflow
//   hook of the ADuC converters, the power-down hold and the uPSD33 pin selection;
// - UpdateTimer2Ext: with T2MOD (DCEN up/down counting, T2OE clock-out on P1.0, the capture
//   reset of the 58/468 and the divide-by-13 counter of the 390/400);
// - UpdateTimer2MX: the 51M timer, which adds an 8-bit PWM mode, a gate, a PWM output enable
//   and the PCONA power-off bit.
//
// All three count lazily like Timer 0 and 1 (timer01.h): each update counts the span since the
// last one under the registers before the access in progress, sets TF2/EXF2 in the current
// T2CON, reloads or captures, lets a program access of TH2/TL2 win and arms one SimTimer.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

namespace mavo {

void UpdateTimer2();
void UpdateTimer2Ext();
void UpdateTimer2MX();

// Pin levels the Timer 2 window keeps on the uPSD33 for pins switched to the timer:
// [0] the T2EX level (02h or 0), [1] the T2 level (01h or 0).
extern uint8_t Timer2PinLevels[2];

// The pin VTR of the device's Timer 2 and its T2 and T2EX masks (PORT1 01h/02h, PORT2
// 08h/10h on the AD845/847/848). On the uPSD33 the pins follow the function-select registers:
// Timer2UpsdPinPort answers 1, 4, or 0 when the pin of `mask` (01h T2, 02h T2EX) is on no port.
VtrHandle Timer2PinVtr();
uint8_t Timer2T2Mask();
uint8_t Timer2T2exMask();
bool Timer2OnUpsd();
int Timer2UpsdPinPort(uint8_t mask);
VtrHandle Timer2Port4Vtr();

// Module records.
extern PeripheralModule Timer2Module;          // without T2MOD, pins on PORT1
extern PeripheralModule Timer2ModuleUpsd;      // uPSD33: pins on PORT1 or PORT4 by P1SFS/P4SFS
extern PeripheralModule Timer2ModuleAD845;     // AD845/847/848: pins on PORT2 (P2.3, P2.4)
extern PeripheralModule Timer2ExtModule;       // with T2MOD
extern PeripheralModule Timer2ExtModule58;     // 58, 468: T2MOD bit 3 resets the count on capture
extern PeripheralModule Timer2ExtModule660;    // 660, V660, V662, V664: vector 003Bh, ET2 = E8h.0
extern PeripheralModule Timer2ExtModule390;    // 390, 400: T2MOD bit 3 counts oscillator clocks / 13
extern PeripheralModule Timer2MXModule;        // 51M

// Window lists ("Timer &2"): dialogs 93 (CTimer2), 94 (CTimer2ex), 5095 (CTimer2MX).
extern PeripheralWindow Timer2Windows[2];
extern PeripheralWindow Timer2exWindows[2];
extern PeripheralWindow Timer2MXWindows[2];

}  // namespace mavo
