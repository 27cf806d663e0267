// The functions of the HostServices table.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/host_state.h"

namespace mavo::host {

namespace {

// Drops the space tag, so a plain address and one carrying a tag name the same SFR.
uint32_t SfrNumber(uint32_t tagged) { return tagged & Space::AddressMask; }

uint32_t ReadCodeService(uint32_t address, uint8_t* out) {
    // The caller's tag is replaced by the code tag, so this service reads code space whatever
    // space the address names. An address with no storage behind it reads as 0.
    uint8_t* cell = MemoryLocate(Space::Code | (address & Space::AddressMask));
    uint8_t value = cell ? *cell : 0;
    if (out) *out = value;
    return value;
}

int32_t ReadMemoryService(uint32_t address, uint32_t count, void* buffer) {
    // A null buffer fails only when bytes were asked for; a count of 0 does nothing and returns 1.
    if (!buffer && count) return 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    bool ok = true;
    const uint32_t tag = address & Space::TagMask;
    for (uint32_t i = 0; i < count; ++i) {
        // The tag is kept apart from the running address, so a range passing the last address
        // wraps to 0 of the same space instead of carrying into the tag.
        uint32_t tagged = tag | ((address + i) & Space::AddressMask);
        // The call stands left of && so that it still runs after an earlier byte failed. Swapping
        // the operands would stop reading at the first failure.
        ok = MemoryRead(tagged, &bytes[i]) && ok;
    }
    return ok ? 1 : 0;
}

int32_t WriteMemoryService(uint32_t address, uint32_t count, const void* buffer) {
    if (!buffer && count) return 0;
    auto* bytes = static_cast<const uint8_t*>(buffer);
    bool ok = true;
    const uint32_t tag = address & Space::TagMask;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t tagged = tag | ((address + i) & Space::AddressMask);
        // As in the read loop, later bytes are still written after one fails. A result of 0
        // therefore means at least one byte failed, not that memory is unchanged.
        ok = MemoryWrite(tagged, bytes[i]) && ok;
    }
    return ok ? 1 : 0;
}

// The register record: R0-R7 of the current bank, A, B, SP, PSW, DPL, DPH, the program
// counter (4 bytes), five reserved bytes, and at 23 the byte a MOVX instruction writes.
void GetRegistersService(void* record) {
    if (!record) return;
    State& s = S();
    uint8_t r[24] = {};
    // PSW bits 3 and 4 select the register bank. With PSW = 0x10 the bank is 2, so R0 to R7 come
    // from flat addresses 16 to 23.
    const uint8_t bank = static_cast<uint8_t>((s.sfr[0xD0] >> 3) & 3);
    for (int i = 0; i < 8; ++i) r[i] = s.sfr[bank * 8 + i];
    r[8] = s.sfr[0xE0];
    r[9] = s.sfr[0xF0];
    r[10] = s.sfr[0x81];
    r[11] = s.sfr[0xD0];
    r[12] = s.sfr[0x82];
    r[13] = s.sfr[0x83];
    std::memcpy(&r[14], &s.services.ProgramCounter, 4);
    r[23] = s.movxWriteByte;
    // All 24 bytes are copied on every call, so the caller's record must be at least that large.
    std::memcpy(record, r, sizeof r);
}

void DeclareMemoryService(uint32_t space, uint32_t start, uint32_t size) {
    uint8_t tag = static_cast<uint8_t>(start >> 24);
    if (space != tag)
        Diagnostic("DeclareMemory: space " + std::to_string(space) + " differs from the tag of its start; the tag is used");
    DeclareRegion(tag, start, size);
}

VtrHandle DefineVtrService(const char* name, uint16_t type) { return VtrDefine(name, type); }

void WriteVtrService(VtrHandle handle, const void* value) {
    VtrEntry* v = VtrOf(handle);
    if (!v || !value) return;
    uint64_t raw = 0;
    // Only the VTR's own size is read from the caller. The bytes above it stay zero from the
    // initialisation, and a float or double travels as its bit pattern.
    std::memcpy(&raw, value, v->size);
    VtrWrite(handle, raw);
}

void ReadVtrService(VtrHandle handle, void* out) {
    VtrEntry* v = VtrOf(handle);
    if (!out) return;
    // An unknown handle leaves the caller's buffer untouched, so a caller that may hold one should
    // initialise the buffer first.
    if (!v) return;
    uint64_t raw = VtrRead(handle);
    std::memcpy(out, &raw, v->size);
}

VtrHandle FindVtrService(const char* name) {
    if (!name) return nullptr;
    return Host::Get().FindVtr(name);
}

void ReadSfrService(const SfrGroupEntry* group, uint16_t* previous, uint16_t* current) {
    if (!group) return;
    // A zero address ends the group. The value arrays run parallel to it by index and need no
    // terminator of their own.
    for (size_t i = 0; group[i].Address != 0; ++i) {
        uint32_t sfr = SfrNumber(group[i].Address);
        uint16_t mask = group[i].Mask;
        uint16_t before = static_cast<uint16_t>(SfrPrevious(sfr) & mask);
        // PeekSfr runs no watches, so a watch can call this service without triggering itself.
        // Masked bits stay in place: 0xB4 with mask 0x30 gives 0x30, not 3.
        uint16_t now = static_cast<uint16_t>(Host::Get().PeekSfr(sfr) & mask);
        if (previous) previous[i] = before;
        if (current) current[i] = now;
    }
}

void WriteSfrService(const SfrGroupEntry* group, const uint16_t* values) {
    if (!group || !values) return;
    for (size_t i = 0; group[i].Address != 0; ++i) {
        uint8_t touched = static_cast<uint8_t>(group[i].Mask & 0xFF);
        // An entry whose low mask byte is zero touches no bits and is skipped, but it still uses
        // up its slot in values.
        if (touched == 0) continue;
        SfrWrite(SfrNumber(group[i].Address), static_cast<uint8_t>(values[i]), touched);
    }
}

void SetSfrReadValueService(uint32_t value) {
    State& s = S();
    if (s.depth == 0) return;
    // Accesses nest, so the last one on the stack is the one in progress.
    Access& a = s.accesses[static_cast<size_t>(s.depth - 1)];
    // Only a read that is not of a VTR can have its result replaced; in other cases the call is
    // ignored.
    if (a.write || a.kind == AccessKind::Vtr) return;
    // The separate flag lets a supplied value of 0 be told from no value at all.
    a.hasReadValue = true;
    a.readValue = value;
}

int32_t IsCurrentAccessService(uint32_t address, uint32_t mask) {
    State& s = S();
    if (s.depth == 0) return 0;
    const Access& a = s.accesses[static_cast<size_t>(s.depth - 1)];
    if (a.kind == AccessKind::Vtr) return 0;
    // An address without a tag is taken as an SFR, because it is compared with the full tagged
    // address of the access.
    if ((address & Space::TagMask) == 0) address |= Space::Sfr;
    // One shared bit is enough: a bit access with touched 0x02 matches mask 0x03 but not mask
    // 0x01.
    return a.address == address && (a.touched & mask) != 0 ? 1 : 0;
}

void SetWatchService(WatchRecord* watch) { SetWatchRecord(watch); }

uint16_t CreateTimerService(uint32_t dueLow, uint32_t dueHigh, void (*callback)()) {
    // The halves form one absolute cycle number: high 1 and low 0x10 give 0x100000010.
    uint64_t due = (static_cast<uint64_t>(dueHigh) << 32) | dueLow;
    uint16_t handle = S().timers.Create(due, callback);
    if (handle == TimerQueue::InvalidHandle) Diagnostic("CreateTimer: every timer handle is in use");
    return handle;
}

void CancelTimerService(uint16_t handle) { S().timers.Cancel(handle); }

void* RequestService(uint32_t code, void* argument) {
    State& s = S();
    switch (code) {
    case HostRequest::UpdateWindows:
        ++s.updateWindowsRequests;
        if (s.updateWindowsHook) s.updateWindowsHook();
        return nullptr;
    case HostRequest::GetTargetKey: {
        auto* key = static_cast<const char*>(argument);
        if (!key) return nullptr;
        // The const is cast away only to fit the void* return type; the text still belongs to the
        // project store.
        return const_cast<char*>(s.project.Get(key));
    }
    case HostRequest::SetTargetKey: {
        auto* entry = static_cast<const TargetKeyText*>(argument);
        if (!entry || !entry->Key) return nullptr;
        // A null text removes the key, while an empty text is stored.
        if (entry->Text) s.project.Set(entry->Key, entry->Text);
        else s.project.Erase(entry->Key);
        return nullptr;
    }
    default:
        return nullptr;
    }
}

int32_t ExecuteCommandService(const char* text, uint32_t length) {
    if (!text) return 0;
    // The copy ends at the first NUL or after length characters, so the text needs no terminator
    // within that length.
    std::string line(text, strnlen(text, length));
    std::string error;
    if (Host::Get().ExecuteCommand(line, &error)) return 1;
    // Trailing line ends are cut from the message. If the line holds nothing else, npos + 1 wraps
    // to 0 and the quoted text is empty.
    Diagnostic("command \"" + line.substr(0, line.find_last_not_of("\r\n") + 1) + "\": " + error);
    return 0;
}

void PrintTextService(const char* text) {
    if (text) Output(text);
}

void* AllocateMemoryService(uint32_t size, uint32_t /*kind*/) {
    constexpr uint32_t Limit = 64u << 20;
    if (size > Limit) {
        Diagnostic("AllocateMemory of " + std::to_string(size) + " bytes refused");
        return nullptr;
    }
    State& s = S();
    // The state owns the block. Growth of the list moves the owning pointers, not the blocks, so
    // addresses handed out earlier stay valid. A size of 0 still gets one byte and thus a non-null
    // result.
    s.allocations.push_back(std::make_unique<uint8_t[]>(size ? size : 1));
    std::memset(s.allocations.back().get(), 0, size ? size : 1);
    return s.allocations.back().get();
}

const void* GetSymbolByNameService(const char* name) {
    if (!name) return nullptr;
    return Host::Get().FindSymbol(name);
}

// value: SFR address (plain or tagged); key SymbolKind::Bit asks for the bit symbol whose
// bit number is value2; any other key asks for the SFR symbol.
const void* GetSymbolByValueService(uint32_t value, uint32_t value2, uint32_t key) {
    // The bit number is reduced to 0..7, so 9 asks for bit 1; -1 selects the SFR symbol itself.
    int bit = key == SymbolKind::Bit ? static_cast<int>(value2 & 7) : -1;
    return Host::Get().FindSymbolByValue(value & Space::AddressMask, bit);
}

double CyclesToTimeService(uint32_t low, uint32_t high) {
    State& s = S();
    double cycles = static_cast<double>((static_cast<uint64_t>(high) << 32) | low);
    double rate = 0;
    if (s.clockVtr) rate = Host::Get().ReadVtrNumber(s.clockVtr);
    // The rate is in cycles per second. The negated test also catches NaN, which would pass a
    // plain rate <= 0 check. The fallback is one machine cycle per 12 clocks: at 12 MHz that is
    // 1,000,000 per second, so 500 cycles take 0.0005 s.
    if (!(rate > 0) || !std::isfinite(rate)) rate = s.services.XtalFrequency / 12.0;
    return rate > 0 ? cycles / rate : 0.0;
}

// The argument is ignored because there is one mutex per process. It is recursive, so a thread may
// enter again while holding it, but each Enter needs its own Leave on the same thread.
void LockEnter(HostLock*) { S().simulationMutex.lock(); }
void LockLeave(HostLock*) { S().simulationMutex.unlock(); }

}  // namespace

