/*
 * Routes each box and beep to the installed sink, or to a fallback when none is set: a box is
 * printed and answered at once, a beep is silent. sinkMutex guards both sinks, so one thread can
 * replace them while another raises a box.
 */
#include "platform/ui/message_box.h"

#include <cstdio>
#include <mutex>

namespace mavo::ui {

const char* const DefaultCaption = "Error";

namespace {

std::mutex sinkMutex;
MessageBoxSink boxSink;
BeepSink beepSink;

const char* IconName(Icon icon) {
    switch (icon) {
    case Icon::Error: return "error";
    case Icon::Warning: return "warning";
    case Icon::Information: return "information";
    case Icon::Question: return "question";
    case Icon::None: break;
    }
    return "message";
}

Answer HeadlessBox(const MessageBoxRequest& request) {
    const std::string& caption = request.caption.empty() ? std::string(DefaultCaption) : request.caption;
    std::fprintf(stderr, "[%s] %s: %s\n", IconName(request.icon), caption.c_str(), request.text.c_str());
    switch (request.buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    // Cancel rather than Retry, so that a caller that repeats while told to retry comes to an end.
    case Buttons::RetryCancel: return Answer::Cancel;
    case Buttons::Ok:
    case Buttons::OkCancel: break;
    }
    return Answer::Ok;
}

}  // namespace

Answer ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, Icon icon,
                      Buttons buttons) {
    MessageBoxRequest request{owner, text, caption, icon, buttons};
    MessageBoxSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        // Called through a copy, outside the lock: the sink may wait long for the user, and one
        // that raises a box or replaces the sink would lock the non-recursive mutex twice.
        sink = boxSink;
    }
    return sink ? sink(request) : HeadlessBox(request);
}

void Beep() {
    BeepSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        sink = beepSink;
    }
    if (sink) sink();
}

void SetMessageBoxSink(MessageBoxSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    boxSink = std::move(sink);
}

void SetBeepSink(BeepSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    beepSink = std::move(sink);
}

}  // namespace mavo::ui
