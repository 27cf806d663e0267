// Core units compiled into this test binary, so that their logic can be driven directly
// against the stand-in host's services (the loaded module keeps its internals hidden).
// Tests that use them set mavo::Services to the bare host's table.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "core/addon_module.cpp"
#include "core/device_options.cpp"
#include "core/entry_points.cpp"
#include "core/menu_modules.cpp"
#include "core/modules.cpp"
#include "core/parameter_line.cpp"
#include "core/sim_timer.cpp"
#include "core/window_table.cpp"
#include "tests/core/core_units.h"

namespace mavo {

// The interrupt system builds its watch table here; registration tests only record when.
void BuildInterruptWatches() {
    if (test::OnBuildInterruptWatches) test::OnBuildInterruptWatches();
}

namespace test {
std::function<void()> OnBuildInterruptWatches;
std::string PrintedText;
std::vector<std::string> WindowLayoutCalls;

PeripheralModule Sp35TestCore{}, Sp35TestInterrupts{}, Sp35TestExternal{}, Sp35TestPort0{}, Sp35TestSerial{},
    Sp35TestTimer0{}, Sp35TestTimer1{}, Default52{}, Upsd33{};
}  // namespace test

// The window layer's layout and setup dialog: only the calls are recorded.
void SaveWindowLayout(bool store) {
    test::WindowLayoutCalls.push_back(store ? "save" : "save without storing");
    if (Services) Services->WindowList = nullptr;
}
void RestoreWindowLayout() { test::WindowLayoutCalls.push_back("restore"); }
bool ShowSimulatorSetup(VtrRecord*, char*) {
    test::WindowLayoutCalls.push_back("setup");
    return false;
}

// PrintMessage as the window layer formats it, kept for the tests.
void PrintMessage(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    test::PrintedText += text;
}

// A small device table in place of the full one.
namespace {
using namespace test;
PeripheralModule* List52[] = {&Default52, &AddonModule, nullptr};
PeripheralModule* ListUpsd[] = {&Upsd33, &AddonModule, nullptr};
PeripheralModule* const CoreList[] = {&Sp35TestCore, nullptr};
PeripheralModule* const InterruptList[] = {&Sp35TestInterrupts, nullptr};
PeripheralModule* const PortList[] = {&Sp35TestExternal, &MenuPortsBegin, &Sp35TestPort0, &MenuEnd, nullptr};
PeripheralModule* const SerialList[] = {&Sp35TestSerial, nullptr};
PeripheralModule* const TimerList[] = {&MenuTimerBegin, &Sp35TestTimer0, &Sp35TestTimer1, &MenuEnd, nullptr};
}  // namespace

PeripheralModule* const* const Sp35Core = CoreList;
const OptionGroup Sp35Groups[] = {{0x01, InterruptList}, {0x08, PortList}, {0x02, SerialList}, {0x04, TimerList}};
const int Sp35GroupCount = 4;
PeripheralModule* Sp35Modules[Sp35ListCapacity] = {&AddonModule, nullptr};
const DeviceEntry DeviceTable[DeviceCount + 1] = {{"52", List52}, {"uPSD33", ListUpsd}, {"SP35", Sp35Modules}};

}  // namespace mavo
