// Registration of the device's peripheral modules and the fan-outs over its module list.
#pragma once

#include <cstdint>

#include "core/host_interface.h"
#include "core/module_state.h"

namespace mavo {

// 1 while ResetAllModules runs the reset callbacks and writes the reset values.
extern bool ResetInProgress;

// Sends a ModuleEvent code to every module of the current list, in list order.
void BroadcastModuleEvent(int code);

// Start: ModuleEvent::Start, then per module its interrupt sources, windows, VTRs and SFR
// definitions, then the interrupt watch table, then every module's watches.
void RegisterModules();

// HostServices::ResetCallback. Argument 0 only relays the host reset to the add-on
// libraries; otherwise every module's reset callback runs and its reset group is written,
// in list order, and the CPU leaves idle and power down.
void ResetAllModules(int argument);

// HostServices::UpdateWindowsCallback: every window entry's update callback.
void UpdateAllWindows();

// Shared type descriptors of SFR and bit symbols.
extern const uint8_t SfrSymbolType[24];
extern const uint8_t BitSymbolType[24];

// Static symbol records for SfrDefinition lists (the list ends with SymbolListEnd()).
constexpr SfrDefinition SfrSymbol(const char* name, uint32_t sfr) {
    return SfrDefinition{nullptr, 0, name, 0, SymbolKind::Sfr, 0x0C, sfr, {}, SfrSymbolType, 0xF0, {}, 0, {}};
}
constexpr SfrDefinition BitSymbol(const char* name, uint32_t sfr, uint16_t bit) {
    return SfrDefinition{nullptr, 0, name, 0, SymbolKind::Bit, 0x0C, sfr, {}, BitSymbolType, 0xF1, {}, bit, {}};
}
constexpr SfrDefinition SymbolListEnd() { return SfrDefinition{}; }

// Static watch records: an SFR (plain number or tagged address), a memory range, or a
// VTR through the address of its record's handle word. A list ends with WatchListEnd().
inline WatchRecord SfrWatch(void (*callback)(), uint32_t sfr, uint8_t access, uint16_t mask = 0xFF) {
    return WatchRecord{{}, callback, sfr, access, 1, 0, mask, 0};
}
inline WatchRecord MemoryWatch(void (*callback)(), uint32_t tagged, uint8_t access, uint16_t size) {
    return WatchRecord{{}, callback, tagged, access, size, 0, 0xFF, 0};
}
inline WatchRecord VtrWatch(void (*callback)(), VtrRecord& vtr, uint8_t access, uint16_t mask = 0xFF) {
    return WatchRecord{{}, callback, reinterpret_cast<uintptr_t>(&vtr.Handle), access, WatchSizeVtr, 0, mask, 0};
}
inline WatchRecord WatchListEnd() { return WatchRecord{}; }

// A VTR that another module defines and that may be missing on a device (its module not
// being in the list). Looked up by name at ModuleEvent::StartComplete; when a callback is
// given and the VTR exists, a write watch with the mask is set on it then.
struct LateVtr {
    const char* Name;
    VtrHandle Handle = nullptr;
    WatchRecord Watch{};
};
void AttachLateVtr(LateVtr& vtr, void (*writeCallback)(), uint16_t mask = 0xFF);

// One SFR entry through the host's group services: the masked value now, a masked write.
inline uint16_t ReadBits(uint32_t sfr, uint16_t mask) {
    const SfrGroupEntry group[2] = {{sfr, mask}, {0, 0}};
    uint16_t previous[2] = {}, current[2] = {};
    Services->ReadSFR(group, previous, current);
    return current[0];
}
inline void WriteBits(uint32_t sfr, uint16_t mask, uint16_t value) {
    const SfrGroupEntry group[2] = {{sfr, mask}, {0, 0}};
    const uint16_t values[2] = {value, 0};
    Services->WriteSFR(group, values);
}

}  // namespace mavo
