// The device table: every device key with the null-terminated list of its modules.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

namespace mavo {

struct DeviceEntry {
    const char* Key;
    PeripheralModule** Modules;  // null ends the table
};

constexpr int DeviceCount = 133;
// DeviceCount entries in table order, then the end entry; the first ("52") is the default.
extern const DeviceEntry DeviceTable[DeviceCount + 1];

// The module list of the parsed device key, without regard to case; a key that is not in
// the table (the empty key included) gives the first entry's list.
PeripheralModule** FindDevice();

// SP35: its list is rebuilt from these groups by ApplyDeviceOptions. The core stands first;
// each group is left out when its option flag bit is set; the add-on module ends the list.
struct OptionGroup {
    uint32_t Bit;
    PeripheralModule* const* Modules;  // null-terminated
};
extern PeripheralModule* const* const Sp35Core;  // null-terminated
extern const OptionGroup Sp35Groups[];
extern const int Sp35GroupCount;
constexpr int Sp35ListCapacity = 40;
extern PeripheralModule* Sp35Modules[Sp35ListCapacity];

}  // namespace mavo
