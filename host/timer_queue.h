// The host's one-shot cycle timers.
//
// A timer runs once when the cycle count reaches its due cycle; timers of one due cycle run
// in creation order. Handles are 16-bit and never 0xFFFF. A handle whose timer has fired
// stays "spent" until its owner cancels it (the module's timers keep a spent handle until
// they are armed again); it is reused only when no free handle is left. Freed handles are
// reused oldest first, after at least ReuseDistance others. So a late cancel of a spent
// handle never hits a newer timer, nor does a second cancel soon after the first.
// Storage is fixed at construction: no allocation per timer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mavo::host {

class TimerQueue {
public:
    using Callback = void (*)();
    static constexpr uint16_t InvalidHandle = 0xFFFF;
    static constexpr uint32_t Capacity = 0xFFFF;  // handles 0..0xFFFE

    TimerQueue();

    // InvalidHandle only when every handle is pending (and then nothing is created).
    uint16_t Create(uint64_t due, Callback callback);
    // Harmless for a spent, free or unknown handle.
    void Cancel(uint16_t handle);

    // Pops the earliest timer due at or before `limit`: true with its due and callback.
    // The handle becomes spent before the callback runs.
    bool PopDue(uint64_t limit, uint64_t* due, Callback* callback);

    uint64_t NextDue() const { return nextDue_; }  // UINT64_MAX when none
    const uint64_t& NextDueRef() const { return nextDue_; }
    size_t Pending() const { return heap_.size(); }
    // Drops every timer (module unloaded).
    void Clear();

private:
    enum class State : uint8_t { Free, Pending, Spent };
    struct Slot {
        Callback callback = nullptr;
        uint32_t heapIndex = 0;
        State state = State::Free;
        uint16_t spentPrev = InvalidHandle;
        uint16_t spentNext = InvalidHandle;
    };
    // Heap entries carry their keys, so ordering touches only the heap array.
    struct Entry {
        uint64_t due;
        uint64_t order;
        uint16_t handle;
    };

    static bool Before(const Entry& a, const Entry& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    }
    void SiftUp(uint32_t i);
    void SiftDown(uint32_t i);
    void RemoveAt(uint32_t i);
    void Place(uint32_t i, const Entry& entry);
    void UpdateNext();
    void PushFree(uint16_t handle);
    bool PopFree(uint16_t* handle);
    void LinkSpent(uint16_t handle);
    void UnlinkSpent(uint16_t handle);

    std::vector<Slot> slots_;
    std::vector<Entry> heap_;         // reserved to Capacity
    std::vector<uint16_t> freeRing_;  // FIFO of free handles, RingSize entries
    static constexpr uint32_t RingSize = 0x10000;
    uint32_t freeHead_ = 0;
    uint32_t freeCount_ = 0;
    uint32_t neverUsed_ = 0;  // handles from here on have never been handed out
    // A freed handle waits behind at least this many others before it is reused (while
    // unused handles remain), which keeps the slots in use few and warm.
    static constexpr uint32_t ReuseDistance = 1024;
    uint16_t spentHead_ = InvalidHandle;  // oldest spent handle
    uint16_t spentTail_ = InvalidHandle;
    uint64_t nextOrder_ = 0;
    uint64_t nextDue_ = UINT64_MAX;
};

}  // namespace mavo::host