void InitServiceTable(HostServices& h) {
    State& s = S();
    // Clearing must come first: it wipes the whole table, and any entry not assigned below stays
    // zero or null.
    std::memset(&h, 0, sizeof h);
    h.Size = HostServicesSize;
    h.CpuFamily = 0;
    h.OpcodeHandlers = s.opcodeHandlers.data();
    h.DeviceStateBlock = s.deviceState.data();
    h.PrintMessageId = 0x0400 + 100;
    h.XtalFrequency = s.xtal;
    h.ProgramCounter = Space::Code;
    // The program counter carries the code tag, so its start value is address 0 of code space
    // rather than a plain 0.
    h.ReadCode = ReadCodeService;
    h.ReadMemory = ReadMemoryService;
    h.WriteMemory = WriteMemoryService;
    h.GetRegisters = GetRegistersService;
    h.DeclareMemory = DeclareMemoryService;
    h.DefineVTR = DefineVtrService;
    h.WriteVTR = WriteVtrService;
    h.ReadVTR = ReadVtrService;
    h.FindVTR = FindVtrService;
    h.ReadSFR = ReadSfrService;
    h.WriteSFR = WriteSfrService;
    h.SetSFRReadValue = SetSfrReadValueService;
    h.IsCurrentAccess = IsCurrentAccessService;
    h.SetWatch = SetWatchService;
    h.CreateTimer = CreateTimerService;
    h.CancelTimer = CancelTimerService;
    h.Request = RequestService;
    h.ExecuteCommand = ExecuteCommandService;
    h.PrintText = PrintTextService;
    h.AllocateMemory = AllocateMemoryService;
    h.GetSymbolByName = GetSymbolByNameService;
    h.GetSymbolByValue = GetSymbolByValueService;
    h.SfrAttributes = s.sfrAttributes.data();
    h.InstructionTimes = s.instructionTimes.data();
    h.CyclesToTime = CyclesToTimeService;
    h.LastMemoryAddress = &s.lastMemoryAddress;
    s.lock.Enter = LockEnter;
    s.lock.Leave = LockLeave;
    // The table holds only a pointer; the lock record lives in the state, with both its functions
    // set before it is published here.
    h.SimulationLock = &s.lock;
}

}  // namespace mavo::host
