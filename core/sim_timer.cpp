#include "core/sim_timer.h"

#include <array>
#include <utility>

#include "core/module_state.h"

namespace mavo {

// The host calls a timer's callback without an argument. To know which SimTimer fired,
// every armed timer holds a dispatch slot with a callback of its own; the slot's callback
// marks the timer as not armed before it runs the owner's callback, so the owner may arm
// it again from there (also with delay 0), and a fired timer is never paused or cancelled
// through its spent host handle.
namespace {

constexpr int SlotCount = 512;
constexpr uint16_t SlotFired = 0xFFFE;      // fired and not armed, paused or cancelled since
constexpr uint16_t SlotUntracked = 0xFFFD;  // armed with the owner's callback (no slot free)

SimTimer* SlotOwner[SlotCount];
uint16_t FreeSlots[SlotCount];
int FreeCount = -1;  // -1: the free list is not filled yet

template <int I>
void FireSlot() {
    SimTimer* timer = SlotOwner[I];
    SlotOwner[I] = nullptr;
    FreeSlots[FreeCount++] = I;
    if (!timer) return;
    timer->Handle = SimTimerIdle;
    timer->Slot = SlotFired;
    timer->Callback();
}

template <size_t... I>
constexpr std::array<void (*)(), sizeof...(I)> MakeSlotCallbacks(std::index_sequence<I...>) {
    return {&FireSlot<int(I)>...};
}
constexpr auto SlotCallbacks = MakeSlotCallbacks(std::make_index_sequence<SlotCount>());

void Create(SimTimer* timer, uint64_t due) {
    if (FreeCount < 0) {
        for (int i = 0; i < SlotCount; ++i) FreeSlots[i] = uint16_t(SlotCount - 1 - i);
        FreeCount = SlotCount;
    }
    timer->Due = due;
    auto low = uint32_t(due), high = uint32_t(due >> 32);
    if (FreeCount == 0) {
        timer->Slot = SlotUntracked;
        timer->Handle = Services->CreateTimer(low, high, timer->Callback);
        return;
    }
    uint16_t slot = FreeSlots[--FreeCount];
    SlotOwner[slot] = timer;
    timer->Slot = slot;
    timer->Handle = Services->CreateTimer(low, high, SlotCallbacks[slot]);
}

// Cancels the pending host timer of an armed timer; the timer is idle afterwards.
void Cancel(SimTimer* timer) {
    Services->CancelTimer(timer->Handle);
    if (timer->Slot < SlotCount) {
        SlotOwner[timer->Slot] = nullptr;
        FreeSlots[FreeCount++] = timer->Slot;
    }
    timer->Handle = SimTimerIdle;
    timer->Slot = SimTimerIdle;
}

}  // namespace

void ArmSimTimer(SimTimer* timer) {
    bool armed = SimTimerArmed(*timer);
    if (timer->Delay == SimTimerStopped) {
        if (armed) Cancel(timer);
        else timer->Slot = SimTimerIdle;
        return;
    }
    uint64_t due = Services->CycleCount + timer->Delay;
    if (armed) {
        if (due == timer->Due) return;
        Cancel(timer);
    }
    Create(timer, due);
}

void CancelSimTimer(SimTimer* timer) {
    if (SimTimerArmed(*timer)) Cancel(timer);
    else timer->Slot = SimTimerIdle;
}

void PauseSimTimer(SimTimer* timer) {
    if (!SimTimerArmed(*timer)) return;
    timer->Delay = uint32_t(timer->Due - Services->CycleCount);
    Cancel(timer);
}

void ResumeSimTimer(SimTimer* timer) {
    if (SimTimerArmed(*timer) || timer->Delay == SimTimerStopped || timer->Slot == SlotFired) return;
    Create(timer, Services->CycleCount + timer->Delay);
}

}  // namespace mavo
