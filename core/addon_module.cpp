#include "core/addon_module.h"

namespace mavo {

namespace {

// Empty run-time tables: no add-on library is loaded.
WatchRecord AddonWatches[1] = {};
VtrRecord AddonVtrs[1] = {};
InterruptSource AddonSources[1] = {{nullptr, 0, EndOfSources, nullptr, {}, {}, {}, {}, {}, 0, 0, 0, {}}};
PeripheralWindow AddonWindows[1] = {{WindowKind::End, nullptr, nullptr, 0, 0, nullptr}};
SfrDefinition AddonSymbols[1] = {};

}  // namespace

PeripheralModule AddonModule{nullptr, nullptr, AddonWatches, AddonVtrs, AddonSources, AddonWindows, AddonSymbols, 0};

// The relays reach the libraries the add-on host has loaded; none are loaded yet.
void AddonNotify(int) {}
void AddonHostReset() {}

}  // namespace mavo
