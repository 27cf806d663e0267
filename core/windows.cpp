/*
 * Runs the life of a peripheral window from creation to self-deletion. CreatePeripheralWindow
 * records the object and its handle, OnClose saves the rectangle and destroys the window, and
 * OnDestroyed frees the object. Windows must therefore be allocated with new.
 */
#include "core/windows.h"

#include <algorithm>

#include "core/module_state.h"

namespace mavo {

PeripheralDialog::PeripheralDialog(PeripheralWindow* entry, const char* title)
    : ui::Dialog(entry ? entry->DialogId : 0, title ? title : ""), entry_(entry) {}

bool PeripheralDialog::OnInitDialog() {
    WindowState* state = State();
    // A left edge of -1 means no saved position. Only the position is restored, not the size.
    if (state && state->Rect[0] != -1) MoveTo(state->Rect[0], state->Rect[1]);
    Setup();
    Refresh();
    return true;
}

void PeripheralDialog::OnClose() {
    if (WindowState* state = State()) {
        // Without widgets the window never moved: its saved rectangle stays.
        if (Window()) {
            // The rectangle must be read before DestroyWindow.
            const ui::Rect r = WindowRect();
            state->Rect[0] = r.left;
            state->Rect[1] = r.top;
            state->Rect[2] = r.right;
            state->Rect[3] = r.bottom;
        }
        state->Window = nullptr;
    }
    DestroyWindow();
}

void PeripheralDialog::OnCancel() { OnClose(); }

void PeripheralDialog::OnOK() {}

void PeripheralDialog::OnActivate(bool active) {
    if (Services) Services->ActiveWindow = active ? Handle() : nullptr;
}

void PeripheralDialog::OnDestroyed() {
    // The slot is cleared only if it still names this object.
    if (instanceSlot_ && *instanceSlot_ == this) *instanceSlot_ = nullptr;
    delete this;
}

PeripheralDialog* CreatePeripheralWindow(PeripheralDialog* window, PeripheralDialog** instance) {
    window->SetInstanceSlot(instance);
    if (!window->Create(Services ? Services->MainWindow : nullptr)) {
        delete window;
        *instance = nullptr;
        return nullptr;
    }
    *instance = window;
    if (WindowState* state = window->State()) state->Window = window->Handle();
    return window;
}

void ClosePeripheralWindow(PeripheralDialog** instance, WindowState* state) {
    if (*instance) (*instance)->SendClose();
    *instance = nullptr;
    if (state) {
        // SaveWindowLayout sets Reopen to 1 after calling Close, because it is cleared here.
        state->Reopen = 0;
        state->Window = nullptr;
    }
}

}  // namespace mavo
