#include "host/timer_queue.h"

namespace mavo::host {

TimerQueue::TimerQueue() : slots_(Capacity), freeRing_(RingSize) {
    heap_.reserve(Capacity);
    Clear();
}

void TimerQueue::Clear() {
    heap_.clear();
    for (uint32_t i = 0; i < Capacity; ++i) slots_[i] = Slot{};
    freeHead_ = 0;
    freeCount_ = 0;
    neverUsed_ = 0;
    spentHead_ = spentTail_ = InvalidHandle;
    nextDue_ = UINT64_MAX;
}

void TimerQueue::Place(uint32_t i, const Entry& entry) {
    heap_[i] = entry;
    slots_[entry.handle].heapIndex = i;
}

void TimerQueue::SiftUp(uint32_t i) {
    const Entry entry = heap_[i];
    while (i > 0) {
        uint32_t parent = (i - 1) / 2;
        if (!Before(entry, heap_[parent])) break;
        Place(i, heap_[parent]);
        i = parent;
    }
    Place(i, entry);
}

void TimerQueue::SiftDown(uint32_t i) {
    const Entry entry = heap_[i];
    const uint32_t n = static_cast<uint32_t>(heap_.size());
    for (;;) {
        uint32_t child = 2 * i + 1;
        if (child >= n) break;
        if (child + 1 < n && Before(heap_[child + 1], heap_[child])) ++child;
        if (!Before(heap_[child], entry)) break;
        Place(i, heap_[child]);
        i = child;
    }
    Place(i, entry);
}

void TimerQueue::RemoveAt(uint32_t i) {
    const Entry last = heap_.back();
    heap_.pop_back();
    if (i < heap_.size()) {
        Place(i, last);
        SiftDown(i);
        SiftUp(slots_[last.handle].heapIndex);
    }
}

void TimerQueue::UpdateNext() { nextDue_ = heap_.empty() ? UINT64_MAX : heap_[0].due; }

void TimerQueue::PushFree(uint16_t handle) {
    slots_[handle].state = State::Free;
    slots_[handle].callback = nullptr;
    freeRing_[(freeHead_ + freeCount_) & (RingSize - 1)] = handle;
    ++freeCount_;
}

bool TimerQueue::PopFree(uint16_t* handle) {
    if (freeCount_ <= ReuseDistance && neverUsed_ < Capacity) {
        *handle = static_cast<uint16_t>(neverUsed_++);
        return true;
    }
    if (freeCount_ == 0) return false;
    *handle = freeRing_[freeHead_];
    freeHead_ = (freeHead_ + 1) & (RingSize - 1);
    --freeCount_;
    return true;
}

void TimerQueue::LinkSpent(uint16_t handle) {
    Slot& s = slots_[handle];
    s.state = State::Spent;
    s.spentPrev = spentTail_;
    s.spentNext = InvalidHandle;
    if (spentTail_ != InvalidHandle) slots_[spentTail_].spentNext = handle;
    else spentHead_ = handle;
    spentTail_ = handle;
}

void TimerQueue::UnlinkSpent(uint16_t handle) {
    Slot& s = slots_[handle];
    if (s.spentPrev != InvalidHandle) slots_[s.spentPrev].spentNext = s.spentNext;
    else spentHead_ = s.spentNext;
    if (s.spentNext != InvalidHandle) slots_[s.spentNext].spentPrev = s.spentPrev;
    else spentTail_ = s.spentPrev;
    s.spentPrev = s.spentNext = InvalidHandle;
}

uint16_t TimerQueue::Create(uint64_t due, Callback callback) {
    uint16_t handle;
    if (!PopFree(&handle)) {
        // Every handle is pending or spent: take the oldest spent one.
        if (spentHead_ == InvalidHandle) return InvalidHandle;
        handle = spentHead_;
        UnlinkSpent(handle);
    }
    Slot& s = slots_[handle];
    s.callback = callback;
    s.state = State::Pending;
    heap_.push_back(Entry{due, nextOrder_++, handle});
    SiftUp(static_cast<uint32_t>(heap_.size() - 1));
    UpdateNext();
    return handle;
}

void TimerQueue::Cancel(uint16_t handle) {
    if (handle >= Capacity) return;
    Slot& s = slots_[handle];
    switch (s.state) {
    case State::Pending:
        RemoveAt(s.heapIndex);
        UpdateNext();
        PushFree(handle);
        break;
    case State::Spent:
        UnlinkSpent(handle);
        PushFree(handle);
        break;
    case State::Free:
        break;
    }
}

bool TimerQueue::PopDue(uint64_t limit, uint64_t* due, Callback* callback) {
    if (heap_.empty() || nextDue_ > limit) return false;
    const uint16_t handle = heap_[0].handle;
    *due = heap_[0].due;
    *callback = slots_[handle].callback;
    RemoveAt(0);
    UpdateNext();
    LinkSpent(handle);
    return true;
}

}  // namespace mavo::host
