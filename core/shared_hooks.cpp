/*
 * Defines the shared hooks and values in their idle state: null hooks, cleared flags, zero counts
 * and a zeroed image.
 */
#include "core/shared_hooks.h"

namespace mavo {

void (*PcaTimerOverflowHook)() = nullptr;
bool PcaBusy = false;
uint32_t Timer0OverflowCount = 0;
uint32_t Timer1OverflowCount = 0;

void (*Timer2OverflowHook)() = nullptr;
bool Timer2OverflowFlag = false;

void (*MillisecondTickHook)() = nullptr;
void (*SecondTickHook)() = nullptr;

uint8_t HardwareConfigImage[HardwareConfigImageSize] = {};

}  // namespace mavo
