// The window "Timer/Counter 3" (CTimer3DS) of the 400.
#include "ports/port_model.h"
#include "timing/timer3.h"
#include "timing/timer_window.h"

namespace mavo {
namespace {

constexpr uint32_t T3CM = SfrAddress(0xFD);

VtrHandle Port1Handle() { return Port1PinVtr[0].Handle; }
uint8_t Int3Mask() { return 0x20; }
uint8_t T3Mask() { return 0x04; }

// Registers in edit order: T3CM, TH3, TL3.
bool Timer3Running(const uint8_t* r, bool int3) { return (r[0] & 3) != 3 && (r[0] & 0x40) && (!(r[0] & 0x08) || int3); }

const TimerWindowClass Timer3Class = {
    "Timer/Counter 3",
    {"0: 13 Bit Timer/Counter", "1: 16 Bit Timer/Counter", "2: 8 Bit auto-reload", "3: Disabled"},
    T3CM, 0, 0x04,
    3, {{"T3CM:", T3CM}, {"TH3:", SfrAddress(0xFC)}, {"TL3:", SfrAddress(0xFB)}, {nullptr, 0}},
    {"TR3", T3CM, 0x40}, {"GATE", T3CM, 0x08}, {"TF3", T3CM, 0x80},
    {"INT3#", Port1Handle, Int3Mask, nullptr, 0, 0},
    {"T3 Pin", Timer3Port5Vtr, T3Mask, nullptr, 0, 0},
    UpdateTimer3, Timer3Running,
};

}  // namespace

class CTimer3DS : public TimerDialog {
public:
    explicit CTimer3DS(PeripheralWindow* entry) : TimerDialog(entry, Timer3Class) {}
};

namespace {
using Timer3Window = WindowClass<CTimer3DS>;
WindowState Timer3WindowState = Timer3Window::InitialState();
}  // namespace

PeripheralWindow Timer3Windows[2] = {
    {WindowKind::Item, "Timer &3", Timer3Window::Open, 0, 5107, &Timer3WindowState},
    {WindowKind::End, nullptr, nullptr, 0, 0, nullptr},
};

}  // namespace mavo
