// The clock state of the simulated chip: how many oscillator clocks make one machine cycle,
// the resulting cycle rate (the CLOCK VTR) and the per-unit divisors through which timers,
// serial channels, PCA, watchdogs and bus interfaces turn machine cycles into their counts.
//
// The CPU core module of the device owns these values; the power modes and the interrupt
// system change them too, always through the clock change protocol below. All are written
// on the simulation thread and read anywhere without locks.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

namespace mavo {

// Oscillator clocks (after ClockMultiplier) per machine cycle.
extern uint32_t ClockDivider;
// PLL factor applied to the oscillator; 1 on most cores.
extern uint32_t ClockMultiplier;
// The last value the module wrote to CLOCK; restored when CLOCK is written from outside.
extern uint32_t CoreClockHz;

// Machine cycles per count of each unit (oscillator clocks when DivisorsInClocks is set).
extern uint32_t Timer0ClockDivisor;
extern uint32_t Timer1ClockDivisor;
extern uint32_t Timer2ClockDivisor;
extern uint32_t Timer3ClockDivisor;
extern uint32_t Timer2BaudClockDivisor;
extern uint32_t Serial0ClockDivisor;
extern uint32_t Serial1ClockDivisor;
extern uint32_t Serial1ExClockDivisor;
extern uint32_t Serial2ClockDivisor;
extern uint32_t PcaClockDivisor;
extern uint32_t WatchdogClockDivisor;
extern uint32_t CanClockDivisor;
extern uint32_t I2cClockDivisor;
extern uint32_t SpiClockDivisor;
extern uint32_t SmartCardClockDivisor;

// 1 on the uPSD cores: the unit divisors count oscillator clocks, so a unit advances
// cycles x ClockDivider / divisor counts per elapsed cycles.
extern uint32_t DivisorsInClocks;
// ADuC PLL factor (384 or 512).
extern uint32_t PllMultiplier;
// Machine-cycle base of the ADuC cores: 12, or 1 on the single-cycle ADuC84x.
extern uint32_t AducCycleBase;
// 1 on the fast cores whose serial channels use the fast-core frame rules.
extern uint32_t SerialFastCoreRules;
// 1 on the Dallas-type cores with STATUS (C5h).
extern uint32_t StatusSfrPresent;
// Raised by the simulation's own writers of the read-only STATUS/STATUS1 around each write.
extern int32_t InternalSfrWriteDepth;
// Timed-access window of the Dallas-type cores: -1 closed, 0 after AAh, 1 open after 55h.
extern int32_t TimedAccessState;
// The X2 VTR latched at reset by the X2-option cores: nonzero forces six clocks per cycle.
extern uint32_t X2Latched;
// The CONFIG VTR latched at reset on the 5111/5112.
extern uint32_t ConfigVtrValue;

// The standard oscillator and cycle-rate VTRs (XTAL, CLOCK; null-terminated list).
extern VtrRecord StandardClockVtrs[3];
// Handle of the oscillator VTR that clocks the CPU (the handle word of the standard XTAL).
extern VtrHandle& ActiveOscillator;
// Handle of the device's CLOCK VTR (the handle word of the standard CLOCK).
extern VtrHandle& ClockVtr;

// Reads a 32-bit VTR through its handle; 0 for a null handle.
uint32_t ReadVtr32(VtrHandle handle);
// Frequency of the active oscillator and the machine-cycle rate, in Hz.
inline uint32_t OscillatorHz() { return ReadVtr32(ActiveOscillator); }
inline uint32_t CycleRateHz() { return ReadVtr32(ClockVtr); }

// CLOCK = oscillator x ClockMultiplier / ClockDivider, computed in 64 bits and saturated to
// 32 bits; stores it in CoreClockHz and writes the CLOCK VTR. Also the write watch of every
// oscillator VTR. Sends no module events.
void UpdateCoreClock();
// Write watch of CLOCK: a write from outside is undone with a warning.
void RefuseClockWrite();

// The clock change protocol. A writer of ClockDivider, ClockMultiplier, ActiveOscillator or a
// unit divisor calls BeginClockChange (ModuleEvent::ClockChanging to every module: units
// bring their counts up to date), changes the values, then EndClockChange (UpdateCoreClock,
// then ModuleEvent::ClockChanged: units re-arm their timers).
void BeginClockChange();
void EndClockChange();

// The flash hardware byte VTR (HWB, byte, initial FFh). Its record belongs in the VTR list
// of the device's flash-programming module; the cores read it at every reset.
extern VtrRecord HwbVtrs[2];  // HWB and the list end
// The hardware byte, FFh while no module has defined the VTR.
uint8_t ReadHardwareByte();

}  // namespace mavo
