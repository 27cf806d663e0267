/*
 * Checks for a display, makes a Qt application unless the process already has one, opens the main
 * window and runs the event loop. The result is 1 when the start is refused and 0 after a normal
 * run.
 */
#include "host/gui/gui_shell.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/gui/main_window.h"

namespace mavo::host::gui {

bool DisplayAvailable() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

int RunGui(const GuiOptions& options) {
    if (!QCoreApplication::instance() && !DisplayAvailable()) {
        std::fprintf(stderr,
                     "mavo-sim: --gui needs a display: set DISPLAY or WAYLAND_DISPLAY, "
                     "or QT_QPA_PLATFORM=offscreen\n");
        return 1;
    }
    // QApplication keeps references to argc and argv, so both must outlive it.
    static int argc = 1;
    static char name[] = "mavo-sim";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> application;
    if (!QCoreApplication::instance()) application = std::make_unique<QApplication>(argc, argv);

    MainWindow window(options);
    std::string error;
    if (!window.Open(&error)) {
        std::fprintf(stderr, "mavo-sim: %s\n", error.c_str());
        return 1;
    }
    QApplication::exec();
    // Returns at once if the close event has already shut the window down.
    window.Shutdown();
    std::fprintf(stderr, "%s\n", window.StatusText().c_str());
    return 0;
}

}  // namespace mavo::host::gui
