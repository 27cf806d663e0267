#include "core/addon_module.h"

#include "core/addon_host.h"

namespace mavo {

namespace {

// Empty tables until the add-on host points the record at its run-time tables.
WatchRecord AddonWatches[1] = {};
VtrRecord AddonVtrs[1] = {};
InterruptSource AddonSources[1] = {{nullptr, 0, EndOfSources, nullptr, {}, {}, {}, {}, {}, 0, 0, 0, {}}};
PeripheralWindow AddonWindows[1] = {{WindowKind::End, nullptr, nullptr, 0, 0, nullptr}};
SfrDefinition AddonSymbols[1] = {};

}  // namespace

PeripheralModule AddonModule{nullptr, nullptr, AddonWatches, AddonVtrs, AddonSources, AddonWindows, AddonSymbols, 0};

// The relays reach the libraries the add-on host has loaded.
void (*AddonNotifyRelay)(int) = nullptr;
void (*AddonHostResetRelay)() = nullptr;

void AddonNotify(int argument) {
    if (AddonNotifyRelay) AddonNotifyRelay(argument);
}
void AddonHostReset() {
    if (AddonHostResetRelay) AddonHostResetRelay();
}

}  // namespace mavo
