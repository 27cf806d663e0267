// The port window family and its class table.
#include "ports/port_windows.h"

#include <QString>
#include <QWidget>

#include <string>
#include <utility>

#include "core/edit_helpers.h"
#include "core/module_state.h"
#include "core/windows.h"
#include "ports/dialog_ids.h"
#include "ports/port_model.h"

namespace mavo {

namespace {

// One window of the family; the class record says what it shows.
class PortDialog : public PeripheralDialog {
public:
    // cls_ refers to the PortWindows record itself, not to a copy, so a RefreshRequest that RunPin
    // sets through its PortUnit reaches this dialog.
    PortDialog(PeripheralWindow* entry, PortWindowClass& cls) : PeripheralDialog(entry, cls.Caption), cls_(cls) {}

    // Compares the SFRs and the pin VTR with the Cached bytes of the class record and redraws what
    // differs; RefreshRequest can force rows. It reads through group_, so Setup has to run first.
    void Refresh() override;

protected:
    // Creates the controls first, since the handlers and the hiding or disabling of boxes refer to
    // them. RowSfrs must be complete by now: the addresses are copied into group_ and into the
    // handlers.
    void Setup() override;

private:
    int PinRow() const { return cls_.RegisterRows; }
    VtrHandle PinHandle() const { return cls_.Pins ? cls_.Pins->Handle : nullptr; }

