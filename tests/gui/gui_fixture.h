// Fixture of the GUI shell tests: an offscreen QApplication, the shell on real firmware, and
// helpers to find menu entries and the widgets of peripheral windows.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/host_interface.h"
#include "host/gui/gui_shell.h"
#include "host/gui/main_window.h"
#include "platform/ui/message_box.h"

class QAction;
class QMenu;

namespace mavo::test {

// The offscreen QApplication of the process.
QApplication& EnsureGuiApp();
// Runs the event loop until `done` or `timeoutMs` passed; answers done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

std::string FirmwarePath(const std::string& name);
bool FirmwareBuilt(const std::string& name);
// Where tests leave files for a person to look at (the build directory's artifacts/).
std::string ArtifactDir();

// Menu entries as paths, "I/O-&Ports > Port &1", in menu order.
std::vector<std::string> MenuPaths(QMenu* menu);
QAction* FindMenuAction(QMenu* menu, const std::string& path);
// The same paths from a window list (as the module publishes it).
std::vector<std::string> WindowListPaths(const PeripheralWindow* list);
PeripheralWindow* FindEntry(const std::string& menuText);

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Options for the module under test with the firmware and parameter line.
    static host::gui::GuiOptions Options(const std::string& firmware, const std::string& params = "-P52");
    // Creates and opens the shell; unless `captureBoxes` is false, message boxes are captured
    // from then on instead of shown.
    host::gui::MainWindow& OpenShell(const host::gui::GuiOptions& options, bool captureBoxes = true);
    host::gui::MainWindow& shell() { return *shell_; }

    // Triggers the menu entry and answers the window's Qt widget once it is shown (null if
    // none appeared).
    QWidget* OpenFromMenu(const std::string& path, const std::string& menuText);
    // Runs and waits for the run to end; answers the status text.
    std::string RunToStop(int timeoutMs = 10000);
    uint16_t Pc();

    std::unique_ptr<host::gui::MainWindow> shell_;
    std::vector<ui::MessageBoxRequest> boxes;
};

}  // namespace mavo::test
