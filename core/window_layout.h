// The window list's saved layout and the behaviour shared by all peripheral windows.
#pragma once

#include "core/host_interface.h"

namespace mavo {

// Closes the open windows and, unless `store` is false, stores the layout under "DLGMavo";
// then HostServices.WindowList := null. A stop after a failed start passes false, so the
// layout saved by an earlier session is kept.
void SaveWindowLayout(bool store = true);
// Reopens the windows of the layout stored under "DLGMavo".
void RestoreWindowLayout();

}  // namespace mavo
