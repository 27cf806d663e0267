/*
 * Defines five modules whose only content is a window list: four open a submenu and the fifth
 * closes it. Their remaining fields are null or zero, so they contribute nothing but menu
 * structure.
 */
#include "core/menu_modules.h"

namespace mavo {

namespace {

// Terminates each of the lists below, which hold one submenu entry apiece.
constexpr PeripheralWindow ListEnd{WindowKind::End, nullptr, nullptr, 0, 0, nullptr};

PeripheralWindow PortsBeginEntry[] = {{WindowKind::SubmenuBegin, "I/O-&Ports", nullptr, 0, 0, nullptr}, ListEnd};
PeripheralWindow SerialBeginEntry[] = {{WindowKind::SubmenuBegin, "&Serial", nullptr, 0, 0, nullptr}, ListEnd};
PeripheralWindow TimerBeginEntry[] = {{WindowKind::SubmenuBegin, "&Timer", nullptr, 0, 0, nullptr}, ListEnd};
PeripheralWindow CanBeginEntry[] = {{WindowKind::SubmenuBegin, "CA&N", nullptr, 0, 0, nullptr}, ListEnd};
// The entry does not name the submenu it closes, so one end module serves all four.
PeripheralWindow SubmenuEndEntry[] = {{WindowKind::SubmenuEnd, "None", nullptr, 0, 0, nullptr}, ListEnd};

}  // namespace

PeripheralModule MenuPortsBegin{nullptr, nullptr, nullptr, nullptr, nullptr, PortsBeginEntry, nullptr, 0};
PeripheralModule MenuSerialBegin{nullptr, nullptr, nullptr, nullptr, nullptr, SerialBeginEntry, nullptr, 0};
PeripheralModule MenuTimerBegin{nullptr, nullptr, nullptr, nullptr, nullptr, TimerBeginEntry, nullptr, 0};
PeripheralModule MenuCanBegin{nullptr, nullptr, nullptr, nullptr, nullptr, CanBeginEntry, nullptr, 0};
PeripheralModule MenuEnd{nullptr, nullptr, nullptr, nullptr, nullptr, SubmenuEndEntry, nullptr, 0};

}  // namespace mavo
