// Hooks and values through which peripherals of different subsystems meet.
#pragma once

#include <cstdint>

namespace mavo {

// Installed by a PCA's reset callback; Timer 0 and Timer 1 call it after each update that
// counted at least one overflow.
extern void (*PcaTimerOverflowHook)();
// Set while a PCA update routine runs; Timer 0 and Timer 1 return at once while it is set.
extern bool PcaBusy;
// Overflows of the update in progress while a timer calls PcaTimerOverflowHook, else 0.
extern uint32_t Timer0OverflowCount;
extern uint32_t Timer1OverflowCount;

// Installed by an A/D converter's reset callback; UpdateTimer2 calls it once per update in
// which Timer 2 overflowed outside baud-rate mode, with Timer2OverflowFlag set meanwhile.
extern void (*Timer2OverflowHook)();
extern bool Timer2OverflowFlag;

// Installed by the D/A converter at ModuleEvent::Start; the system timer calls them once
// per millisecond and once per seconds event.
extern void (*MillisecondTickHook)();
extern void (*SecondTickHook)();

// Copy of code memory 8000h..807Fh taken at every CPU reset by the hardware-configuration
// module: byte 7Eh is HCR1, byte 7Fh is HCR0.
constexpr int HardwareConfigImageSize = 128;
extern uint8_t HardwareConfigImage[HardwareConfigImageSize];

}  // namespace mavo
