// Dialogs and their controls, on Qt Widgets.
//
// A window class derives from Dialog (or PropertySheet), builds its controls in OnInitDialog
// with the Add* calls, and then addresses every control by the id it gave it:
//
//     class CTimer0 : public mavo::ui::Dialog {
//         bool OnInitDialog() override {
//             BeginGroup(IDC_GROUP, "Timer 0", 0, 0);
//             AddRegisterRow(0, "TL0:", IDC_TL0, IDC_TL0_BIT0, 8);
//             EndGroup();
//             AddStandardButtons();
//             OnFocusLost(IDC_TL0, [this] { EditToSFR8IfChanged(Item(IDC_TL0), TL0); });
//             return true;
//         }
//     };
//
// Controls are placed in a grid (row, column, spans); BeginGroup opens a group box whose own
// grid receives the following controls until EndGroup. Qt layouts size everything.
//
// Handlers run on the UI thread inside the dispatch lock (SetDispatchLock: the host's
// simulation lock), so they never interleave with the simulation.
//
// Without a QApplication (a headless run) windows still open and close and keep their
// handles, so layouts survive, but no widgets exist: the Add* calls and setters do nothing,
// getters answer empty values and Widget() answers null.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/host_interface.h"
#include "platform/ui/screen.h"

class QWidget;
class QGridLayout;
class QTabWidget;

namespace mavo::ui {

// True when a QApplication exists, so windows get widgets.
bool GuiAvailable();

// The lock every handler runs in (null: none). The GUI shell sets the host's simulation lock.
void SetDispatchLock(HostLock* lock);
// Runs `fn` inside the dispatch lock.
void Dispatch(const std::function<void()>& fn);

// A widget that stands for a handle not made by Dialog (the host's main window), so that
// dialogs created with that parent handle get it as their Qt parent. Null widget: forget.
void RegisterWindowWidget(WindowHandle handle, QWidget* widget);
QWidget* WindowWidget(WindowHandle handle);

// Ids of the standard buttons.
constexpr int IdOk = 1;
constexpr int IdCancel = 2;

enum class Align { Left, Center, Right };

class ControlHost;
class PropertyPage;

// One control of a dialog or page, by id. A default Control refers to nothing.
struct Control {
    ControlHost* host = nullptr;
    int id = 0;

    std::string Text() const;
    void SetText(const std::string& text) const;
    bool Checked() const;
    void SetChecked(bool checked) const;
    // Handle of the window that holds the control (owner of its message boxes).
    WindowHandle Owner() const;
    explicit operator bool() const { return host != nullptr; }
};

// Controls addressed by id, shared by dialogs and property pages.
class ControlHost {
public:
    ControlHost();
    virtual ~ControlHost();
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    // --- Building: the control goes into the current grid at (row, column). ---------------
    void AddLabel(int id, const std::string& text, int row, int column, int rowSpan = 1, int columnSpan = 1,
                  Align align = Align::Left);
    // Edit box about `widthChars` digits wide (0: stretches with its cell).
    void AddEdit(int id, int row, int column, int rowSpan = 1, int columnSpan = 1, int widthChars = 10);
    void AddCheck(int id, const std::string& text, int row, int column, int rowSpan = 1, int columnSpan = 1);
    // Radio buttons of one `group` number are mutually exclusive.
    void AddRadio(int id, const std::string& text, int group, int row, int column, int rowSpan = 1,
                  int columnSpan = 1);
    void AddCombo(int id, int row, int column, int rowSpan = 1, int columnSpan = 1);
    // List view with columns (ListAddColumn), full-row single selection.
    void AddList(int id, int row, int column, int rowSpan = 1, int columnSpan = 1);
    void AddButton(int id, const std::string& text, int row, int column, int rowSpan = 1, int columnSpan = 1);
    // Group box; the controls added until EndGroup go into its own grid.
    void BeginGroup(int id, const std::string& title, int row, int column, int rowSpan = 1, int columnSpan = 1);
    void EndGroup();
    // A register row at `row`: the label in column 0, the edit box `editId` in column 1 and
    // `bits` check boxes in columns 2.. with the highest bit on the left. The check box of bit
    // n has the id firstBitId + n and no text.
    void AddRegisterRow(int row, const std::string& label, int editId, int firstBitId, int bits);
    // Stretchable empty space at (row, column) of the current grid.
    void AddSpacer(int row, int column);

    // --- Handlers (run inside the dispatch lock). ------------------------------------------
    void OnClicked(int id, std::function<void()> handler);    // button, check box, radio
    void OnFocusLost(int id, std::function<void()> handler);  // edit box lost the focus
    // Combo box: the user picked an entry. List view: the selected row changed.
    void OnSelectionChanged(int id, std::function<void()> handler);
    void OnColumnClicked(int id, std::function<void(int column)> handler);  // list header

    // --- Access. ----------------------------------------------------------------------------
    Control Item(int id) { return Control{this, id}; }
    bool HasControl(int id) const;
    std::string GetText(int id) const;
    void SetText(int id, const std::string& text);
    bool IsChecked(int id) const;
    void SetCheck(int id, bool checked);
    void ShowControl(int id, bool visible);
    void EnableControl(int id, bool enabled);
    bool IsControlVisible(int id) const;
    bool IsControlEnabled(int id) const;
    void SetFocus(int id);

    int ComboAdd(int id, const std::string& text);  // index of the new entry
    void ComboClear(int id);
    int ComboSelection(int id) const;  // -1: none
    void ComboSelect(int id, int index);

