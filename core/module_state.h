// State the entry points keep for the whole life of the module.
#pragma once

#include "core/host_interface.h"

namespace mavo {

extern HostServices* Services;        // kept at attach (EnumQx351 code 0)
extern HostStartRecord* StartRecord;  // kept at start (EnumQx351 code 2)
// Null-terminated module list of the selected device; null until a start selected one.
extern PeripheralModule** CurrentModules;

}  // namespace mavo
