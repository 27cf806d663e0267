// Posted window messages.
//
// A message posted to a window handle is queued and handed to the window's handler on the
// thread that delivers messages: the UI thread when the GUI runs, else whoever calls
// DeliverPostedMessages() (the headless host does after each step of the run loop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/host_interface.h"

namespace mavo::ui {

using MessageHandler = std::function<void(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

// A handle that receives posted messages through `handler` (the host's main window).
WindowHandle CreateMessageTarget(MessageHandler handler);
void DestroyMessageTarget(WindowHandle target);

// Queues the message; never blocks, never runs the handler inline.
void PostWindowMessage(WindowHandle target, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Runs the handlers of the messages queued so far, in posting order, on the calling thread.
// Messages to a destroyed target are dropped (an output text among them is freed).
void DeliverPostedMessages();

// Called on the posting thread after each post (empty: none). The GUI uses it to have the
// UI thread run DeliverPostedMessages.
void SetPostNotifier(std::function<void()> notifier);

// Number of messages queued and not yet delivered.
size_t PendingMessageCount();

// Output text messages (PrintMessage): wParam 12, lParam a zero-terminated text allocated with
// malloc; the receiver prints it and frees it with free(), so every posted text stays intact
// until it has been printed.
constexpr uintptr_t OutputTextParam = 12;

}  // namespace mavo::ui
