// Pseudo-modules that only carry a submenu entry of the peripheral menu. A device list
// brackets the modules of one submenu with a begin module and MenuEnd.
#pragma once

#include "core/host_interface.h"

namespace mavo {

extern PeripheralModule MenuPortsBegin;   // "I/O-&Ports"
extern PeripheralModule MenuSerialBegin;  // "&Serial"
extern PeripheralModule MenuTimerBegin;   // "&Timer"
extern PeripheralModule MenuCanBegin;     // "CA&N"
extern PeripheralModule MenuEnd;          // the common submenu end

}  // namespace mavo
