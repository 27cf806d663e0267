// Auxiliary interrupts of the 1200 family: up to eight peripheral requests share vector 33h.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

namespace mavo {

// Raw pending auxiliary requests; bit n is auxiliary source n + 1 (bit 0 digital low
// voltage ... bit 7 one second). Peripherals set or clear their bit, then call
// RaiseAuxInterrupt.
extern uint16_t AuxInterruptFlags;

// Mirrors AuxInterruptFlags into AIPOL, AISTAT and PAI and sets EICON.AI when a request is
// enabled in AIE.
void RaiseAuxInterrupt();

extern PeripheralModule AuxInterrupts;  // EICON, AIPOL, PAI, AIE, AISTAT and "Auxiliary Int"

}  // namespace mavo
