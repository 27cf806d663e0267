// Formatted text for the host's output window.
#pragma once

namespace mavo {

// Formats the text and posts it to HostServices.MainWindow with HostServices.PrintMessageId
// (first parameter 12); the host prints it on its user-interface thread.
void PrintMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mavo
