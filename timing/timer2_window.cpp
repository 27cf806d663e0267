// The "Timer/Counter 2" windows: CTimer2 (dialog 93, no T2MOD), CTimer2ex (94, with T2MOD)
// and CTimer2MX (5095, the 51M). One dialog class over a table of what the three show.
#include <QWidget>
#include <cstdio>
#include <string>

#include "core/edit_helpers.h"
#include "core/module_state.h"
#include "core/windows.h"
#include "ports/port_model.h"
#include "timing/timer2.h"

namespace mavo {

namespace {

constexpr uint32_t T2CON = SfrAddress(0xC8), T2MOD = SfrAddress(0xC9), RCAP2L = SfrAddress(0xCA),
                   RCAP2H = SfrAddress(0xCB), TL2 = SfrAddress(0xCC), TH2 = SfrAddress(0xCD),
                   PCONA = SfrAddress(0xB5);

namespace Id {
constexpr int ModeLabel = 1300;
constexpr int ModeText = 1301;
constexpr int T2conLabel = 1302;
constexpr int T2con = 1303;
constexpr int T2modLabel = 1304;
constexpr int T2mod = 1305;
constexpr int CountLabel = 1306;
constexpr int Count = 1307;
constexpr int ReloadLabel = 1308;
constexpr int Reload = 1309;
constexpr int ConBit = 1310;  // + bit number of T2CON
constexpr int ModBit = 1320;  // + bit number of T2MOD
constexpr int T2Pin = 1330;
constexpr int T2exPin = 1331;
}  // namespace Id

struct BitBox {
    const char* Label;
    uint8_t Bit;
};
// T2CON boxes in the order they are shown.
constexpr BitBox ConBoxes[] = {{"TR2", 2},  {"C/T2#", 1}, {"CP/RL2#", 0}, {"EXEN2", 3},
                               {"TCLK", 4}, {"RCLK", 5},  {"TF2", 7},     {"EXF2", 6}};
constexpr BitBox ModBoxes[] = {{"DCEN", 0}, {"T2OE", 1}, {"T2PWME", 2}, {"T2GATE", 3}, {"TF2DE", 4}, {"ENT2", 5}};

// The registers a refresh reads.
struct Registers {
    uint8_t con, mod, pcona;
    uint16_t count, reload;
    uint8_t pins[2];  // T2, T2EX levels (1 high)
};

struct ModeParts {
    const char* first;
    const char* second;
};

ModeParts PlainMode(const Registers& r) {
    if (!(r.con & 0x04)) return {"Timer/Counter disabled", ""};
    const char* first = (r.con & 0x02) ? "Counter:" : "Timer:";
    if (r.con & 0x30) return {first, "Baud Rate Gen."};
    return {first, (r.con & 0x01) ? "16-Bit Capture" : "16-Bit Reload"};
}

ModeParts ExtMode(const Registers& r) {
    if (!(r.con & 0x04)) return {"Timer/Counter disabled", ""};
    const bool oe = r.mod & 0x02;
    if (oe && !(r.con & 0x01)) return {"Timer:", "Clock-Out on T2 Pin"};
    if (oe && !(r.con & 0x30)) return {"Timer/Counter disabled", ""};
    return PlainMode(r);
}

ModeParts MXMode(const Registers& r) {
    if (r.pcona & 0x04) return {"Timer/Counter in Power Down", ""};
    if (!(r.con & 0x04) || ((r.mod & 0x0C) == 0x0C && !r.pins[1])) return {"Timer/Counter disabled", ""};
    const char* first = (r.con & 0x02) ? "Counter:" : "Timer:";
    if (r.mod & 0x04) return {first, "PWM"};
    if (r.mod & 0x02) return {first, "Clock-Out on T2 Pin"};
    if (r.con & 0x30) return {first, "Baud Rate Generator"};
    return {first, (r.con & 0x01) ? "16-Bit Capture" : "16-Bit Reload"};
}

VtrHandle Port1Vtr() { return Port1PinVtr[0].Handle; }
uint8_t Port1T2() { return 0x01; }
uint8_t Port1T2ex() { return 0x02; }

struct Timer2WindowClass {
    void (*Update)();
    int ModBoxCount;  // T2MOD boxes shown: 0, 2 (DCEN, T2OE) or 6
    bool HasPcona;
    bool UpsdPins;  // the uPSD33 pin rule applies when the device is the uPSD33
    VtrHandle (*PinVtr)();
    uint8_t (*T2Mask)();
    uint8_t (*T2exMask)();
    ModeParts (*Mode)(const Registers&);
};

const Timer2WindowClass PlainClass = {UpdateTimer2, 0, false, true, Timer2PinVtr, Timer2T2Mask, Timer2T2exMask, PlainMode};
const Timer2WindowClass ExtClass = {UpdateTimer2Ext, 2, false, false, Port1Vtr, Port1T2, Port1T2ex, ExtMode};
const Timer2WindowClass MXClass = {UpdateTimer2MX, 6, true, false, Port1Vtr, Port1T2, Port1T2ex, MXMode};

uint8_t ReadPin(VtrHandle vtr, uint8_t mask) {
    if (!vtr) return 0;
    uint8_t value[8] = {};
    Services->ReadVTR(vtr, value);
    return (value[0] & mask) ? 1 : 0;
}

class Timer2Dialog : public PeripheralDialog {
public:
    Timer2Dialog(PeripheralWindow* entry, const Timer2WindowClass& cls)
        : PeripheralDialog(entry, "Timer/Counter 2"), cls_(cls) {}

