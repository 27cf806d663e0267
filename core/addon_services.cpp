// The Vrex services: the C functions through which add-on libraries take part in the
// simulation. The definition services fill the add-on module's run-time tables; the rest
// are thin adapters over HostServices.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/addon_host.h"
#include "core/addon_module.h"
#include "core/clock.h"
#include "core/module_state.h"
#include "core/modules.h"
#include "core/power_modes.h"
#include "core/print_message.h"
#include "core/sim_timer.h"

namespace mavo {

// The add-on records are copied as the module's records.
static_assert(sizeof(VrexMenuItem) == sizeof(PeripheralWindow));
static_assert(offsetof(VrexMenuItem, MenuText) == offsetof(PeripheralWindow, MenuText));
static_assert(offsetof(VrexMenuItem, Open) == offsetof(PeripheralWindow, Open));
static_assert(offsetof(VrexMenuItem, DialogId) == offsetof(PeripheralWindow, DialogId));
static_assert(offsetof(VrexMenuItem, State) == offsetof(PeripheralWindow, State));
static_assert(sizeof(VrexWindowState) == sizeof(WindowState));
static_assert(offsetof(VrexWindowState, Rect) == offsetof(WindowState, Rect));
static_assert(offsetof(VrexWindowState, Close) == offsetof(WindowState, Close));

namespace {

using namespace addon;

constexpr uint32_t MaxAddedStates = 100000;
constexpr uint32_t SymbolCpuSfr = 12;  // type code of a symbol that names a CPU register
constexpr uint32_t SymbolCpuBit = 30;
// The host's own VTR records: 23 bytes on the 32-bit layout, the name pointer first.
constexpr size_t HostVtrRecordSize = 23 - 4 + sizeof(void*);
constexpr int MessageSize = 1024;

uint32_t SfrTarget(uint32_t address) { return (address & Space::TagMask) ? address : Space::Sfr | address; }
uint32_t MemoryTarget(uint32_t address) { return (address & Space::TagMask) ? address : Space::Xdata | address; }

uint8_t WatchAccessOf(uint32_t type) {
    switch (type) {
    case 0: return WatchAccess::Read;
    case 1: return WatchAccess::Write;
    case 2: return WatchAccess::ReadWrite;
    default: return 0;
    }
}

// A name of 1 to 31 characters.
bool NameFits(const char* name) { return name && name[0] && strnlen(name, NameSize) < NameSize; }

// Enters a watch; once the start is complete it is handed to the host at once.
bool AddWatch(uintptr_t target, uint16_t size, void (*callback)(), uint32_t type) {
    if (!callback || WatchCount >= WatchCapacity - 1) return false;
    WatchRecord& watch = Watches[WatchCount++];
    watch = WatchRecord{{}, callback, target, WatchAccessOf(type), size, 0, 0xFF, 0};
    if (WatchesLive && Services->SetWatch) Services->SetWatch(&watch);
    return true;
}

SfrBitLabel SourceBit(const VrexInterruptBit& bit) {
    return SfrBitLabel{bit.Sfr ? Space::Sfr | bit.Sfr : 0, uint16_t(bit.Mask), 0, bit.Label};
}

uint16_t HostVtrType(uint32_t type) {
    switch (type) {
    case VREX_VTR_BYTE: return VtrType::Byte;
    case VREX_VTR_WORD: return VtrType::Word16;
    case VREX_VTR_LONG: return VtrType::Uint32;
    case VREX_VTR_FLOAT: return VtrType::Float;
    case VREX_VTR_BYTE_ARRAY:
    case VREX_VTR_WORD_ARRAY:
    case VREX_VTR_LONG_ARRAY:
    case VREX_VTR_FLOAT_ARRAY: return VtrType::Bit;
    default: return 0;
    }
}

VtrRecord* FindDeviceVtr(const char* name) {
    if (!CurrentModules) return nullptr;
    for (PeripheralModule** module = CurrentModules; *module; ++module) {
        if (*module == &AddonModule || !(*module)->Vtrs) continue;
        for (VtrRecord* vtr = (*module)->Vtrs; vtr->Name; ++vtr)
            if (std::strcmp(vtr->Name, name) == 0) return vtr;
    }
    return nullptr;
}

void* FindHostVtr(const char* name) {
    if (!Services->VtrTable) return nullptr;
    auto* records = static_cast<uint8_t*>(Services->VtrTable);
    for (uint32_t i = 0; i < Services->VtrCount; ++i) {
        uint8_t* record = records + size_t(i) * HostVtrRecordSize;
        const char* recordName = nullptr;
        std::memcpy(&recordName, record, sizeof recordName);
        if (recordName && std::strcmp(recordName, name) == 0) return record;
    }
    return nullptr;
}

VtrRecord& NewVtr(const char* name, uint16_t type, uint32_t value) {
    const int i = VtrCount++;
    std::memcpy(VtrNames[i], name, std::strlen(name) + 1);
    VtrRecord& vtr = Vtrs[i];
    vtr = VtrRecord{VtrNames[i], type, 0, nullptr, {}};
    vtr.Initial.Dword = value;
    return vtr;
}

// Array VTRs: a bit VTR standing for the array, with host memory for the elements.
VtrHandle* DefineArrayVtr(const char* name, uint32_t type, uint32_t count) {
    static const uint8_t ElementSize[] = {1, 2, 4, 4};
    const uint32_t element = type - VREX_VTR_BYTE_ARRAY;
    const uint64_t bytes = uint64_t(ElementSize[element]) * count;
    if (bytes > UINT32_MAX || !Services->AllocateMemory) return nullptr;
    void* storage = Services->AllocateMemory(uint32_t(bytes), 7);
    if (!storage) return nullptr;
    VtrHandle handle = Services->DefineVTR(name, VtrType::Bit);
    if (!handle) return nullptr;
    const int i = VtrCount;
    VtrRecord& vtr = NewVtr(name, VtrType::Bit, count);
    vtr.Handle = handle;
    VtrArrays[i] = VtrArray{uint8_t(element), count, storage};
    return &vtr.Handle;
}

uint32_t SymbolTypeCode(const SfrDefinition* symbol) {
    const uint8_t* type = symbol->Type;
    if (!type) return 0;
    if (type[0] == SymbolCpuSfr && (type[5] & 1)) return SymbolCpuBit;
    return type[0];
}

uint32_t CurrentThread() { return uint32_t(::syscall(SYS_gettid)); }

}  // namespace

}  // namespace mavo

