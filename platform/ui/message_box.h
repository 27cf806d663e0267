// Message boxes and beeps of the window layer.
//
// Every box and beep passes through a replaceable sink: the GUI shell shows them (a box
// raised on the simulation thread is shown by the UI thread), a headless run prints them
// to standard error, and tests capture them.
#pragma once

#include <functional>
#include <string>

#include "core/host_interface.h"

namespace mavo::ui {

enum class Icon { None, Error, Warning, Information, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
// Answers, as the buttons that closed the box.
enum class Answer { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

struct MessageBoxRequest {
    WindowHandle owner = nullptr;
    std::string text;
    std::string caption;  // empty: the system's default caption
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

using MessageBoxSink = std::function<Answer(const MessageBoxRequest&)>;
using BeepSink = std::function<void()>;

// Default caption of a box whose caption is empty.
extern const char* const DefaultCaption;

Answer ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                      Icon icon, Buttons buttons = Buttons::Ok);
void Beep();

// Replace the sinks; an empty function restores the headless default (standard error).
void SetMessageBoxSink(MessageBoxSink sink);
void SetBeepSink(BeepSink sink);

}  // namespace mavo::ui