    void ListAddColumn(int id, const std::string& header, int width, Align align = Align::Left);
    int ListColumnCount(int id) const;
    // Inserts a row at `row` (clamped to the end) with the first column's text and the row's
    // data; answers its index.
    int ListInsertRow(int id, int row, const std::string& text, uintptr_t data = 0);
    void ListSetText(int id, int row, int column, const std::string& text);
    std::string ListText(int id, int row, int column) const;
    uintptr_t ListRowData(int id, int row) const;
    int ListFindData(int id, uintptr_t data) const;  // -1: none
    int ListRowCount(int id) const;
    int ListSelectedRow(int id) const;  // -1: none
    void ListSelectRow(int id, int row);
    void ListClear(int id);
    // Sorts the rows by their data: compare answers <0, 0 or >0. The selection stays on its row.
    void ListSort(int id, const std::function<int(uintptr_t a, uintptr_t b)>& compare);

    // Width in pixels of `text` in the control's font (0 headless).
    int TextWidth(int id, const std::string& text) const;

    // The Qt widget of a control, for what the calls above do not cover; null headless.
    QWidget* Widget(int id) const;
    // The widget that holds this host's controls; null headless.
    QWidget* Container() const { return container_; }

    // Handle of the window the controls belong to.
    virtual WindowHandle OwnerHandle() const = 0;

    // Used by the control signal glue.
    void RunHandler(int id, int kind, int argument);

protected:
    // Creates the container widget the controls go into (null parent: owned by caller).
    void CreateContainer(QWidget* container, QGridLayout* grid);
    void ForgetWidgets();

private:
    friend class Dialog;
    struct Handlers;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QWidget* container_ = nullptr;
    QWidget* Find(int id) const;
    void Place(int id, QWidget* widget, int row, int column, int rowSpan, int columnSpan, Align align = Align::Left);
    Handlers& HandlersOf(int id);
};

// A modeless (or modal) dialog window.
class Dialog : public ControlHost {
public:
    Dialog(int dialogId, std::string title);
    ~Dialog() override;

    // Creates the modeless window, owned by `parent` (a handle of the window layer or null),
    // and runs OnInitDialog; the window shows after it. False when OnInitDialog refused.
    bool Create(WindowHandle parent);
    // Creates the window as a modal dialog and runs it until EndDialog; answers the code
    // given to EndDialog. Headless: runs OnInitDialog and answers IdCancel at once.
    int RunModal(WindowHandle parent);
    void EndDialog(int result);

    bool IsCreated() const { return handle_ != nullptr; }
    WindowHandle Handle() const { return handle_; }
    WindowHandle OwnerHandle() const override { return handle_; }
    int DialogId() const { return dialogId_; }
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // Screen rectangle of the window frame.
    Rect WindowRect() const;
    // Moves the window frame's top left corner, keeping its size.
    void MoveTo(int left, int top);
    // OK and Cancel in a row below the controls; they run OnOK and OnCancel.
    void AddStandardButtons();

    // Asks the window to close as its close box does: runs OnClose.
    void SendClose();
    // Destroys the window; OnDestroyed runs afterwards.
    void DestroyWindow();

    // The Qt window; null headless or before Create.
    QWidget* Window() const { return window_; }

    // Pages on tabs (a property sheet). Pages are not owned; a page added to a created
    // window builds its controls (its OnInitDialog) at once, else at Create. The tab control
    // sits above the dialog's own controls.
    void AddPage(PropertyPage* page);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage* Page(int index) const;
    int ActivePage() const;  // -1: no pages
    void SetActivePage(int index);
    // The tab control; null headless or without pages.
    QTabWidget* Tabs() const { return tabs_; }

    // Used by the window glue.
    void HandleKeyEscape();
    void HandleKeyEnter();
    void HandleCloseBox();
    void HandleActivation(bool active);

protected:
    // Builds the controls; false refuses the creation.
    virtual bool OnInitDialog() { return true; }
    // Enter and the OK button. Default: a modal dialog ends with IdOk, a modeless one nothing.
    virtual void OnOK();
    // Escape and the Cancel button. Default: a modal dialog ends with IdCancel, a modeless
    // one closes as OnClose.
    virtual void OnCancel();
    // The close box and SendClose. Default: DestroyWindow.
    virtual void OnClose();
    virtual void OnActivate(bool /*active*/) {}
    // After the window is gone; a window object that owns itself may delete itself here.
    virtual void OnDestroyed() {}
    // A message posted to Handle() with PostWindowMessage.
    virtual void OnMessage(uint32_t /*message*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) {}

private:
    friend class PropertyPage;
    bool CreateWindow(WindowHandle parent, bool modal);
    void BuildPage(PropertyPage* page);
    void RemovePage(PropertyPage* page);
    int dialogId_;
    std::string title_;
    WindowHandle handle_ = nullptr;
    QWidget* window_ = nullptr;
    bool modal_ = false;
    int modalResult_ = IdCancel;
    bool destroying_ = false;
    Rect headlessRect_{-1, -1, -1, -1};
    std::vector<PropertyPage*> pages_;
    QTabWidget* tabs_ = nullptr;
    QGridLayout* rootGrid_ = nullptr;
};

// A page of a property sheet; it builds its controls in OnInitDialog like a dialog.
class PropertyPage : public ControlHost {
public:
    explicit PropertyPage(std::string title);
    ~PropertyPage() override;

    const std::string& Title() const { return title_; }
    WindowHandle OwnerHandle() const override;
    // The font the page was designed in; empty family: the application font.
    void SetTemplateFont(const std::string& family, int pointSize);
    const std::string& TemplateFontFamily() const { return fontFamily_; }
    int TemplatePointSize() const { return pointSize_; }

    virtual bool OnInitDialog() { return true; }
    // The page became the active one.
    virtual void OnSetActive() {}

private:
    friend class Dialog;
    std::string title_;
    std::string fontFamily_;
    int pointSize_ = 0;
    Dialog* sheet_ = nullptr;
};

}  // namespace mavo::ui
