// Driving peripheral windows in offscreen window tests: the test binary's one QApplication,
// opening a window from its menu entry, and user input that runs the controls' handlers
// followed by a window refresh, as the host does after every edit.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "core/host_interface.h"

namespace mavo::test {

QApplication& TestApplication();

// Opens the entry's window and returns its visible top-level widget with that caption, or null.
QWidget* OpenWindow(const PeripheralWindow* entry, const char* caption);

// HostServices.UpdateWindowsCallback: every open window redraws from the registers.
void RefreshWindows();

// Types into an edit box and leaves it, so its focus-loss handler runs.
void TypeInto(QLineEdit* edit, const char* text);
void ClickButton(QAbstractButton* button);
void PickItem(QComboBox* combo, int index);

}  // namespace mavo::test
