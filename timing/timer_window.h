// The window of a timer/counter with TCON/TMOD-style controls, shared by "Timer/Counter 0",
// "Timer/Counter 1" and "Timer/Counter 3". A window is described by a TimerWindowClass:
// its mode register field, its edit boxes, the run/gate/flag check boxes, the two pin boxes
// and the rule of its "Status:" text.
#pragma once

#include <cstdint>

#include "core/host_interface.h"
#include "core/windows.h"

namespace mavo {

struct TimerWindowClass {
    const char* Caption;
    const char* ModeTexts[4];
    uint32_t ModeSfr;   // tagged; holds the mode field and the C/T bit
    uint8_t ModeShift;  // the mode field is bits ModeShift+1..ModeShift
    uint8_t CounterBit;
    uint8_t EditCount;
    struct Edit {
        const char* Label;
        uint32_t Sfr;  // tagged
    } Edits[4];
    struct Bit {
        const char* Label;
        uint32_t Sfr;  // tagged
        uint8_t Mask;
    } Run, Gate, Flag;
    struct Pin {
        const char* Label;
        VtrHandle (*Vtr)();
        uint8_t (*Mask)();
        uint8_t* Level;     // uPSD33 pin-level byte, or null
        uint8_t LevelMask;  // the value stored in it for a high level
        uint8_t SelectBit;  // P3SFS bit that connects the pin to the timer (uPSD33)
    } Int, Count;
    // Brings the timer up to date before a refresh.
    void (*Update)();
    // "Run" or "Stop" from the edit registers' values and the INT pin level.
    bool (*Running)(const uint8_t* registers, bool intHigh);
};

// The window of one TimerWindowClass.
class TimerDialog : public PeripheralDialog {
public:
    TimerDialog(PeripheralWindow* entry, const TimerWindowClass& cls);
    void Refresh() override;

protected:
    void Setup() override;

private:
    void PinClicked(const TimerWindowClass::Pin& pin, int id);
    bool PinConnected(const TimerWindowClass::Pin& pin) const;

    const TimerWindowClass& cls_;
    bool drawn_ = false;
    uint8_t shownRegs_[4] = {};
    uint8_t shownPins_[2] = {};
    int shownStatus_ = -1;
};

// Control ids of the timer windows.
namespace TimerControl {
constexpr int ModeGroup = 1200;
constexpr int ModeCombo = 1201;
constexpr int CounterCombo = 1202;
constexpr int EditLabel = 1210;  // + index
constexpr int Edit = 1220;       // + index
constexpr int RunCheck = 1230;
constexpr int GateCheck = 1231;
constexpr int FlagCheck = 1232;
constexpr int IntCheck = 1233;
constexpr int CountCheck = 1234;
constexpr int StatusLabel = 1240;
constexpr int StatusText = 1241;
}  // namespace TimerControl

}  // namespace mavo