    void Refresh() override;

protected:
    void Setup() override;

private:
    // The pin box of T2 (index 0) or T2EX (index 1).
    struct PinSite {
        VtrHandle vtr;
        uint8_t mask;
        bool connected;  // false: a uPSD33 pin on no port; only the level byte holds it
    };
    PinSite Site(int index) const;
    uint8_t& Level(int index) const { return Timer2PinLevels[index == 0 ? 1 : 0]; }
    static constexpr uint8_t LevelMask(int index) { return index == 0 ? 0x01 : 0x02; }
    bool Upsd() const { return cls_.UpsdPins && Timer2OnUpsd(); }
    void PinClicked(int index);

    const Timer2WindowClass& cls_;
    bool drawn_ = false;
    Registers shown_{};
    std::string shownMode_;
};

Timer2Dialog::PinSite Timer2Dialog::Site(int index) const {
    const uint8_t mask = index == 0 ? cls_.T2Mask() : cls_.T2exMask();
    if (!Upsd()) return {cls_.PinVtr(), mask, true};
    const uint8_t bit = LevelMask(index);
    switch (Timer2UpsdPinPort(bit)) {
    case 1: return {Port1PinVtr[0].Handle, bit, true};
    case 4: return {Timer2Port4Vtr(), bit, true};
    default: return {nullptr, bit, false};
    }
}

void Timer2Dialog::Setup() {
    AddLabel(Id::ModeLabel, "Mode:", 0, 0);
    AddLabel(Id::ModeText, "", 0, 1, 1, 3);
    AddLabel(Id::T2conLabel, "T2CON:", 1, 0);
    AddEdit(Id::T2con, 1, 1);
    if (cls_.ModBoxCount) {
        AddLabel(Id::T2modLabel, "T2MOD:", 1, 2);
        AddEdit(Id::T2mod, 1, 3);
    }
    AddLabel(Id::CountLabel, "T2:", 2, 0);
    AddEdit(Id::Count, 2, 1);
    AddLabel(Id::ReloadLabel, "RCAP2:", 2, 2);
    AddEdit(Id::Reload, 2, 3);
    int i = 0;
    for (const BitBox& box : ConBoxes) {
        AddCheck(Id::ConBit + box.Bit, box.Label, 3 + i / 4, i % 4);
        ++i;
    }
    for (int k = 0; k < cls_.ModBoxCount; ++k) {
        const int pos = k < 2 ? k : k + 2;  // DCEN, T2OE on one row; the 51M bits below
        AddCheck(Id::ModBit + ModBoxes[k].Bit, ModBoxes[k].Label, 5 + pos / 4, pos % 4);
    }
    const int pinRow = cls_.ModBoxCount == 6 ? 7 : cls_.ModBoxCount ? 6 : 5;
    AddCheck(Id::T2Pin, "T2 Pin", pinRow, 0);
    AddCheck(Id::T2exPin, "T2EX", pinRow, 1);
    AddStandardButtons();

    // Object names after the labels, so that tools and tests can find the controls.
    auto name = [this](int id, const char* text) {
        if (QWidget* w = Widget(id)) w->setObjectName(QString::fromUtf8(text));
    };
    name(Id::ModeText, "Mode");
    name(Id::T2con, "T2CON");
    name(Id::T2mod, "T2MOD");
    name(Id::Count, "T2");
    name(Id::Reload, "RCAP2");
    for (const BitBox& box : ConBoxes) name(Id::ConBit + box.Bit, box.Label);
    for (int k = 0; k < cls_.ModBoxCount; ++k) name(Id::ModBit + ModBoxes[k].Bit, ModBoxes[k].Label);
    name(Id::T2Pin, "T2 Pin");
    name(Id::T2exPin, "T2EX");

    OnFocusLost(Id::T2con, [this] { EditToSFR8IfChanged(Item(Id::T2con), T2CON); });
    if (cls_.ModBoxCount) OnFocusLost(Id::T2mod, [this] { EditToSFR8IfChanged(Item(Id::T2mod), T2MOD); });
    OnFocusLost(Id::Count, [this] { EditToSFR16(Item(Id::Count), TL2, TH2); });
    OnFocusLost(Id::Reload, [this] { EditToSFR16(Item(Id::Reload), RCAP2L, RCAP2H); });
    for (const BitBox& box : ConBoxes) {
        const int id = Id::ConBit + box.Bit;
        const uint16_t mask = uint16_t(1u << box.Bit);
        OnClicked(id, [this, id, mask] { SetSFRBits(T2CON, mask, IsChecked(id)); });
    }
    for (int k = 0; k < cls_.ModBoxCount; ++k) {
        const int id = Id::ModBit + ModBoxes[k].Bit;
        const uint16_t mask = uint16_t(1u << ModBoxes[k].Bit);
        OnClicked(id, [this, id, mask] { SetSFRBits(T2MOD, mask, IsChecked(id)); });
    }
    OnClicked(Id::T2Pin, [this] { PinClicked(0); });
    OnClicked(Id::T2exPin, [this] { PinClicked(1); });
}

// A pin box drives the pin and shows it as it now reads. On the uPSD33 it first keeps the
// level for the function-select ports, and drives the pin only where one is connected.
void Timer2Dialog::PinClicked(int index) {
    const int id = index == 0 ? Id::T2Pin : Id::T2exPin;
    const bool on = IsChecked(id);
    if (Upsd()) Level(index) = on ? LevelMask(index) : 0;
    const PinSite site = Site(index);
    if (!site.connected || !site.vtr) return;
    SetVTRBits(site.vtr, site.mask, on);
    SetCheck(id, ReadPin(site.vtr, site.mask) != 0);
}

void Timer2Dialog::Refresh() {
    if (cls_.Update) cls_.Update();
    Registers r{};
    r.con = ReadSFRByte(T2CON);
    r.mod = cls_.ModBoxCount ? ReadSFRByte(T2MOD) : 0;
    r.pcona = cls_.HasPcona ? ReadSFRByte(PCONA) : 0;
    r.count = uint16_t(ReadSFRByte(TH2) << 8 | ReadSFRByte(TL2));
    r.reload = uint16_t(ReadSFRByte(RCAP2H) << 8 | ReadSFRByte(RCAP2L));
    bool connected[2];
    for (int k = 0; k < 2; ++k) {
        const PinSite site = Site(k);
        connected[k] = site.connected;
        if (site.connected) {
            r.pins[k] = ReadPin(site.vtr, site.mask);
            if (Upsd()) Level(k) = r.pins[k] ? LevelMask(k) : 0;
        } else {
            r.pins[k] = Level(k) ? 1 : 0;
        }
    }
    const bool first = !drawn_;
    drawn_ = true;

    if (first || r.con != shown_.con) ShowHex8(Item(Id::T2con), r.con);
    if (cls_.ModBoxCount && (first || r.mod != shown_.mod)) ShowHex8(Item(Id::T2mod), r.mod);
    if (first || r.count != shown_.count) ShowHex16(Item(Id::Count), r.count);
    if (first || r.reload != shown_.reload) ShowHex16(Item(Id::Reload), r.reload);
    for (const BitBox& box : ConBoxes) {
        const bool on = (r.con >> box.Bit) & 1;
        if (first || IsChecked(Id::ConBit + box.Bit) != on) SetCheck(Id::ConBit + box.Bit, on);
    }
    for (int k = 0; k < cls_.ModBoxCount; ++k) {
        const int id = Id::ModBit + ModBoxes[k].Bit;
        const bool on = (r.mod >> ModBoxes[k].Bit) & 1;
        if (first || IsChecked(id) != on) SetCheck(id, on);
    }
    const int pinIds[2] = {Id::T2Pin, Id::T2exPin};
    for (int k = 0; k < 2; ++k) {
        if (!first && r.pins[k] == shown_.pins[k] && connected[k]) continue;
        SetCheck(pinIds[k], r.pins[k] != 0);
    }

    const ModeParts mode = cls_.Mode(r);
    char text[80];
    std::snprintf(text, sizeof text, "%s %s", mode.first, mode.second);
    if (first || shownMode_ != text) {
        SetText(Id::ModeText, text);
        shownMode_ = text;
    }
    shown_ = r;
}

}  // namespace

class CTimer2 : public Timer2Dialog {
public:
    explicit CTimer2(PeripheralWindow* entry) : Timer2Dialog(entry, PlainClass) {}
};

class CTimer2ex : public Timer2Dialog {
public:
    explicit CTimer2ex(PeripheralWindow* entry) : Timer2Dialog(entry, ExtClass) {}
};

class CTimer2MX : public Timer2Dialog {
public:
    explicit CTimer2MX(PeripheralWindow* entry) : Timer2Dialog(entry, MXClass) {}
};

namespace {
using Timer2Window = WindowClass<CTimer2>;
using Timer2exWindow = WindowClass<CTimer2ex>;
using Timer2MXWindow = WindowClass<CTimer2MX>;
WindowState Timer2WindowState = Timer2Window::InitialState();
WindowState Timer2exWindowState = Timer2exWindow::InitialState();
WindowState Timer2MXWindowState = Timer2MXWindow::InitialState();
}  // namespace

PeripheralWindow Timer2Windows[2] = {
    {WindowKind::Item, "Timer &2", Timer2Window::Open, 0, 93, &Timer2WindowState},
    {WindowKind::End, nullptr, nullptr, 0, 0, nullptr},
};
PeripheralWindow Timer2exWindows[2] = {
    {WindowKind::Item, "Timer &2", Timer2exWindow::Open, 0, 94, &Timer2exWindowState},
    {WindowKind::End, nullptr, nullptr, 0, 0, nullptr},
};
PeripheralWindow Timer2MXWindows[2] = {
    {WindowKind::Item, "Timer &2", Timer2MXWindow::Open, 0, 5095, &Timer2MXWindowState},
    {WindowKind::End, nullptr, nullptr, 0, 0, nullptr},
};

}  // namespace mavo
