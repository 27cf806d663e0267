// Hooks of the core units compiled into this test binary (see core_units.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/host_interface.h"

namespace mavo::test {

// Called where the registration builds the interrupt watch table.
extern std::function<void()> OnBuildInterruptWatches;
// Calls of SaveWindowLayout ("save", "save without storing"), RestoreWindowLayout
// ("restore") and ShowSimulatorSetup ("setup"), in order.
extern std::vector<std::string> WindowLayoutCalls;
// Every text PrintMessage formatted.
extern std::string PrintedText;

// The small device table of this binary: "52" {Default52, add-on}, "uPSD33" {Upsd33,
// add-on} and "SP35", whose option groups hold these modules (flag bit: group):
//   core; 0x01 interrupts; 0x08 external, "I/O-&Ports", port 0, end; 0x02 serial;
//   0x04 "&Timer", timer 0, timer 1, end.
extern PeripheralModule Sp35TestCore, Sp35TestInterrupts, Sp35TestExternal, Sp35TestPort0, Sp35TestSerial,
    Sp35TestTimer0, Sp35TestTimer1, Default52, Upsd33;

}  // namespace mavo::test