using namespace mavo;
using namespace mavo::addon;

extern "C" {

// --- Definition ------------------------------------------------------------------------

uint32_t VrexDefineSFR(const char* name, uint32_t sfr, uint32_t type, uint32_t bit) {
    if (!NameFits(name) || (type != VREX_SFR_BYTE && type != VREX_SFR_BIT)) return 0;
    const bool isBit = type == VREX_SFR_BIT;
    for (int i = 0; i < SymbolCount; ++i) {
        const SfrDefinition& s = Symbols[i];
        if (s.Address != sfr || std::strcmp(s.Name, name) != 0) continue;
        if (!isBit && s.Kind == SymbolKind::Sfr) return sfr;
        if (isBit && s.Kind == SymbolKind::Bit && s.BitNumber == bit) return 1;
    }
    if (SymbolCount >= SymbolCapacity) return 0;
    const int i = SymbolCount++;
    std::memcpy(SymbolNames[i], name, std::strlen(name) + 1);
    Symbols[i] = isBit ? BitSymbol(SymbolNames[i], sfr, uint16_t(bit)) : SfrSymbol(SymbolNames[i], sfr);
    return 1;
}

VrexVtr* VrexDefineVTR(const char* name, uint32_t type, uint32_t value) {
    const uint16_t hostType = HostVtrType(type);
    if (!NameFits(name) || !hostType || !Services) return nullptr;
    for (int i = 0; i < VtrCount; ++i)
        if (std::strcmp(Vtrs[i].Name, name) == 0) return &Vtrs[i].Handle;
    if (VtrRecord* vtr = FindDeviceVtr(name)) return &vtr->Handle;
    if (VtrCount >= VtrCapacity) return nullptr;
    if (void* record = FindHostVtr(name)) {
        VtrRecord& vtr = NewVtr(name, hostType, value);
        vtr.Handle = record;
        return &vtr.Handle;
    }
    if (type >= VREX_VTR_BYTE_ARRAY) return DefineArrayVtr(name, type, value);
    if (!Services->DefineVTR || !Services->WriteVTR) return nullptr;
    VtrHandle handle = Services->DefineVTR(name, hostType);
    if (!handle) return nullptr;
    VtrRecord& vtr = NewVtr(name, hostType, value);
    vtr.Handle = handle;
    Services->WriteVTR(handle, &vtr.Initial);
    return &vtr.Handle;
}

int VrexDeclareInterrupt(const VrexInterrupt* source) {
    // Vector FFFFh would end the list there.
    if (!source || SourceCount >= SourceCapacity || uint16_t(source->Vector) == EndOfSources) return 0;
    InterruptSource& s = Sources[SourceCount++];
    s = InterruptSource{};
    s.Vector = uint16_t(source->Vector);
    s.Name = source->Name;
    s.ModeSfr = SourceBit(source->Mode);
    s.RequestSfr = SourceBit(source->Request);
    s.EnableSfr = SourceBit(source->Enable);
    s.PrioritySfr = SourceBit(source->Priority);
    s.PriorityHighSfr = SfrBit{source->PriorityHighSfr ? Space::Sfr | source->PriorityHighSfr : 0,
                               source->PriorityHighMask};
    s.Order = source->NaturalPriority;
    s.ClearOnVector = source->ClearOnVector;
    Sources[SourceCount] = InterruptSource{};
    Sources[SourceCount].Vector = EndOfSources;
    return 1;
}

int VrexDefineMenuItem(const VrexMenuItem* item) {
    if (!item || MenuItemCount >= MenuItemCapacity) return 0;
    std::memcpy(&MenuItems[MenuItemCount++], item, sizeof(PeripheralWindow));
    MenuItems[MenuItemCount] = PeripheralWindow{WindowKind::End, nullptr, nullptr, 0, 0, nullptr};
    return 1;
}

VrexTimer* VrexCreateTimer(VrexCallback callback) {
    if (!callback || TimerCount >= TimerCapacity) return nullptr;
    SimTimer& timer = Timers[TimerCount++];
    timer = SimTimer{};
    timer.Callback = callback;
    return reinterpret_cast<VrexTimer*>(&timer);
}

// --- Watches ---------------------------------------------------------------------------

int VrexSetWatchOnSFR(uint32_t sfr, VrexCallback callback, uint32_t type) {
    if (!Services) return 0;
    return AddWatch(SfrTarget(sfr), 1, callback, type) ? 1 : 0;
}

int VrexSetWatchOnVTR(VrexVtr* vtr, VrexCallback callback, uint32_t type) {
    if (!Services || !vtr) return 0;
    return AddWatch(reinterpret_cast<uintptr_t>(vtr), WatchSizeVtr, callback, type) ? 1 : 0;
}

int VrexSetWatchOnMemory(uint32_t start, uint32_t end, VrexCallback callback, uint32_t type) {
    constexpr uint32_t MaxPiece = 61440;
    constexpr uint32_t Bank = 0x10000;
    if (!Services || !callback) return 0;
    start = MemoryTarget(start);
    end = MemoryTarget(end);
    // A range that runs backwards or out of its space does not exist.
    if (end < start || (end & Space::TagMask) != (start & Space::TagMask)) return 0;
    uint64_t left = uint64_t(end) - start + 1;
    uint32_t address = start;
    while (left) {
        const uint32_t toBank = Bank - (address & (Bank - 1));
        const uint32_t piece = uint32_t(std::min<uint64_t>({left, MaxPiece, toBank}));
        if (!AddWatch(address, uint16_t(piece), callback, type)) return 0;
        address += piece;
        left -= piece;
    }
    return 1;
}

// --- Access ----------------------------------------------------------------------------

int VrexWriteSFR(uint32_t sfr, uint32_t value, uint32_t mask) {
    if (!Services || !Services->WriteSFR) return 0;
    const SfrGroupEntry group[2] = {{SfrTarget(sfr), uint16_t(mask)}, {0, 0}};
    const uint16_t values[2] = {uint16_t(value), 0};
    Services->WriteSFR(group, values);
    return 1;
}

int VrexReadSFR(uint32_t sfr, uint32_t* current, uint32_t* previous, uint32_t mask) {
    if (current) *current = 0;
    if (previous) *previous = 0;
    if (!Services || !Services->ReadSFR) return 0;
    const SfrGroupEntry group[2] = {{SfrTarget(sfr), uint16_t(mask)}, {0, 0}};
    uint16_t before[2] = {}, now[2] = {};
    Services->ReadSFR(group, before, now);
    if (current) *current = now[0];
    if (previous) *previous = before[0];
    return 1;
}

int VrexSetSFRReadValue(uint32_t value) {
    if (!Services || !Services->SetSFRReadValue) return 0;
    Services->SetSFRReadValue(value);
    return 1;
}

int VrexWriteVTR(VrexVtr* vtr, uint32_t value) {
    if (!Services || !vtr || !Services->WriteVTR) return 0;
    VtrValue raw{};  // eight bytes: the host copies as many as the VTR's type holds
    raw.Dword = value;
    Services->WriteVTR(*vtr, &raw);
    return 1;
}

int VrexReadVTR(VrexVtr* vtr, uint32_t* value) {
    if (!Services || !vtr || !value || !Services->ReadVTR) return 0;
    VtrValue raw{};
    Services->ReadVTR(*vtr, &raw);
    *value = raw.Dword;
    return 1;
}

int VrexReadMemory(uint32_t address, uint32_t count, void* buffer) {
    if (!Services || !Services->ReadMemory) return 0;
    return Services->ReadMemory(MemoryTarget(address), count, buffer) ? 1 : 0;
}

int VrexWriteMemory(uint32_t address, uint32_t count, const void* buffer) {
    if (!Services || !Services->WriteMemory) return 0;
    return Services->WriteMemory(MemoryTarget(address), count, buffer) ? 1 : 0;
}

uint32_t VrexGetLastMemoryAddress(void) {
    return Services && Services->LastMemoryAddress ? *Services->LastMemoryAddress : 0;
}

int VrexIsSimulatorAccess(void) { return Services && !(Services->Flags & HostFlag::DebuggerAccess) ? 1 : 0; }

// --- Time and clock --------------------------------------------------------------------

uint64_t VrexGetStates(void) { return Services ? Services->CycleCount : 0; }
uint64_t VrexGetClock(void) { return Services ? Services->CycleCount : 0; }

int VrexAddStates(int32_t n) {
    if (!Services || n < 0 || uint32_t(n) > MaxAddedStates) return 0;
    Services->StateAdjust -= n;
    return 1;
}

double VrexGetTime(void) {
    if (!Services || !Services->CyclesToTime) return 0.0;
    const uint64_t cycles = Services->CycleCount;
    return Services->CyclesToTime(uint32_t(cycles), uint32_t(cycles >> 32));
}

double VrexGetClockFactor(void) { return double(ClockDivider); }

uint32_t VrexGetExternalClockRate(void) { return ReadVtr32(ActiveOscillator); }

int VrexSetExternalClockRate(uint32_t hz) {
    if (!Services || !ActiveOscillator || !Services->WriteVTR) return 0;
    VtrValue raw{};
    raw.Dword = hz;
    Services->WriteVTR(ActiveOscillator, &raw);  // the oscillator's watch recomputes CLOCK
    return 1;
}

uint32_t VrexGetInternalClockRate(void) { return ReadVtr32(ClockVtr); }

int VrexSetTimer(VrexTimer* timer, uint32_t delay) {
    SimTimer* t = TimerOf(timer);
    if (!t || !Services) return 0;
    t->Delay = delay;
    ArmSimTimer(t);
    return 1;
}

// --- Run control and host --------------------------------------------------------------

uint32_t VrexGetProgramCounter(void) { return Services ? Services->ProgramCounter : 0; }
int VrexIsSleeping(void) { return Services ? Services->Sleeping : 0; }
int VrexIsInInterrupt(void) { return Services ? Services->ActiveInterruptLevels : 0; }

void VrexStopSimulator(void) {
    if (Services) Services->StopRequest |= 0x80;
}

void VrexTriggerReset(void) {
    if (Services) Services->Flags |= HostFlag::TriggerReset;
}

void VrexEnterSleep(void) {
    if (Services) EnterIdle();
}

void VrexExitSleep(void) {
    if (Services) LeaveIdle();
}

void VrexUpdateWindows(void) {
    if (Services && Services->Request) Services->Request(HostRequest::UpdateWindows, nullptr);
}

const char* VrexGetTargetKey(const char* key) {
    if (!Services || !Services->Request) return nullptr;
    return static_cast<const char*>(Services->Request(HostRequest::GetTargetKey, const_cast<char*>(key)));
}

void VrexSetTargetKey(const char* key, const char* text) {
    if (!Services || !Services->Request) return;
    TargetKeyText entry{key, text};
    Services->Request(HostRequest::SetTargetKey, &entry);
}

int VrexRegisterExecCallBack(VrexCallback callback) {
    if (!Services) return 0;
    ExecCallback = reinterpret_cast<void*>(callback);
    Services->ExecCallback = ExecCallback;
    return 1;
}

void* VrexHandleFocus(void* window) {
    if (Services) Services->ActiveWindow = window;
    return window;
}

void VrexLoadInstructionTimes(const uint32_t* times) {
    if (Services && Services->InstructionTimes && times)
        std::memcpy(Services->InstructionTimes, times, 256 * sizeof(uint32_t));
}

const VrexInfo* VrexGetExtInfo(void) { return &Info; }

int VrexGetSymbolByName(VrexSymbol* symbol) {
    if (!symbol) return 0;
    symbol->Found = 0;
    if (!Services || !Services->GetSymbolByName) return 0;
    char name[sizeof symbol->Name + 1];
    const size_t n = strnlen(symbol->Name, sizeof symbol->Name);
    std::memcpy(name, symbol->Name, n);
    name[n] = '\0';
    // The host's symbol records are the SfrDefinition records of its symbol chain.
    auto* found = static_cast<const SfrDefinition*>(Services->GetSymbolByName(name));
    if (!found) return 0;
    symbol->Value = found->Address;
    symbol->Value2 = found->BitNumber;
    symbol->Type = SymbolTypeCode(found);
    symbol->Found = 1;
    return 1;
}

int VrexGetSymbolByValue(VrexSymbol* symbol) {
    if (!symbol) return 0;
    symbol->Found = 0;
    if (!Services || !Services->GetSymbolByValue) return 0;
    auto* found =
        static_cast<const SfrDefinition*>(Services->GetSymbolByValue(symbol->Value, symbol->Value2, symbol->Key));
    if (!found) return 0;
    std::snprintf(symbol->Name, sizeof symbol->Name, "%s", found->Name ? found->Name : "");
    symbol->Type = SymbolTypeCode(found);
    symbol->Found = 1;
    return 1;
}

void VrexMessage(const char* format, ...) {
    if (!format) return;
    char text[MessageSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    PrintMessage("%s", text);
}

int VrexExecuteCommand(const char* text) {
    if (!Services || !text || !Services->ExecuteCommand) return 0;
    HostLock* lock = Services->SimulationLock;
    const bool leave = lock && Services->SimulationThreadId == CurrentThread();
    if (leave) lock->Leave(lock);
    const int32_t answer = Services->ExecuteCommand(text, uint32_t(std::strlen(text) + 1));
    if (leave) lock->Enter(lock);
    return answer;
}

}  // extern "C"
