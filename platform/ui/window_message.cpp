/*
 * Keeps a queue of posted messages and a table of the handles that can receive them, both under
 * queueMutex. Posting appends a message and then calls the notifier; delivery takes the whole
 * queue, looks up each target and runs its handler. Handlers and the notifier run with the mutex
 * released, so they can call back into these functions.
 */
#include "platform/ui/window_message.h"

#include <cstdlib>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace mavo::ui {

namespace {

struct Target {
    MessageHandler handler;
};

struct Posted {
    WindowHandle target;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

std::mutex queueMutex;
std::deque<Posted> queue;
std::unordered_map<WindowHandle, Target*> targets;
std::function<void()> notifier;

}  // namespace

WindowHandle CreateMessageTarget(MessageHandler handler) {
    auto* target = new Target{std::move(handler)};
    std::lock_guard<std::mutex> lock(queueMutex);
    targets[target] = target;
    return target;
}

void DestroyMessageTarget(WindowHandle handle) {
    std::lock_guard<std::mutex> lock(queueMutex);
    auto it = targets.find(handle);
    if (it == targets.end()) return;
    delete it->second;
    targets.erase(it);
}

void PostWindowMessage(WindowHandle target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::function<void()> notify;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        queue.push_back({target, message, wParam, lParam});
        notify = notifier;
    }
    if (notify) notify();
}

void SetPostNotifier(std::function<void()> notify) {
    std::lock_guard<std::mutex> lock(queueMutex);
    notifier = std::move(notify);
}

size_t PendingMessageCount() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return queue.size();
}

void DeliverPostedMessages() {
    std::deque<Posted> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // A message posted by a handler lands in the emptied queue and waits for the next call, so
        // a handler that posts to itself cannot keep this loop going.
        batch.swap(queue);
    }
    for (const Posted& p : batch) {
        MessageHandler handler;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            // Looked up for each message, since an earlier handler in the batch may have destroyed
            // this target; the copy lets a handler destroy its own target while it runs.
            auto it = targets.find(p.target);
            if (it != targets.end()) handler = it->second->handler;
        }
        // A handler frees an output text itself; with none to run, the text is freed here or it
        // would leak.
        if (handler)
            handler(p.message, p.wParam, p.lParam);
        else if (p.wParam == OutputTextParam)
            std::free(reinterpret_cast<void*>(p.lParam));
    }
}

}  // namespace mavo::ui
