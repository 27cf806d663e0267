// The GUI shell behind `mavo-sim --gui`.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mavo::host::gui {

// What mavo-sim hands the shell (its command-line options).
struct GuiOptions {
    std::string module;  // path of libmavo.so
    std::string params;  // parameter line
    uint32_t xtal = 12000000;
    uint64_t cycles = UINT64_MAX;  // CycleCount at which a run ends
    std::vector<std::string> commands;                      // run once after the start
    std::vector<std::pair<uint64_t, std::string>> at;       // run when CycleCount reaches the cycle
    std::vector<std::string> traces;                        // VTRs traced into the output pane
    std::string project;
    std::string firmware;  // Intel HEX file
};

// Creates the application and the main window, loads and starts the module, and runs until
// the main window closes; the exit code of mavo-sim. Refuses to start without a display
// (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM), creating nothing.
int RunGui(const GuiOptions& options);

// True when a Qt platform can be opened: QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY is set.
bool DisplayAvailable();

}  // namespace mavo::host::gui
