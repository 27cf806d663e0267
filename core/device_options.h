// Per-device changes applied at start, before the modules are registered.
#pragma once

#include "core/host_interface.h"

namespace mavo {

// CSIOP (16-bit): start address of the PSD's CSIOP register block on the uPSD33 devices.
// Its initial value comes from the option text "CSIOP=%i" and the setup dialog.
extern VtrRecord CsiopVtr;

// SP35: rebuilds its module list from the option flags and trims the host's instruction
// set. uPSD33: takes the CSIOP start address from `optionText` (may be null).
void ApplyDeviceOptions(const char* optionText);

#pragma pack(push, 1)
// The record of DllQx3Cap code 4: its word at byte offset 20 points to the option text
// buffer the setup dialog fills.
struct SetupOptionsRecord {
    uint8_t Reserved[20];
    char* OptionText;
};
#pragma pack(pop)

}  // namespace mavo
