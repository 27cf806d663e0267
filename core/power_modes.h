// Idle and power-down modes: the halt entry points, the halt flags and the power modules
// (PCON watches, the power-on flag at reset, the 1200-family low-voltage detection).
#pragma once

#include <cstdint>

#include "core/host_interface.h"

namespace mavo {

// 1 while the CPU is in power down entered through EnterPowerDown.
extern uint8_t PowerDownActive;
// 1 while a peripheral (flash or EEPROM programming, an A/D converter) holds the CPU; the
// interrupt check then takes nothing but a non-maskable request.
extern uint8_t CpuHeldByPeripheral;
// Installed by a Dallas-style power module at ModuleEvent::Start, else null; run when an
// external interrupt is taken and by the serial channels on transmit and receive.
extern void (*ClockSwitchbackHook)();

// Raised while the 80C552 idle entry clears Timer 2's compare registers, so that Timer 2
// ignores those writes.
extern bool Timer2CaptureCompareBusy;

// Halt and resume the CPU. Each sets or clears HostServices::Sleeping and tells every module.
void EnterIdle();
void LeaveIdle();
void EnterPowerDown();
void LeavePowerDown();

// Power modules.
extern PeripheralModule PowerStandard;  // PCON bits 1..0
extern PeripheralModule PowerPof;       // as standard; PCON.POF set by the first resets
extern PeripheralModule PowerNone;      // PCON without watches (RH051)
extern PeripheralModule PowerAduc;      // ADuC PCON: idle and power down with wake-up
extern PeripheralModule PowerPcona;     // standard plus PCONA (51M, 669)
extern PeripheralModule Power552;       // 80C552 PCON: EW pin, Timer 2 compare registers
extern PeripheralModule Power591;       // 591 PCON: AUXR1 blocks power down
extern PeripheralModule Power251A;      // standard plus the "Power Fail" source
extern PeripheralModule Power1200;      // standard plus wake-up enables and low-voltage detection
extern PeripheralModule Power505;       // standard plus the "High Priority Int." source
extern PeripheralModule PowerS554;      // standard plus the "Brown-out" source

}  // namespace mavo
