#include "core/addon_host.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/addon_module.h"
#include "core/module_state.h"
#include "core/parameter_line.h"
#include "platform/dynlib/dynlib.h"
#include "platform/ui/message_box.h"

namespace mavo {

namespace addon {

WatchRecord Watches[WatchCapacity];
VtrRecord Vtrs[VtrCapacity + 1];
char VtrNames[VtrCapacity][NameSize];
VtrArray VtrArrays[VtrCapacity];
InterruptSource Sources[SourceCapacity + 1];
PeripheralWindow MenuItems[MenuItemCapacity + 1];
SfrDefinition Symbols[SymbolCapacity + 1];
char SymbolNames[SymbolCapacity][NameSize];
SimTimer Timers[TimerCapacity];

int WatchCount = 0;
int TimerCount = 0;
int SourceCount = 0;
int MenuItemCount = 0;
int VtrCount = 0;
int SymbolCount = 0;
bool WatchesLive = false;
VrexInfo Info;
void* ExecCallback = nullptr;

SimTimer* TimerOf(VrexTimer* t) {
    auto* timer = reinterpret_cast<SimTimer*>(t);
    for (int i = 0; i < TimerCount; ++i)
        if (timer == &Timers[i]) return timer;
    return nullptr;
}

namespace {

constexpr uint32_t InfoSize = 12;
constexpr PeripheralWindow MenuEnd{WindowKind::End, nullptr, nullptr, 0, 0, nullptr};

// One add-on library. The name is the -D name (or an extra library of the start record).
struct VrexLibrary {
    char Name[LibraryNameSize];
    dynlib::Library Handle;       // null when not loaded
    VrexEntryFunction Entry;      // set whenever Handle is
};
VrexLibrary Libraries[MaxLibraries];

// The module library opened once more with its exports global while add-ons are loaded.
dynlib::Library SharedExports = nullptr;

void Send(int event, void* argument) {
    for (VrexLibrary& library : Libraries)
        if (library.Handle && library.Entry) library.Entry(event, argument);
}

void ClearTimer(SimTimer& timer) {
    CancelSimTimer(&timer);
    timer = SimTimer{};
}

void CancelTimers() {
    for (int i = 0; i < TimerCount; ++i) CancelSimTimer(&Timers[i]);
}

void EndLists() {
    Sources[SourceCount] = InterruptSource{};
    Sources[SourceCount].Vector = EndOfSources;
    MenuItems[MenuItemCount] = MenuEnd;
}

void ClearTables() {
    for (SimTimer& timer : Timers) ClearTimer(timer);
    std::memset(Watches, 0, sizeof Watches);
    std::memset(Vtrs, 0, sizeof Vtrs);
    std::memset(VtrNames, 0, sizeof VtrNames);
    std::memset(VtrArrays, 0, sizeof VtrArrays);
    std::memset(Symbols, 0, sizeof Symbols);
    std::memset(SymbolNames, 0, sizeof SymbolNames);
    for (InterruptSource& source : Sources) source = InterruptSource{};
    for (PeripheralWindow& item : MenuItems) item = MenuEnd;
    WatchCount = TimerCount = SourceCount = MenuItemCount = VtrCount = SymbolCount = 0;
    EndLists();
}

void FillInfo() {
    Info.Size = InfoSize;
    Info.StartRecord = StartRecord;
    Info.Services = Services;
    Info.Start.HostInfo = Services->HostInfoWord;
    Info.Start.TargetInfo = StartRecord ? StartRecord->TargetInfoWord : 0;
    Info.Start.DeviceKey = DeviceKey;
    Info.Start.ParameterLine = StartRecord ? StartRecord->ParameterLine : nullptr;
    Info.Start.TargetInfoBlock = StartRecord ? StartRecord->TargetInfoBlock : nullptr;
    Info.Start.MainWindow = Services->MainWindow;
}

// The directory of the base path, up to and including its last separator; empty when it
// has none.
std::string BaseDirectory() {
    if (!StartRecord) return {};
    const size_t n = strnlen(StartRecord->BasePath, sizeof StartRecord->BasePath);
    const std::string base(StartRecord->BasePath, n);
    const size_t separator = base.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : base.substr(0, separator + 1);
}

// An absolute name ("/lib.so", "C:..", "\..", "x\..") is taken as it stands; any other is
// looked for in the base directory (or the current one when the base path has none).
std::string LibraryPath(const char* name, const std::string& directory) {
    if (name[0] == '/' || name[0] == '\\' || name[1] == ':' || name[1] == '\\') return name;
    return (directory.empty() ? std::string("./") : directory) + name;
}

void Report(const char* format, const std::string& path, const char* caption, ui::Icon icon) {
    char text[LibraryNameSize + sizeof StartRecord->BasePath + 128];
    std::snprintf(text, sizeof text, format, path.c_str());
    ui::ShowMessageBox(nullptr, text, caption, icon, ui::Buttons::Ok);
}

void LoadLibraries() {
    const std::string directory = BaseDirectory();
    for (int i = 0; i < MaxLibraries; ++i) {
        VrexLibrary& library = Libraries[i];
        library = VrexLibrary{};
        if (i >= LibraryCount || !LibraryNames[i][0]) continue;
        std::memcpy(library.Name, LibraryNames[i], sizeof library.Name);
        library.Name[sizeof library.Name - 1] = '\0';
        const std::string path = LibraryPath(library.Name, directory);
        library.Handle = dynlib::Load(path);
        if (!library.Handle) {
            Report("The specified DLL was not found:\n%s\nContinuing without specified peripheral...", path, "",
                   ui::Icon::None);
            continue;
        }
        library.Entry = reinterpret_cast<VrexEntryFunction>(dynlib::Find(library.Handle, VREX_ENTRY_NAME));
        if (!library.Entry) {
            Report("The specified DLL is not complete:\n%s\nContinuing without specified peripheral...", path,
                   "Warning", ui::Icon::Warning);
            dynlib::Free(library.Handle);
            library.Handle = nullptr;
        }
    }
}

// Drops what a library entered after the remembered cursors.
void RollBack(int watches, int timers, int sources, int menuItems) {
    for (int i = watches; i < WatchCount; ++i) Watches[i] = WatchRecord{};
    for (int i = timers; i < TimerCount; ++i) ClearTimer(Timers[i]);
    for (int i = sources; i < SourceCount; ++i) Sources[i] = InterruptSource{};
    for (int i = menuItems; i < MenuItemCount; ++i) MenuItems[i] = MenuEnd;
    WatchCount = watches;
    TimerCount = timers;
    SourceCount = sources;
    MenuItemCount = menuItems;
}

void UnloadLibraries() {
    Send(VREX_EVENT_STOP, nullptr);
    CancelTimers();
    if (ExecCallback && Services && Services->ExecCallback == ExecCallback) Services->ExecCallback = nullptr;
    ExecCallback = nullptr;
    for (VrexLibrary& library : Libraries) {
        dynlib::Free(library.Handle);
        library = VrexLibrary{};
    }
    dynlib::Free(SharedExports);
    SharedExports = nullptr;
}

bool AnyLoaded() {
    for (const VrexLibrary& library : Libraries)
        if (library.Handle) return true;
    return false;
}

void StartLibraries() {
    if (AnyLoaded()) UnloadLibraries();  // a start without a stop before it
    WatchesLive = false;
    ClearTables();
    FillInfo();
    // Add-ons bind the Vrex services of this library when they are loaded.
    if (!SharedExports) SharedExports = dynlib::ShareExports(reinterpret_cast<const void*>(&VrexGetExtInfo));
    LoadLibraries();

    uint32_t cpu = Services->CpuFamily == 1 ? 80251 : 8051;
    for (VrexLibrary& library : Libraries) {
        if (!library.Entry) continue;
        const int watches = WatchCount, timers = TimerCount, sources = SourceCount, menuItems = MenuItemCount;
        if (!library.Entry(VREX_EVENT_CPU, &cpu)) continue;  // declined: stays loaded until stop
        if (!library.Entry(VREX_EVENT_START, &Info.Start)) RollBack(watches, timers, sources, menuItems);
    }
    EndLists();
}

int AddonEvent(int code) {
    switch (code) {
    case ModuleEvent::Start: StartLibraries(); break;
    case ModuleEvent::Stop: UnloadLibraries(); break;
    case ModuleEvent::ClockChanging: Send(VREX_EVENT_CLOCK_CHANGING, nullptr); break;
    case ModuleEvent::ClockChanged: Send(VREX_EVENT_CLOCK_CHANGED, nullptr); break;
    case ModuleEvent::StartComplete: WatchesLive = true; break;
    default: break;
    }
    return 1;
}

// CPU reset: the add-ons' timers stop, then every library hears of the reset.
void AddonReset() {
    CancelTimers();
    Send(VREX_EVENT_RESET, nullptr);
}

ResetRecord AddonResetRecord{nullptr, nullptr, AddonReset};

void NotifyLibraries(int argument) {
    Send(VREX_EVENT_NOTIFY, reinterpret_cast<void*>(static_cast<intptr_t>(argument)));
}

void RelayHostReset() { Send(VREX_EVENT_HOST_RESET, nullptr); }

// The add-on module's record comes with empty tables; point it at these when the module
// library is loaded.
bool Install() {
    EndLists();
    AddonModule.Event = AddonEvent;
    AddonModule.Reset = &AddonResetRecord;
    AddonModule.Watches = Watches;
    AddonModule.Vtrs = Vtrs;
    AddonModule.Sources = Sources;
    AddonModule.Windows = MenuItems;
    AddonModule.Symbols = Symbols;
    AddonNotifyRelay = NotifyLibraries;
    AddonHostResetRelay = RelayHostReset;
    return true;
}
[[maybe_unused]] const bool Installed = Install();

}  // namespace

}  // namespace addon

}  // namespace mavo
