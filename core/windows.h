// Behaviour shared by every peripheral window: the open/close toggle of the window list,
// placement at the saved position, OnClose, OnCancel, OnOK, OnActivate and the update callback.
//
// A window class derives from PeripheralDialog, builds its controls in Setup() and redraws
// from the registers in Refresh(). WindowClass<W> supplies the three callbacks of its
// PeripheralWindow entry and WindowState:
//
//     class CTimer0 : public PeripheralDialog {
//     public:
//         explicit CTimer0(PeripheralWindow* entry) : PeripheralDialog(entry, "Timer/Counter 0") {}
//     protected:
//         void Setup() override { ... Add* controls and handlers ... }
//         void Refresh() override { ... ShowHex8(Item(IDC_TL0), ReadSFRByte(TL0)) ... }
//     };
//     using Timer0Window = WindowClass<CTimer0>;
//     WindowState Timer0State = Timer0Window::InitialState();
//     PeripheralWindow Timer0Windows[] = {
//         {WindowKind::Item, "Timer &0", Timer0Window::Open, 0, 1123, &Timer0State},
//         {WindowKind::End, nullptr, nullptr, 0, 0, nullptr}};
//
// Window code runs on the user-interface thread, inside the host's lock.
#pragma once

#include "core/host_interface.h"
#include "platform/ui/dialog.h"

namespace mavo {

// Base of every peripheral window: the shared handlers.
class PeripheralDialog : public ui::Dialog {
public:
    PeripheralDialog(PeripheralWindow* entry, const char* title);

    PeripheralWindow* Entry() const { return entry_; }
    WindowState* State() const { return entry_->State; }

    // Redraws from the registers (the update callback runs it while the window is open).
    virtual void Refresh() {}

    // Set by WindowClass: cleared when the window object deletes itself.
    void SetInstanceSlot(PeripheralDialog** slot) { instanceSlot_ = slot; }

protected:
    // Builds the controls (before the first Refresh).
    virtual void Setup() {}

    // Placement at the saved position, Setup(), then Refresh().
    bool OnInitDialog() override;
    // Stores the screen rectangle into WindowState.Rect, WindowState.Window := 0, destroys.
    void OnClose() override;
    // Escape: as OnClose.
    void OnCancel() override;
    // Enter: nothing, so Enter never closes a peripheral window.
    void OnOK() override;
    // HostServices.ActiveWindow := this window while it is active, null when deactivated.
    void OnActivate(bool active) override;
    // The object deletes itself and clears its instance pointer.
    void OnDestroyed() override;

private:
    PeripheralWindow* entry_;
    PeripheralDialog** instanceSlot_ = nullptr;
};

// The empty handler: the focus-loss handler of edit boxes that need none.
inline void NoAction() {}

// Opens the dialog of class W as a modeless window for `entry` with the host's main window
// as parent; on success the instance pointer is set and WindowState.Window := its handle.
// A window that fails to open leaves the instance pointer null.
PeripheralDialog* CreatePeripheralWindow(PeripheralDialog* window, PeripheralDialog** instance);
// Sends the close to the open window and clears the state: Reopen := 0, Window := 0.
void ClosePeripheralWindow(PeripheralDialog** instance, WindowState* state);

// The callbacks of one window class. `Tag` tells apart two windows of one class (two entries,
// two instances).
template <class W, int Tag = 0>
struct WindowClass {
    static inline W* Instance = nullptr;

    // The entry's open callback: closes the window when it is open, else opens it.
    static void Open(PeripheralWindow* entry) {
        if (entry->State && entry->State->Window) {
            entry->State->Close(entry->State);
            return;
        }
        CreatePeripheralWindow(new W(entry), Slot());
    }
    // WindowState.Close: closes the window from outside.
    static void Close(WindowState* state) { ClosePeripheralWindow(Slot(), state); }
    // WindowState.Update: redraws while the window is open.
    static void Update() {
        if (Instance && Instance->Entry()->State && Instance->Entry()->State->Window) Instance->Refresh();
    }
    static constexpr WindowState InitialState() { return WindowState{0, nullptr, 0, {-1, -1, -1, -1}, &Update, &Close}; }

private:
    static PeripheralDialog** Slot() { return reinterpret_cast<PeripheralDialog**>(&Instance); }
};

}  // namespace mavo
