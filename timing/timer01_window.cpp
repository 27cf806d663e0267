// The timer window family and the windows "Timer/Counter 0" (CTimer0) and
// "Timer/Counter 1" (CTimer1).
#include <QWidget>
#include <string>

#include "core/clock.h"
#include "core/edit_helpers.h"
#include "core/module_state.h"
#include "ports/port_model.h"
#include "timing/timer01.h"
#include "timing/timer_window.h"

namespace mavo {

// One dialog class serves both timers. Whatever differs between them, such as labels, registers,
// bits, pins and the run test, comes from the TimerWindowClass table.
TimerDialog::TimerDialog(PeripheralWindow* entry, const TimerWindowClass& cls)
    : PeripheralDialog(entry, cls.Caption), cls_(cls) {}

void TimerDialog::Setup() {
    using namespace TimerControl;
    BeginGroup(ModeGroup, "Mode", 0, 0, 1, 4);
    AddCombo(ModeCombo, 0, 0);
    AddCombo(CounterCombo, 0, 1);
    EndGroup();
    // The position in the list is the mode number, so the handler below can put the selected index
    // straight into the mode field.
    for (const char* text : cls_.ModeTexts) ComboAdd(ModeCombo, text);
    ComboAdd(CounterCombo, "Timer");
    ComboAdd(CounterCombo, "Counter");

    for (int i = 0; i < cls_.EditCount; ++i) {
        // Two edits share a row, each with its label to the left: the fourth one (i = 3) lands in
        // row 2 with its label in column 2 and its field in column 3.
        AddLabel(EditLabel + i, cls_.Edits[i].Label, 1 + i / 2, (i % 2) * 2);
        AddEdit(Edit + i, 1 + i / 2, (i % 2) * 2 + 1);
    }
    // The division rounds up so that an odd number of edits still keeps its last row: three or
    // four edits both put the check boxes in row 3.
    const int row = 1 + (cls_.EditCount + 1) / 2;
    AddCheck(RunCheck, cls_.Run.Label, row, 0);
    AddCheck(GateCheck, cls_.Gate.Label, row, 1);
    AddCheck(FlagCheck, cls_.Flag.Label, row, 2);
    AddCheck(IntCheck, cls_.Int.Label, row + 1, 0);
    AddCheck(CountCheck, cls_.Count.Label, row + 1, 1);
    AddLabel(StatusLabel, "Status:", row + 2, 0);
    AddLabel(StatusText, "", row + 2, 1);
    AddStandardButtons();
    // Object names after the labels, so that tools and tests can find the controls.
    auto name = [this](int id, std::string text) {
        // The colon belongs to the label only: the field labelled "TCON:" gets the object name
        // "TCON".
        if (!text.empty() && text.back() == ':') text.pop_back();
        if (QWidget* w = Widget(id)) w->setObjectName(QString::fromStdString(text));
    };
    name(ModeCombo, "Mode");
    name(CounterCombo, "Timer/Counter");
    for (int i = 0; i < cls_.EditCount; ++i) name(Edit + i, cls_.Edits[i].Label);
    name(RunCheck, cls_.Run.Label);
    name(GateCheck, cls_.Gate.Label);
    name(FlagCheck, cls_.Flag.Label);
    name(IntCheck, cls_.Int.Label);
    name(CountCheck, cls_.Count.Label);
    name(StatusText, "Status");

    OnSelectionChanged(ModeCombo, [this] {
        const int pick = ComboSelection(ModeCombo);
        if (pick < 0) return;
        const uint8_t field = uint8_t(3u << cls_.ModeShift);
        const uint8_t value = ReadSFRByte(cls_.ModeSfr);
        // Only this timer's two mode bits change, because TMOD is shared. With TMOD at 21h,
        // picking mode 1 for Timer 1 clears 30h and sets 10h, giving 11h.
        WriteSFRByte(cls_.ModeSfr, (value & ~field) | (uint32_t(pick) << cls_.ModeShift));
        RequestWindowUpdate();
    });
    OnSelectionChanged(CounterCombo, [this] {
        const int pick = ComboSelection(CounterCombo);
        if (pick < 0) return;
        const uint8_t value = ReadSFRByte(cls_.ModeSfr);
        WriteSFRByte(cls_.ModeSfr, pick ? (value | cls_.CounterBit) : (value & ~cls_.CounterBit));
        RequestWindowUpdate();
    });
    for (int i = 0; i < cls_.EditCount; ++i) {
        const uint32_t sfr = cls_.Edits[i].Sfr;
        // The index and address are captured by value, since the handler runs long after the loop
        // has ended.
        OnFocusLost(Edit + i, [this, i, sfr] { EditToSFR8IfChanged(Item(Edit + i), sfr); });
    }
    OnClicked(RunCheck, [this] { SetSFRBits(cls_.Run.Sfr, cls_.Run.Mask, IsChecked(RunCheck)); });
    OnClicked(GateCheck, [this] { SetSFRBits(cls_.Gate.Sfr, cls_.Gate.Mask, IsChecked(GateCheck)); });
    OnClicked(FlagCheck, [this] { SetSFRBits(cls_.Flag.Sfr, cls_.Flag.Mask, IsChecked(FlagCheck)); });
    OnClicked(IntCheck, [this] { PinClicked(cls_.Int, IntCheck); });
    OnClicked(CountCheck, [this] { PinClicked(cls_.Count, CountCheck); });
}

// Only the uPSD33 can disconnect a pin from its timer. Everywhere else, and for a pin without a
// stored level, the answer is true and P3SFS is not read.
bool TimerDialog::PinConnected(const TimerWindowClass::Pin& pin) const {
    if (!pin.Level || !DivisorsInClocks) return true;
    static const SfrGroupEntry group[] = {{SfrAddress(0x91), 0xFF}, {0, 0}};
    uint16_t prev[1], cur[1];
    Services->ReadSFR(group, prev, cur);
    return (cur[0] & pin.SelectBit) != 0;
}

// A pin box drives the pin and then shows it as it now reads. On the uPSD33 the box keeps
// the level for the port, which puts it on the pin once the pin is switched to the timer.
void TimerDialog::PinClicked(const TimerWindowClass::Pin& pin, int id) {
    const bool on = IsChecked(id);
    if (pin.Level && DivisorsInClocks) {
        *pin.Level = on ? pin.LevelMask : 0;
        // The pin does not belong to the timer at the moment, so it is left alone. The box stays
        // as clicked and shows the stored level.
        if (!PinConnected(pin)) return;
    }
    const VtrHandle vtr = pin.Vtr();
    // The PORT4 handle is null until the port is attached; a click before that changes nothing.
    if (!vtr) return;
    SetVTRBits(vtr, pin.Mask(), on);
    uint8_t value[8] = {};
    Services->ReadVTR(vtr, value);
    SetCheck(id, (value[0] & pin.Mask()) != 0);
}

void TimerDialog::Refresh() {
    using namespace TimerControl;
    // Has to come before the registers are read, as the stored ones may lag behind the count.
    if (cls_.Update) cls_.Update();
    // Room for four edits, so the EditCount of a window class must not exceed that. The array also
    // goes to Running, which relies on the edit order.
    uint8_t regs[4] = {};
    for (int i = 0; i < cls_.EditCount; ++i) regs[i] = ReadSFRByte(cls_.Edits[i].Sfr);
    auto pinLevel = [](const TimerWindowClass::Pin& pin) -> uint8_t {
        const VtrHandle vtr = pin.Vtr();
        if (!vtr) return 0;
        uint8_t value[8] = {};
        Services->ReadVTR(vtr, value);
        return (value[0] & pin.Mask()) ? 1 : 0;
    };
    const uint8_t pins[2] = {pinLevel(cls_.Int), pinLevel(cls_.Count)};
    // On the first pass the remembered values say nothing yet about the controls, so everything is
    // drawn regardless of them.
    const bool first = !drawn_;
    drawn_ = true;

    for (int i = 0; i < cls_.EditCount; ++i) {
        if (!first && regs[i] == shownRegs_[i]) continue;
        ShowHex8(Item(Edit + i), regs[i]);
        shownRegs_[i] = regs[i];
    }
    const uint8_t mode = ReadSFRByte(cls_.ModeSfr);
    // A bit whose register is also shown as an edit is taken from the bytes already read, so a
    // check box cannot disagree with the number beside it.
    auto bitOf = [&](const TimerWindowClass::Bit& bit) {
        for (int i = 0; i < cls_.EditCount; ++i)
            if (cls_.Edits[i].Sfr == bit.Sfr) return (regs[i] & bit.Mask) != 0;
        return (ReadSFRByte(bit.Sfr) & bit.Mask) != 0;
    };
    // Only changed controls are redrawn; the combos and boxes follow their registers.
    const int modePick = (mode >> cls_.ModeShift) & 3;
    // The comparison is with the control itself and not a remembered value, so a selection that
    // did not reach the register is put back.
    if (first || ComboSelection(ModeCombo) != modePick) ComboSelect(ModeCombo, modePick);
    const int counterPick = (mode & cls_.CounterBit) ? 1 : 0;
    if (first || ComboSelection(CounterCombo) != counterPick) ComboSelect(CounterCombo, counterPick);
    const bool run = bitOf(cls_.Run), gate = bitOf(cls_.Gate), flag = bitOf(cls_.Flag);
    if (first || IsChecked(RunCheck) != run) SetCheck(RunCheck, run);
    if (first || IsChecked(GateCheck) != gate) SetCheck(GateCheck, gate);
    if (first || IsChecked(FlagCheck) != flag) SetCheck(FlagCheck, flag);

    const TimerWindowClass::Pin* boxes[2] = {&cls_.Int, &cls_.Count};
    const int ids[2] = {IntCheck, CountCheck};
    for (int k = 0; k < 2; ++k) {
        const TimerWindowClass::Pin& pin = *boxes[k];
        // On the uPSD33 a box follows its pin only while the pin is switched to the timer.
        if (pin.Level && DivisorsInClocks) {
            if (!PinConnected(pin)) {
                // An unconnected box is set only on the first pass. After that it holds what the
                // user clicked, and the pin does not overwrite it.
                if (first) SetCheck(ids[k], *pin.Level != 0);
                continue;
            }
            *pin.Level = pins[k] ? pin.LevelMask : 0;
        }
        if (!first && pins[k] == shownPins_[k]) continue;
        SetCheck(ids[k], pins[k] != 0);
        shownPins_[k] = pins[k];
    }

    // The INT pin level decides only when GATE is set. The text is replaced only when the state
    // changes.
    const int status = cls_.Running(regs, pins[0] != 0) ? 1 : 0;
    if (status != shownStatus_) {
        SetText(StatusText, status ? "Run" : "Stop");
        shownStatus_ = status;
    }
}

namespace {

// Here the constants already hold the mapped address, so the tables below use them directly.
constexpr uint32_t TCON = SfrAddress(0x88);
constexpr uint32_t TMOD = SfrAddress(0x89);

// The tables hold functions instead of handles, so each refresh and click gets the handle and mask
// valid at that time for the running variant.
VtrHandle Port3Handle() { return Port3PinVtr[0].Handle; }
uint8_t Int0Mask() { return 0x04; }

// The TL0 part comes first, because the TH0 routine may re-arm it when mode 3 has been left.
void RefreshTimer0() {
    UpdateTimer0();
    UpdateTimer0High();
}

// Registers in edit order: TCON, TMOD, THx, TLx.
bool Timer0Running(const uint8_t* r, bool int0) { return (r[0] & 0x10) && (!(r[1] & 0x08) || int0); }
// Follows runCur and the gate test of Timer1Update. TMOD 23h runs Timer 1 in mode 2 even with TR1
// clear, because Timer 0 is in mode 3.
bool Timer1Running(const uint8_t* r, bool int1) {
    return ((r[1] >> 4) & 3) != 3 && ((r[0] & 0x40) || (r[1] & 3) == 3) && (!(r[1] & 0x80) || int1);
}

// The edit order is binding: Timer0Running takes TCON from index 0 and TMOD from index 1. The mode
// field starts at bit 0 and the counter bit is 04h.
const TimerWindowClass Timer0Class = {
    "Timer/Counter 0",
    {"0: 13 Bit Timer/Counter", "1: 16 Bit Timer/Counter", "2: 8 Bit auto-reload", "3: Two 8 Bit Timer/Cnt"},
    TMOD, 0, 0x04,
    4, {{"TCON:", TCON}, {"TMOD:", TMOD}, {"TH0:", SfrAddress(0x8C)}, {"TL0:", SfrAddress(0x8A)}},
    {"TR0", TCON, 0x10}, {"GATE", TMOD, 0x08}, {"TF0", TCON, 0x20},
    {"INT0#", Port3Handle, Int0Mask, &Timer0PinLevels[0], 0x04, 0x04},
    {"T0 Pin", Port3Handle, Timer0PinMask, &Timer0PinLevels[1], 0x10, 0x10},
    RefreshTimer0, Timer0Running,
};

// The same layout with the mode field at bit 4 and counter bit 40h. The pin functions choose
// between PORT3 and PORT4, so the 5111 variant needs no table of its own.
const TimerWindowClass Timer1Class = {
    "Timer/Counter 1",
    {"0: 13 Bit Timer/Counter", "1: 16 Bit Timer/Counter", "2: 8 Bit auto-reload", "3: Disabled"},
    TMOD, 4, 0x40,
    4, {{"TCON:", TCON}, {"TMOD:", TMOD}, {"TH1:", SfrAddress(0x8D)}, {"TL1:", SfrAddress(0x8B)}},
    {"TR1", TCON, 0x40}, {"GATE", TMOD, 0x80}, {"TF1", TCON, 0x80},
    {"INT1#", Timer1PinVtr, Timer1Int1Mask, &Timer1PinLevels[0], 0x08, 0x08},
    {"T1 Pin", Timer1PinVtr, Timer1T1Mask, &Timer1PinLevels[1], 0x20, 0x20},
    UpdateTimer1, Timer1Running,
};

}  // namespace

// A type for each timer lets WindowClass be instantiated once per window, each with its own Open
// function and state.
class CTimer0 : public TimerDialog {
public:
    explicit CTimer0(PeripheralWindow* entry) : TimerDialog(entry, Timer0Class) {}
};

class CTimer1 : public TimerDialog {
public:
    explicit CTimer1(PeripheralWindow* entry) : TimerDialog(entry, Timer1Class) {}
};

namespace {
using Timer0Window = WindowClass<CTimer0>;
using Timer1Window = WindowClass<CTimer1>;
WindowState Timer0WindowState = Timer0Window::InitialState();
WindowState Timer1WindowState = Timer1Window::InitialState();
}  // namespace

// The entry of kind End closes the list, so both array slots are needed for a single window.
PeripheralWindow Timer0Windows[2] = {
    {WindowKind::Item, "Timer &0", Timer0Window::Open, 0, 91, &Timer0WindowState},
    {WindowKind::End, nullptr, nullptr, 0, 0, nullptr},
};
PeripheralWindow Timer1Windows[2] = {
    {WindowKind::Item, "Timer &1", Timer1Window::Open, 0, 92, &Timer1WindowState},
    {WindowKind::End, nullptr, nullptr, 0, 0, nullptr},
};

}  // namespace mavo
