// The module's exported entry points: attach, start, stop and window restore through
// EnumQx351, capability and option queries through DllQx3Cap.
#include <cstring>

#include "core/addon_module.h"
#include "core/device_options.h"
#include "core/device_table.h"
#include "core/module_state.h"
#include "core/modules.h"
#include "core/parameter_line.h"
#include "core/setup_upsd.h"
#include "core/window_layout.h"
#include "core/window_table.h"
#include "platform/ui/message_box.h"

namespace mavo {

HostServices* Services = nullptr;
HostStartRecord* StartRecord = nullptr;
PeripheralModule** CurrentModules = nullptr;

namespace {

// The application object of the window layer's class library: one static instance for
// the library's life, with nothing of its own to do.
class CMavoApp {
public:
    CMavoApp() = default;
};
[[maybe_unused]] CMavoApp TheApp;

// True from a successful start to the next stop: only then is there a layout to store.
bool SessionActive = false;

constexpr const char* OptionsKey = "Mavo";

int32_t Attach(HostServices* services) {
    Services = services;
    if (!services) return -2;
    if (services->CpuFamily != 0) return -1;
    return services->Size == HostServicesSize ? 1 : -2;
}

// The parameter line of the start record, bounded by its buffer.
void CopyParameterLine(const HostStartRecord& record, char (&out)[sizeof(HostStartRecord::ParameterLine) + 1]) {
    size_t n = strnlen(record.ParameterLine, sizeof(record.ParameterLine));
    std::memcpy(out, record.ParameterLine, n);
    out[n] = '\0';
}

void ConnectSerialWindows() {
    static const struct {
        const char* Input;
        const char* Command;
    } Channels[] = {
        {"SIN", "ASSIGN WIN <SIN >SOUT\n"},
        {"S0IN", "ASSIGN WIN <S0IN >S0OUT\n"},
        {"S1IN", "ASSIGN WIN2 <S1IN >S1OUT\n"},
    };
    for (const auto& channel : Channels)
        if (Services->FindVTR(channel.Input))
            Services->ExecuteCommand(channel.Command, uint32_t(std::strlen(channel.Command)));
}

int32_t Start(HostStartRecord* record) {
    if (!Services || !record) return 0;
    StartRecord = record;
    SessionActive = false;
    CurrentModules = nullptr;

    static char line[sizeof(HostStartRecord::ParameterLine) + 1];
    CopyParameterLine(*record, line);
    if (!ParseParameterLine(line, true)) {
        ui::ShowMessageBox(Services->MainWindow, "Syntax Error in Peripheral Dialog Parameter Line", "",
                           ui::Icon::Error);
        CloseWindowTable();
        return 0;
    }
    CurrentModules = FindDevice();
    const char* options = Services->Request
        ? static_cast<const char*>(Services->Request(HostRequest::GetTargetKey, const_cast<char*>(OptionsKey)))
        : nullptr;
    ApplyDeviceOptions(options);
    RegisterModules();

    Services->WindowList = WindowTable();
    Services->ResetCallback = ResetAllModules;
    Services->UpdateWindowsCallback = UpdateAllWindows;
    Services->NotifyCallback = AddonNotify;
    ConnectSerialWindows();
    BroadcastModuleEvent(ModuleEvent::StartComplete);
    SessionActive = true;
    return 1;
}

int32_t Stop() {
    if (!Services) return 1;
    // A stop without a successful start has no layout of its own: the one stored by an
    // earlier session stays.
    SaveWindowLayout(SessionActive);
    BroadcastModuleEvent(ModuleEvent::Stop);
    SessionActive = false;
    return 1;
}

}  // namespace

}  // namespace mavo

using namespace mavo;

extern "C" __attribute__((visibility("default"))) int32_t EnumQx351(void* record, int32_t code) {
    switch (code) {
    case EnumCode::Attach: return Attach(static_cast<HostServices*>(record));
    case EnumCode::Stop: return Stop();
    case EnumCode::Start: return Start(static_cast<HostStartRecord*>(record));
    case EnumCode::RestoreWindows:
        if (Services) RestoreWindowLayout();
        return 1;
    default: return 0;
    }
}

extern "C" __attribute__((visibility("default"))) int32_t DllQx3Cap(int32_t code, void* argument) {
    switch (code) {
    case 2: return 8051;
    case 3: {
        const char* text = static_cast<const char*>(argument);
        if (!text) return 0;
        return ParseParameterLine(text, false) && DeviceKeyIs("uPSD33") ? 1 : 0;
    }
    case 4: {
        char* options = nullptr;
        if (argument) std::memcpy(&options, static_cast<const uint8_t*>(argument) + 20, sizeof(options));
        ApplyDeviceOptions(options);
        if (options && DeviceKeyIs("uPSD33")) ShowSimulatorSetup(&CsiopVtr, options);
        return 1;
    }
    default: return 0;
    }
}
