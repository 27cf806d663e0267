// Timer/Counter 3 of the 400: T3CM (TF3, TR3, GATE, C/T, mode), TL3 and TH3. It counts like
// Timer 0 in modes 0 to 2 and holds its count in mode 3; the gate input INT3 is P1.5 and
// the counter input T3 is P5.2. Serial channel 2 takes its baud rate from Timer3ClockDivisor
// on its own.
#pragma once

#include "core/host_interface.h"

namespace mavo {

void UpdateTimer3();

// The PORT5 pin VTR (found once the device's VTRs exist; null without Port 5).
VtrHandle Timer3Port5Vtr();

extern PeripheralModule Timer3Module;
extern PeripheralWindow Timer3Windows[2];  // "Timer &3"

}  // namespace mavo
