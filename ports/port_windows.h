// The port window family: one window class per port variant, all built by one
// implementation from the class table below.
//
// A port window shows a group box titled with the port, the column labels, one row per
// register (the latch first, then the mode, direction or function-select registers of the
// variant) and last the "Pins:" row. Each row has its label, a hexadecimal edit box and one
// check box per bit, bit 0 on the right. Edit boxes write through EditToSFR8IfChanged and
// EditToVTR8, check boxes through SetSFRBits and SetVTRBits, so the port's own watches see
// every edit as a program or script write.
//
// The table is plain data: a port variant lists PortWindows[kind].Entry as its window list,
// sets its window's RefreshRequest from its pin watch, and fills what only it knows (the
// register addresses of the derivative, the pin VTR record of Ports 4 to 7 and I2, a new
// title) at ModuleEvent::Start.
#pragma once

#include <cstdint>

#include "core/host_interface.h"

namespace mavo {

namespace PortWindowKind {
enum : int {
    Port0, Port0X,
    Port1, Port1X, Port1EX, Port1UPSD,
    Port2, Port22, Port2X, Port2EX,
    Port3, Port3X, Port3EX, Port3UPSD,
    Port4, Port42, Port43, Port4W, Port45, Port46, Port4EX, Port4UPSD,
    Port5, Port6, Port6W, Port7,
    PortI2,
    Count
};
}  // namespace PortWindowKind

// RefreshRequest values: redraw all rows, or only the pin row. The narrow windows take
// 2 for the latch row and 3 for the pin row.
namespace PortRefresh {
constexpr int32_t None = 0;
constexpr int32_t All = 1;
constexpr int32_t Pins = 2;
constexpr int32_t NarrowLatch = 2;
constexpr int32_t NarrowPins = 3;
}  // namespace PortRefresh

constexpr int kPortWindowMaxRegisterRows = 3;

struct PortWindowClass {
    // --- Description -------------------------------------------------------------------
    const char* Name;        // class name, "CPort1"
    const char* Caption;     // "Parallel Port 1"
    const char* GroupTitle;  // "Port 1"
    uint8_t Bits;            // check boxes per row (2 to 8)
    uint8_t RegisterRows;    // rows above the pin row (1 to 3)
    const char* RowLabels[kPortWindowMaxRegisterRows];  // "P1:", "P1M1:", ...
    uint32_t RowSfrs[kPortWindowMaxRegisterRows];       // tagged SFR address of each row
    VtrRecord* Pins;         // the port's pin VTR record; no window opens while null
    uint8_t Narrow;          // 1: refresh codes of the narrow windows (2 latch row, 3 pins)
    uint8_t PinEditForcesPins;   // 1: the pin edit box forces the pin row before it writes
    uint8_t PinBoxesForcePins;   // 1: the pin check boxes do so too
    // Pins shown as absent: a 0 among the examined bits disables the latch box of that bit
    // and hides its pin box.
    uint32_t (*PresentPins)();
    uint8_t PresentBitsExamined;
    // Pin check boxes shown disabled (a pin the package lacks).
    uint32_t (*DisabledPinBoxes)();

    // --- Window records ----------------------------------------------------------------
    PeripheralWindow Entry[2];  // the menu item and the end of the list
    WindowState State;

    // --- Display state -----------------------------------------------------------------
    int32_t RefreshRequest;
    uint8_t Cached[kPortWindowMaxRegisterRows + 1];  // register rows, then the pins
};

extern PortWindowClass PortWindows[PortWindowKind::Count];

// Control ids of a port window. Row r counts from the latch row (0); the pin row is row
// RegisterRows. The check box of bit n of row r is PortControl::Bit(r, n).
namespace PortControl {
constexpr int Group = 1000;
constexpr int HighBitLabel = 1001;
constexpr int BitsLabel = 1002;
constexpr int LowBitLabel = 1003;
constexpr int Edit(int row) { return 1100 + 20 * row; }
constexpr int Bit(int row, int bit) { return 1101 + 20 * row + bit; }
}  // namespace PortControl

}  // namespace mavo
