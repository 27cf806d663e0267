// The GUI's message-box and beep sinks and the delivery of posted messages on the UI thread.
#pragma once

#include "core/host_interface.h"

namespace mavo::ui {

// Installs, for a running QApplication:
// - a message-box sink that shows a modal box on the UI thread. A box raised on another
//   thread is shown by the UI thread while the raising thread waits for the answer; that
//   thread must hold `heldBySimulation` (it leaves the lock while waiting, so the UI thread
//   can run handlers meanwhile) — null when no lock is involved;
// - a beep sink (the system beep on the UI thread);
// - delivery of posted window messages on the UI thread.
// Call on the UI thread after the QApplication exists.
void InstallGuiSinks(HostLock* heldBySimulation);
// Restores the headless sinks and delivery.
void RemoveGuiSinks();

// True on the thread that runs the QApplication.
bool OnUiThread();

}  // namespace mavo::ui
