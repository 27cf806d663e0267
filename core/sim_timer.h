// One-shot cycle timers over the host's timer service.
//
// A SimTimer is a static record of its owner. The owner writes Delay and calls ArmSimTimer;
// the host calls Callback once when CycleCount reaches Due. All times are CPU states of
// HostServices::CycleCount.
#pragma once

#include <cstdint>

namespace mavo {

constexpr uint16_t SimTimerIdle = 0xFFFF;      // Handle of a timer that is not armed
constexpr uint32_t SimTimerStopped = 0xFFFFFFFFu;  // Delay that stops the timer

struct SimTimer {
    void (*Callback)() = nullptr;
    uint16_t Handle = SimTimerIdle;  // host timer handle while armed
    uint16_t Slot = SimTimerIdle;    // dispatch slot while armed (module-internal)
    uint64_t Due = 0;                // absolute cycle of the callback
    uint32_t Delay = SimTimerStopped;
};

// True while a host timer is pending for the timer. A timer whose host timer has fired
// is not armed, also inside its own callback.
inline bool SimTimerArmed(const SimTimer& timer) { return timer.Handle != SimTimerIdle; }

// (Re)arms the timer Delay states from now; Delay -1 stops it. Re-arming with an unchanged
// due keeps the pending host timer.
void ArmSimTimer(SimTimer* timer);
// Cancels a pending timer; Delay and Due stay.
void CancelSimTimer(SimTimer* timer);
// Cancels a pending timer and keeps the remaining states in Delay.
void PauseSimTimer(SimTimer* timer);
// Arms a paused timer again with the kept Delay. Does nothing for an armed or stopped
// timer, nor for one that fired and was not armed, paused or cancelled since.
void ResumeSimTimer(SimTimer* timer);

}  // namespace mavo
