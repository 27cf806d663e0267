#include "core/print_message.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/module_state.h"
#include "platform/ui/window_message.h"

namespace mavo {

namespace {

constexpr int MaxMessageLength = 1023;
std::atomic<unsigned> messageCount{0};

}  // namespace

// Each message carries its own copy of the text; the host's handler prints and frees it, so
// a burst of messages from the simulation thread loses nothing.
void PrintMessage(const char* format, ...) {
    char* text = static_cast<char*>(std::malloc(MaxMessageLength + 1));
    if (!text) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, MaxMessageLength + 1, format, args);
    va_end(args);
    if (!Services || !Services->MainWindow) {
        std::free(text);
        return;
    }
    ui::PostWindowMessage(Services->MainWindow, Services->PrintMessageId, ui::OutputTextParam,
                          reinterpret_cast<intptr_t>(text));
    // Every fourth message gives the user-interface thread a chance to drain the queue.
    if ((messageCount.fetch_add(1, std::memory_order_relaxed) + 1) % 4 == 0) std::this_thread::yield();
}

}  // namespace mavo