    PortWindowClass& cls_;
    // Entry r belongs to register row r; the extra entry leaves room for the {0, 0} end mark.
    SfrGroupEntry group_[kPortWindowMaxRegisterRows + 1] = {};
};

void PortDialog::Setup() {
    const int bits = cls_.Bits;
    const int rows = cls_.RegisterRows;
    BeginGroup(PortControl::Group, cls_.GroupTitle, 0, 0);
    AddLabel(PortControl::HighBitLabel, std::to_string(bits - 1), 0, 2, 1, 1, ui::Align::Center);
    // Bit columns start at column 2. With 8 bits, "7" is at column 2, "Bits" spans 3 to 8 and "0"
    // is at 9. With 2 bits the span would be 0, so narrow rows go without the word.
    if (bits >= 4) AddLabel(PortControl::BitsLabel, "Bits", 0, 3, 1, bits - 2, ui::Align::Center);
    AddLabel(PortControl::LowBitLabel, "0", 0, 2 + bits - 1, 1, 1, ui::Align::Center);
    for (int r = 0; r < rows; ++r)
        AddRegisterRow(r + 1, cls_.RowLabels[r], PortControl::Edit(r), PortControl::Bit(r, 0), bits);
    // The pin row has index `rows`, right after the registers; Refresh uses the same index in its
    // values and in Cached.
    AddRegisterRow(rows + 1, "Pins:", PortControl::Edit(rows), PortControl::Bit(rows, 0), bits);
    EndGroup();
    AddStandardButtons();
    // Object names after the row labels ("P1", "P1.3", "Pins", "Pins.3") for tools and tests.
    for (int r = 0; r <= rows; ++r) {
        std::string name = r < rows ? cls_.RowLabels[r] : "Pins:";
        if (!name.empty() && name.back() == ':') name.pop_back();
        if (QWidget* w = Widget(PortControl::Edit(r))) w->setObjectName(QString::fromStdString(name));
        for (int n = 0; n < bits; ++n)
            if (QWidget* w = Widget(PortControl::Bit(r, n)))
                w->setObjectName(QString::fromStdString(name + "." + std::to_string(n)));
    }

    for (int r = 0; r < rows; ++r) {
        const uint32_t sfr = cls_.RowSfrs[r];
        group_[r] = {sfr, 0xFF};
        // The handler runs long after Setup has returned, so r and sfr are captured by value;
        // references to these locals would dangle.
        OnFocusLost(PortControl::Edit(r), [this, r, sfr] { EditToSFR8IfChanged(Item(PortControl::Edit(r)), sfr); });
        for (int n = 0; n < bits; ++n) {
            const int id = PortControl::Bit(r, n);
            OnClicked(id, [this, id, sfr, n] { SetSFRBits(sfr, static_cast<uint16_t>(1u << n), IsChecked(id)); });
        }
    }
    group_[rows] = {0, 0};

    const int pinEdit = PortControl::Edit(rows);
    OnFocusLost(pinEdit, [this, pinEdit] {
        // A pin watch may put the old level back. The pins then equal Cached although the edit
        // still shows the typed text, and Refresh would skip the row; the request makes it redraw
        // the row anyway.
        if (cls_.PinEditForcesPins) cls_.RefreshRequest = cls_.Narrow ? PortRefresh::NarrowPins : PortRefresh::Pins;
        EditToVTR8(Item(pinEdit), PinHandle());
    });
    for (int n = 0; n < bits; ++n) {
        const int id = PortControl::Bit(rows, n);
        OnClicked(id, [this, id, n] {
            if (cls_.PinBoxesForcePins) cls_.RefreshRequest = cls_.Narrow ? PortRefresh::NarrowPins : PortRefresh::Pins;
            SetVTRBits(PinHandle(), static_cast<uint16_t>(1u << n), IsChecked(id));
        });
    }

    if (cls_.PresentPins) {
        const uint32_t present = cls_.PresentPins();
        for (int n = 0; n < bits; ++n) {
            const uint32_t bit = 1u << n;
            // Bits outside PresentBitsExamined are left alone. Port 1 examines C0h: with
            // PresentPins 3Fh, bits 6 and 7 lose their latch box (disabled) and their pin box
            // (hidden). This is evaluated once per Setup, not at each refresh.
            if ((cls_.PresentBitsExamined & bit) && !(present & bit)) {
                EnableControl(PortControl::Bit(0, n), false);
                ShowControl(PortControl::Bit(rows, n), false);
            }
        }
    }
    if (cls_.DisabledPinBoxes) {
        // Unlike an absent pin, a disabled one stays visible and its latch box still works. A mask
        // of 40h disables the pin box of bit 6.
        const uint32_t disabled = cls_.DisabledPinBoxes();
        for (int n = 0; n < bits; ++n)
            if (disabled & (1u << n)) EnableControl(PortControl::Bit(rows, n), false);
    }
    // Cached sits in the class record and outlives the dialog. Without this request, new controls
    // whose values equal the old cache would not be filled in.
    cls_.RefreshRequest = PortRefresh::All;
}

void PortDialog::Refresh() {
    const int rows = cls_.RegisterRows;
    uint16_t previous[kPortWindowMaxRegisterRows] = {};
    uint16_t current[kPortWindowMaxRegisterRows] = {};
    Services->ReadSFR(group_, previous, current);
    uint32_t pins = 0;
    // Without a handle the pin row shows 00h.
    if (VtrHandle handle = PinHandle()) Services->ReadVTR(handle, &pins);

    uint8_t values[kPortWindowMaxRegisterRows + 1];
    for (int r = 0; r < rows; ++r) values[r] = static_cast<uint8_t>(current[r]);
    values[rows] = static_cast<uint8_t>(pins);

    uint8_t* cached = cls_.Cached;
    switch (cls_.RefreshRequest) {
    case PortRefresh::All:
        // The complement differs from the value in every bit, so the edit and each box of the row
        // get set: value 5Ah caches A5h, and the XOR below is FFh.
        for (int r = 0; r <= rows; ++r) cached[r] = static_cast<uint8_t>(~values[r]);
        break;
    // The numbers depend on the class: 2 forces the pin row of a wide window but register row 0 of
    // a Narrow one, where 3 forces the pins. In a wide window 3 forces nothing.
    case 2:
        if (cls_.Narrow)
            cached[0] = static_cast<uint8_t>(~values[0]);
        else
            cached[rows] = static_cast<uint8_t>(~values[rows]);
        break;
    case 3:
        if (cls_.Narrow) cached[rows] = static_cast<uint8_t>(~values[rows]);
        break;
    default: break;
    }

    const int bits = cls_.Bits;
    for (int r = 0; r <= rows; ++r) {
        if (values[r] == cached[r]) continue;
        ShowHex8(Item(PortControl::Edit(r)), values[r]);
        // Boxes whose bit did not change are not touched: cached F0h and value F1h give 01h, a
        // single SetCheck.
        const uint8_t changed = values[r] ^ cached[r];
        for (int n = 0; n < bits; ++n)
            if (changed & (1u << n)) SetCheck(PortControl::Bit(r, n), (values[r] >> n) & 1);
        cached[r] = values[r];
    }
    // A request counts for one refresh; left set, it would redraw its rows every time.
    cls_.RefreshRequest = PortRefresh::None;
}

template <int K>
class PortWindowOf final : public PortDialog {
public:
    // Binds the table record at compile time, so that the constructor takes nothing but the entry
    // and each K is a window type of its own.
    explicit PortWindowOf(PeripheralWindow* entry) : PortDialog(entry, PortWindows[K]) {}
};

template <int K>
using PortWindowType = WindowClass<PortWindowOf<K>>;

// A window without its pin VTR (a port whose records are not there) does not open.
template <int K>
void OpenPortWindow(PeripheralWindow* entry) {
    const PortWindowClass& cls = PortWindows[K];
    // The handle is tested only while no window is open; with one open, the menu command still
    // reaches Open. A VtrRecord starts with a null handle, so a port that was not registered stops
    // here.
    if (!(entry->State && entry->State->Window) && !(cls.Pins && cls.Pins->Handle)) return;
    PortWindowType<K>::Open(entry);
}

// A function rather than a value, because the table is built before ModuleEvent::Start sets the
// masks; Setup calls it when the dialog is built. The same holds for Port3Disabled.
uint32_t Port1Present() { return Port1PinMasks.PresentPins; }
uint32_t Port3Disabled() { return Port3P36Absent ? 0x40u : 0u; }

// The descriptive part of a class record.
struct Rows {
    uint8_t count;
    const char* labels[kPortWindowMaxRegisterRows];
    uint32_t sfrs[kPortWindowMaxRegisterRows];  // plain SFR numbers; 0: set by the variant
};

struct Options {
    uint8_t narrow = 0;
    uint8_t pinEditForces = 0;
    uint8_t pinBoxesForce = 0;
    uint32_t (*present)() = nullptr;
    // Has to name the bits that `present` may remove; left at 0, that callback has no effect.
    uint8_t presentExamined = 0;
    uint32_t (*disabled)() = nullptr;
};

// K must equal the position of the record in PortWindows. The open function and the State pointer
// both go through PortWindows[K], so a record in the wrong slot would open the window of another
// port.
template <int K>
constexpr PortWindowClass Describe(const char* name, const char* menu, const char* caption, const char* group,
                                   int32_t dialogId, uint8_t bits, Rows rows, VtrRecord* pins,
                                   Options options = {}) {
    PortWindowClass c{};
    c.Name = name;
    c.Caption = caption;
    c.GroupTitle = group;
    c.Bits = bits;
    c.RegisterRows = rows.count;
    for (int r = 0; r < kPortWindowMaxRegisterRows; ++r) {
        c.RowLabels[r] = rows.labels[r];
        // 0 bypasses SfrAddress, so a row that the variant has yet to fill in stays recognisable
        // as 0.
        c.RowSfrs[r] = rows.sfrs[r] ? SfrAddress(rows.sfrs[r]) : 0;
    }
    c.Pins = pins;
    c.Narrow = options.narrow;
    c.PinEditForcesPins = options.pinEditForces;
    c.PinBoxesForcePins = options.pinBoxesForce;
    c.PresentPins = options.present;
    c.PresentBitsExamined = options.presentExamined;
    c.DisabledPinBoxes = options.disabled;
    // The State pointer names the table element and not c, because c is a local whose address
    // would be invalid after the return.
    c.Entry[0] = {WindowKind::Item, menu, &OpenPortWindow<K>, 0, dialogId, &PortWindows[K].State};
    c.Entry[1] = {WindowKind::End, nullptr, nullptr, 0, 0, nullptr};
    c.State = PortWindowType<K>::InitialState();
    c.RefreshRequest = PortRefresh::None;
    return c;
}

// Sets the first member of Options, `narrow`; the others keep their defaults. A member added
// before it would change the meaning.
constexpr Options Narrow{1};

}  // namespace

namespace K = PortWindowKind;
namespace Id = PortDialogId;

// Rows whose SFR is 0 and classes whose pin VTR is null are completed by the variant that
// uses them, at ModuleEvent::Start.
PortWindowClass PortWindows[K::Count] = {
    Describe<K::Port0>("CPort0", "Port &0", "Parallel Port 0", "Port 0", Id::Port0, 8, {1, {"P0:"}, {0x80}},
                       Port0PinVtr),
    Describe<K::Port0X>("CPort0X", "Port &0", "Parallel Port 0", "Port 0", Id::Port0X, 8,
                        {3, {"P0:", "P0DDRL:", "P0DDRH:"}, {0x80, 0xAC, 0xAD}}, Port0PinVtr),
    Describe<K::Port1>("CPort1", "Port &1", "Parallel Port 1", "Port 1", Id::Port1, 8, {1, {"P1:"}, {0x90}},
                       Port1PinVtr, {.present = &Port1Present, .presentExamined = 0xC0}),
    Describe<K::Port1X>("CPort1X", "Port &1", "Parallel Port 1", "Port 1", Id::Port1X, 8,
                        {3, {"P1:", "P1DDRL:", "P1DDRH:"}, {0x90, 0xAE, 0xAF}}, Port1PinVtr),
    Describe<K::Port1EX>("CPort1EX", "Port &1", "Parallel Port 1", "Port 1", Id::Port1EX, 8,
                         {3, {"P1:", "P1M1:", "P1M2:"}, {0x90, 0, 0}}, Port1PinVtr),
    Describe<K::Port1UPSD>("CPort1UPSD", "Port &1", "Parallel Port 1", "Port 1", Id::Port1UPSD, 8,
                           {3, {"P1:", "P1SFS0:", "P1SFS1:"}, {0x90, 0x8E, 0x8F}}, Port1PinVtr),
    Describe<K::Port2>("CPort2", "Port &2", "Parallel Port 2", "Port 2", Id::Port2, 8, {1, {"P2:"}, {0xA0}},
                       Port2PinVtr),
    Describe<K::Port22>("CPort22", "Port &2", "Parallel Port 2", "Port 2", Id::Port22, 2, {1, {"P2:"}, {0xA0}},
                        Port2PinVtr, Narrow),
    Describe<K::Port2X>("CPort2X", "Port &2", "Parallel Port 2", "Port 2", Id::Port2X, 8,
                        {3, {"P2:", "P2DDRL:", "P2DDRH:"}, {0xA0, 0xB1, 0xB2}}, Port2PinVtr),
    Describe<K::Port2EX>("CPort2EX", "Port &2", "Parallel Port 2", "Port 2", Id::Port2EX, 8,
                         {3, {"P2:", "P2M1:", "P2M2:"}, {0xA0, 0x94, 0x95}}, Port2PinVtr),
    Describe<K::Port3>("CPort3", "Port &3", "Parallel Port 3", "Port 3", Id::Port3, 8, {1, {"P3:"}, {0xB0}},
                       Port3PinVtr, {.pinEditForces = 1, .disabled = &Port3Disabled}),
    Describe<K::Port3X>("CPort3X", "Port &3", "Parallel Port 3", "Port 3", Id::Port3X, 8,
                        {3, {"P3:", "P3DDRL:", "P3DDRH:"}, {0xB0, 0xB3, 0xB4}}, Port3PinVtr),
    Describe<K::Port3EX>("CPort3EX", "Port &3", "Parallel Port 3", "Port 3", Id::Port3EX, 8,
                         {3, {"P3:", "P3M1:", "P3M2:"}, {0xB0, 0, 0}}, Port3PinVtr),
    Describe<K::Port3UPSD>("CPort3UPSD", "Port &3", "Parallel Port 3", "Port 3", Id::Port3UPSD, 8,
                           {2, {"P3:", "P3SFS:"}, {0xB0, 0x91}}, Port3PinVtr),
    Describe<K::Port4>("CPort4", "Port &4", "Parallel Port 4", "Port 4", Id::Port4, 8, {1, {"P4:"}, {0}}, nullptr),
    Describe<K::Port42>("CPort42", "Port &4", "Parallel Port 4", "Port 4", Id::Port42, 2, {1, {"P4:"}, {0x1C0}},
                        nullptr, Narrow),
    Describe<K::Port43>("CPort43", "Port &4", "Parallel Port 4", "Port 4", Id::Port43, 3, {1, {"P4:"}, {0xC0}},
                        nullptr, Narrow),
    Describe<K::Port4W>("CPort4W", "Port &4", "Parallel Port 4", "Port 4", Id::Port4W, 4, {1, {"P4:"}, {0}},
                        nullptr, Narrow),
    Describe<K::Port45>("CPort45", "Port &4", "Parallel Port 4", "Port 4", Id::Port45, 5, {1, {"P4:"}, {0xC0}},
                        nullptr, Narrow),
    Describe<K::Port46>("CPort46", "Port &4", "Parallel Port 4", "Port 4", Id::Port46, 6, {1, {"P4:"}, {0xC0}},
                        nullptr, Narrow),
    Describe<K::Port4EX>("CPort4EX", "Port &4", "Parallel Port 4", "Port 4", Id::Port4EX, 8,
                         {3, {"P4:", "P4M1:", "P4M2:"}, {0xC0, 0, 0}}, nullptr),
    Describe<K::Port4UPSD>("CPort4UPSD", "Port &4", "Parallel Port 4", "Port 4", Id::Port4UPSD, 8,
                           {3, {"P4:", "P4SFS0:", "P4SFS1:"}, {0xC0, 0x92, 0x93}}, nullptr),
    Describe<K::Port5>("CPort5", "Port &5", "Parallel Port 5", "Port 5", Id::Port5, 8, {1, {"P5:"}, {0}}, nullptr),
    Describe<K::Port6>("CPort6", "Port &6", "Parallel Port 6", "Port 6", Id::Port6, 8, {1, {"P6:"}, {0xB1}},
                       nullptr, {.pinEditForces = 1, .pinBoxesForce = 1}),
    Describe<K::Port6W>("CPort6W", "Port &6", "Parallel Port 6", "Port 6", Id::Port6W, 4, {1, {"P6:"}, {0xA5}},
                        nullptr, Narrow),
    Describe<K::Port7>("CPort7", "Port &7", "Parallel Port 7", "Port 7", Id::Port7, 8, {1, {"P7:"}, {0xF9}},
                       nullptr, {.pinEditForces = 1, .pinBoxesForce = 1}),
    Describe<K::PortI2>("CPortI2", "Port &I2", "Parallel Port I2", "Port I2", Id::PortI2, 2, {1, {"PI2:"}, {0xC0}},
                        nullptr, Narrow),
};

}  // namespace mavo
