// The "Interrupt System" window: every interrupt source with its vector and the state of its
// mode, request, enable and priority bits; the bits of the selected source and EA are edited.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/edit_helpers.h"
#include "core/interrupts.h"
#include "core/module_state.h"
#include "core/window_table.h"
#include "core/windows.h"

namespace mavo {
namespace {

enum : int {
    IDC_SOURCES = 1000,
    IDC_SELECTED,
    IDC_MODE,
    IDC_REQ,
    IDC_ENA,
    IDC_PRI_LABEL,
    IDC_PRI,
    IDC_EA,
};

// Setup adds the list columns in this order, because the values serve as column numbers in
// ListSetText and Sort.
enum Column { kName, kVector, kMode, kReq, kEna, kPri };

const char* const kBitText[] = {"0", "1", "2", "3"};
// Differs from every value a control can show (0 to 3), so a cache field set to it makes the next
// comparison fail and the control gets written.
constexpr int kUnshown = -1;

class CInt51 : public PeripheralDialog {
public:
    explicit CInt51(PeripheralWindow* entry) : PeripheralDialog(entry, "Interrupt System") {}

    void Refresh() override;

protected:
    void Setup() override;

private:
    InterruptSource* Selected() const { return selected_ < 0 ? nullptr : sources_[selected_]; }
    void SetupDetails();
    void RefreshDetails();
    void SelectRow(int row);
    void Sort(int column);
    void EditPriority();
    void EditRequest();

