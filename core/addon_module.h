// The add-on module: the last module of every device list. Its tables collect what the
// add-on peripheral libraries define; the add-on host fills them at ModuleEvent::Start.
#pragma once

#include "core/host_interface.h"

namespace mavo {

extern PeripheralModule AddonModule;

// HostServices::NotifyCallback: VrexLibraryEvent 7 with the host's argument to every
// loaded add-on library.
void AddonNotify(int argument);
// ResetAllModules(0): VrexLibraryEvent 6 to every loaded add-on library.
void AddonHostReset();

}  // namespace mavo
