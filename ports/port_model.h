// Ports P0 to P3: latches, pin VTRs and the values other peripherals share with them.
//
// Each port is an SFR latch (what the program writes) and a pin VTR (the levels on the
// package pins). Three watches keep them consistent: a read watch gives a program read its
// value, a write watch recomputes the pins after a latch write, and a pin watch refuses a
// pin level that the port itself drives.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

namespace mavo {

// Pins taken over by alternate functions and the pin properties of a package. Only the low
// eight bits of each field are meaningful; all fields are FFh at load.
struct PortPinMasks {
    uint32_t AltOutput;    // AND mask: a 0 bit is a pin a peripheral drives low; FFh at reset
    uint32_t PresentPins;  // pins that exist on the package
    uint32_t DigitalPins;  // digital I/O pins; the others are input-only (analog) pins
    uint32_t PullUpPins;   // pins with an internal pull-up
};

// Port 1 uses every field; Ports 2 and 3 only AltOutput.
extern PortPinMasks Port1PinMasks;
extern PortPinMasks Port2PinMasks;
extern PortPinMasks Port3PinMasks;

// Pin recompute of the standard Ports 1, 2 and 3 (their latch write watches). A peripheral
// that changed AltOutput calls the entry point of that port; the pin VTR holds the new
// levels when it returns. Each returns at once while the port is busy.
void Port1UpdatePins();
void Port2UpdatePins();
void Port3UpdatePins();

// Read-mute counters: a peripheral adds 1 right before a WriteSFR group that holds the port
// latch and subtracts 1 right after it. While nonzero, the port's read watch does nothing.
extern uint32_t Port1ReadMute;
extern uint32_t Port3ReadMute;
extern uint32_t Port4ReadMute;

// Pin VTR lists ({record, end}); every variant of a port lists the same record, so a device
// has one pin VTR per port. Other modules use Port<n>PinVtr[0].Handle after registration.
extern VtrRecord Port0PinVtr[2];
extern VtrRecord Port1PinVtr[2];
extern VtrRecord Port2PinVtr[2];
extern VtrRecord Port3PinVtr[2];

// Re-entry flags, one per port, shared by all variants of the port: set while one of its
// watches or its update entry point runs.
extern uint8_t Port0Busy;
extern uint8_t Port1Busy;
extern uint8_t Port2Busy;
extern uint8_t Port3Busy;
// Pins Port 1 holds high whatever the outside writes (5121, 5122).
extern uint32_t Port1ForcedHighPins;
// 1 on the x051 devices, which have no P3.6 pin.
extern uint8_t Port3P36Absent;

// The message box of a refused pin write: "Port <name> Error" with the error icon, no owner.
// `portName` is "0" ... "7", "I2", ...
void ShowPinRefusal(const char* portName);

// Module records of the port variants.
extern PeripheralModule Port0Module;          // open drain
extern PeripheralModule Port0Module5122;      // modes from PMOD0 bits 1:0
extern PeripheralModule Port1Module;          // quasi-bidirectional, digital mask
extern PeripheralModule Port1ModuleAducAnalog;     // ADuC: no digital pins
extern PeripheralModule Port1ModuleAducTwoDigital; // ADuC: P1.0 and P1.1 digital
extern PeripheralModule Port1ModuleX051;      // pull-up rule, no pull-up on P1.0/P1.1
extern PeripheralModule Port1Module5121;      // pull-up rule, six pins
extern PeripheralModule Port1Module5122;      // pull-up rule
extern PeripheralModule Port1ModuleVtrOnly;   // only PORT1 and "P1"
extern PeripheralModule Port2Module;          // quasi-bidirectional
extern PeripheralModule Port2Module5122;      // modes from PMOD0 bits 5:4
extern PeripheralModule Port3Module;          // quasi-bidirectional
extern PeripheralModule Port3ModuleX051;      // no P3.6
extern PeripheralModule Port3Module5121;      // pull-ups selected by SIOCON bits 7:6
extern PeripheralModule Port3Module5122;      // modes from PMOD0 bits 7:6

}  // namespace mavo