    std::vector<InterruptSource*> sources_;  // in vector order; a row's data is its index
    // State last written for each source, indexed like sources_ and not by row, so sorting the
    // list leaves it valid.
    std::vector<int> shownState_;
    int selected_ = -1;     // index of the selected source
    // Sorting moves rows but not indexes, so Sort has to look this one up again while selected_
    // stays as it is.
    int selectedRow_ = -1;  // its row
    int shownEa_ = kUnshown;
    int shownMode_ = kUnshown, shownReq_ = kUnshown, shownEna_ = kUnshown, shownPri_ = kUnshown;
    bool refreshAll_ = true;
};

void CInt51::Setup() {
    AddList(IDC_SOURCES, 0, 0, 1, 3);
    BeginGroup(IDC_SELECTED, "Selected Interrupt", 1, 0, 1, 2);
    AddCheck(IDC_MODE, "Mode", 0, 0);
    AddCheck(IDC_REQ, "Req", 0, 1);
    AddCheck(IDC_ENA, "Ena", 0, 2);
    AddLabel(IDC_PRI_LABEL, "Pri.:", 0, 3, 1, 1, ui::Align::Right);
    AddEdit(IDC_PRI, 0, 4, 1, 1, 3);
    EndGroup();
    AddCheck(IDC_EA, "EA", 1, 2);
    AddStandardButtons();

    for (InterruptSource* s = InterruptSourceList(); s; s = s->Next) sources_.push_back(s);
    shownState_.assign(sources_.size(), kUnshown);

    int nameWidth = TextWidth(IDC_SOURCES, "Int Source");
    for (InterruptSource* s : sources_) nameWidth = std::max(nameWidth, TextWidth(IDC_SOURCES, s->Name ? s->Name : ""));
    ListAddColumn(IDC_SOURCES, "Int Source", nameWidth + 17);
    ListAddColumn(IDC_SOURCES, "Vector", TextWidth(IDC_SOURCES, "Vector") + 17, ui::Align::Right);
    for (const char* header : {"Mode", "Req", "Ena", "Pri"})
        ListAddColumn(IDC_SOURCES, header, TextWidth(IDC_SOURCES, header) + 17, ui::Align::Center);
    for (size_t i = 0; i < sources_.size(); ++i) {
        char vector[16];
        // Vector 0x1B is shown as 001BH.
        std::snprintf(vector, sizeof vector, "%04XH", sources_[i]->Vector);
        // The index into sources_ stays with the row as its data when the list is sorted. Refresh,
        // SelectRow and Sort all rely on it to match rows with sources.
        int row = ListInsertRow(IDC_SOURCES, int(i), sources_[i]->Name ? sources_[i]->Name : "", i);
        ListSetText(IDC_SOURCES, row, kVector, vector);
    }

    OnSelectionChanged(IDC_SOURCES, [this] { SelectRow(ListSelectedRow(IDC_SOURCES)); });
    OnColumnClicked(IDC_SOURCES, [this](int column) { Sort(column); });
    OnClicked(IDC_MODE, [this] {
        if (InterruptSource* s = Selected()) SetSFRBits(s->ModeSfr.Sfr, s->ModeSfr.Mask, IsChecked(IDC_MODE));
    });
    OnClicked(IDC_ENA, [this] {
        if (InterruptSource* s = Selected()) SetSFRBits(s->EnableSfr.Sfr, s->EnableSfr.Mask, IsChecked(IDC_ENA));
    });
    // EA belongs to no source, so this handler needs no selection.
    OnClicked(IDC_EA, [this] { SetSFRBits(SfrAddress(0xA8), 0x80, IsChecked(IDC_EA)); });
    OnClicked(IDC_REQ, [this] { EditRequest(); });
    OnFocusLost(IDC_PRI, [this] { EditPriority(); });

    // With no sources selected_ stays -1, Selected() returns null and SetupDetails hides the
    // controls of the group. Otherwise only labels and visibility are set here; the values follow
    // with the next Refresh, which refreshAll_ forces through RefreshDetails for the selected row.
    if (!sources_.empty()) {
        ListSelectRow(IDC_SOURCES, 0);
        selected_ = int(ListRowData(IDC_SOURCES, 0));
        selectedRow_ = 0;
    }
    refreshAll_ = true;
    SetupDetails();
}

// Fits the group to the selected source. Clearing the caches first makes the following
// RefreshDetails write each visible control, even one the user has toggled since it was last
// written.
void CInt51::SetupDetails() {
    shownMode_ = shownReq_ = shownEna_ = shownPri_ = kUnshown;
    InterruptSource* s = Selected();
    const bool hasMode = s && s->ModeSfr.Sfr;
    // A non-maskable source has no request bit; its request is the NMI pin.
    const bool hasRequest = s && (s->RequestSfr.Sfr || (s->Flags & SourceFlag::FromNmi));
    const bool hasEnable = s && s->EnableSfr.Sfr;
    const bool hasPriority = s && s->PrioritySfr.Sfr;
    if (hasMode) SetText(IDC_MODE, s->ModeSfr.Label ? s->ModeSfr.Label : "Mode");
    if (hasRequest) SetText(IDC_REQ, s->RequestSfr.Label ? s->RequestSfr.Label : "Req");
    if (hasEnable) SetText(IDC_ENA, s->EnableSfr.Label ? s->EnableSfr.Label : "Ena");
    ShowControl(IDC_MODE, hasMode);
    ShowControl(IDC_REQ, hasRequest);
    ShowControl(IDC_ENA, hasEnable);
    ShowControl(IDC_PRI, hasPriority);
    ShowControl(IDC_PRI_LABEL, hasPriority);
}

void CInt51::RefreshDetails() {
    InterruptSource* s = Selected();
    if (!s) return;
    const uint16_t state = s->State;
    auto show = [this](int id, int& shown, int value) {
        if (shown != value) {
            SetCheck(id, value != 0);
            shown = value;
        }
    };
    if (s->ModeSfr.Sfr) show(IDC_MODE, shownMode_, (state >> 4) & 1);
    if (s->RequestSfr.Sfr || (s->Flags & SourceFlag::FromNmi)) show(IDC_REQ, shownReq_, (state >> 2) & 1);
    // Bit 5 is the enable bit as the register holds it, which is what the check box edits. The Ena
    // column shows bit 3, which also takes in the mode bit for sources flagged that way, so the
    // box can be checked while the list shows 0.
    if (s->EnableSfr.Sfr) show(IDC_ENA, shownEna_, (state >> 5) & 1);
    if (s->PrioritySfr.Sfr && shownPri_ != (state & 3)) {
        shownPri_ = state & 3;
        SetText(IDC_PRI, kBitText[shownPri_]);
    }
}

void CInt51::Refresh() {
    for (size_t i = 0; i < sources_.size(); ++i) {
        const InterruptSource* s = sources_[i];
        const int state = s->State;
        // Every bit of ~state differs from state, so a full refresh passes each test on changed
        // below. The kUnshown in shownState_ would not do, being all ones: with state 0x24 the xor
        // leaves bit 2 clear, and the Req cell would stay blank.
        const int old = refreshAll_ ? ~state : shownState_[i];
        if (state == old) continue;
        const int changed = state ^ old;
        // After a sort the row no longer equals i, so it is found by its data.
        const int row = ListFindData(IDC_SOURCES, i);
        if (s->ModeSfr.Sfr && (changed & 0x10)) ListSetText(IDC_SOURCES, row, kMode, kBitText[(state >> 4) & 1]);
        // No register test here, unlike the other columns: an NMI source or one with a constant
        // request has no request SFR but still has a request state.
        if (changed & 0x04) ListSetText(IDC_SOURCES, row, kReq, kBitText[(state >> 2) & 1]);
        if (s->EnableSfr.Sfr && (changed & 0x08)) ListSetText(IDC_SOURCES, row, kEna, kBitText[(state >> 3) & 1]);
        if (s->PrioritySfr.Sfr && (changed & 0x03)) ListSetText(IDC_SOURCES, row, kPri, kBitText[state & 3]);
        if (row == selectedRow_) RefreshDetails();
        shownState_[i] = state;
    }
    // Taken from the table that RecomputeInterrupts fills, not from a fresh register read.
    const int ea = (InterruptSfrCurrent[EaSlot] & 0x80) ? 1 : 0;
    if (refreshAll_ || ea != shownEa_) {
        SetCheck(IDC_EA, ea != 0);
        shownEa_ = ea;
    }
    refreshAll_ = false;
}

void CInt51::SelectRow(int row) {
    // A negative row means the list reports no selection; the group then keeps the last source.
    if (row < 0) return;
    selectedRow_ = row;
    selected_ = int(ListRowData(IDC_SOURCES, row));
    SetupDetails();
    RefreshDetails();
}

// Sort keys: the name byte-wise, the vector ascending, set bits before clear ones (for
// "Mode" the sources with a mode bit first), the priority level highest first.
void CInt51::Sort(int column) {
    auto key = [column](const InterruptSource* s) -> int {
        switch (column) {
        case kVector: return s->Vector;
        case kMode: return s->ModeSfr.Sfr ? ((s->State & 0x10) ? 0 : 1) : 2;
        case kReq: return (s->State & 0x04) ? 0 : 1;
        case kEna: return (s->State & 0x08) ? 0 : 1;
        case kPri: return 3 - (s->State & 3);
        default: return 0;
        }
    };
    // The compare function receives row data, that is indexes into sources_, not row numbers.
    ListSort(IDC_SOURCES, [this, column, key](uintptr_t a, uintptr_t b) {
        const InterruptSource* x = sources_[a];
        const InterruptSource* y = sources_[b];
        if (column == kName) return std::strcmp(x->Name ? x->Name : "", y->Name ? y->Name : "");
        return key(x) - key(y);
    });
    if (selected_ >= 0) selectedRow_ = ListFindData(IDC_SOURCES, uintptr_t(selected_));
    // If the list reports a selected row, it takes precedence over the row looked up by index.
    const int row = ListSelectedRow(IDC_SOURCES);
    if (row >= 0) selectedRow_ = row;
}

void CInt51::EditRequest() {
    InterruptSource* s = Selected();
    if (!s) return;
    const bool on = IsChecked(IDC_REQ);
    if (s->Flags & SourceFlag::FromNmi) {
        // The request is made by driving bit 0 of the pin's VTR, and nothing happens if the device
        // defines no such VTR.
        if (VtrHandle nmi = Services->FindVTR("NMI")) SetVTRBits(nmi, 0x01, on);
        return;
    }
    if (!s->RequestSfr.Sfr) return;
    SetSFRBits(s->RequestSfr.Sfr, s->RequestSfr.Mask, on);
    // The peripheral may hold its request flag: show what the register kept.
    const bool kept = ReadSFRByte(s->RequestSfr.Sfr) & s->RequestSfr.Mask;
    SetCheck(IDC_REQ, kept);
    shownReq_ = kept;
}

void CInt51::EditPriority() {
    InterruptSource* s = Selected();
    if (!s || !s->PrioritySfr.Sfr) return;
    const bool withHigh = PriorityHighPresent && s->PriorityHighSfr.Sfr;
    // The current level is built from the registers: low bit clear and high bit set gives 2.
    uint32_t level = (ReadSFRByte(s->PrioritySfr.Sfr) & s->PrioritySfr.Mask) ? 1 : 0;
    if (withHigh && (ReadSFRByte(s->PriorityHighSfr.Sfr) & s->PriorityHighSfr.Mask)) level |= 2;
    const std::optional<uint32_t> entry = ReadEdit8(Item(IDC_PRI), level);
    // Without a value from the edit field the registers stay untouched.
    if (!entry) return;
    auto writeBit = [](uint32_t sfr, uint16_t mask, bool on) {
        const uint8_t value = ReadSFRByte(sfr);
        WriteSFRByte(sfr, on ? (value | mask) : (value & ~mask));
    };
    // Higher bits of the entry are dropped: 6 (binary 110) clears the low bit and sets the high
    // one, giving level 2. Without a priority-high register an entry of 3 sets just the low bit,
    // giving level 1.
    writeBit(s->PrioritySfr.Sfr, s->PrioritySfr.Mask, *entry & 1);
    if (withHigh) writeBit(s->PriorityHighSfr.Sfr, s->PriorityHighSfr.Mask, *entry & 2);
    shownPri_ = kUnshown;  // show the level the registers now hold
    RefreshDetails();
    RequestWindowUpdate();
}

using InterruptWindow = WindowClass<CInt51>;
WindowState gInterruptWindowState = InterruptWindow::InitialState();

}  // namespace

PeripheralWindow InterruptWindowEntries[2] = {
    {WindowKind::Item, "&Interrupt", InterruptWindow::Open, 0, 98, &gInterruptWindowState},
    {WindowKind::End, nullptr, nullptr, 0, 0, nullptr}};

}  // namespace mavo
