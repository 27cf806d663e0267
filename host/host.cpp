/*
 * Loads a peripheral module as a shared library, calls its two entry points and gives the
 * simulator access to SFRs, memory, timers, VTRs, serial channels and symbols. The Host methods
 * hold no data of their own: they work on one process-wide State reached through S(), which also
 * holds the service table handed to the module. The module's life goes Load, Attach, Start, Stop,
 * Unload. Accesses to SFRs and memory come in two kinds: Read and Write honour watches and record
 * who is accessing, while Peek and Poke touch the stored value directly. Advance moves the clock
 * and runs due timers on the way.
 */
#include "host/host.h"

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "host/command_line.h"
#include "host/host_state.h"
#include "platform/ui/window_message.h"

namespace mavo::host {

namespace {

// Machine cycles of the standard 8051, one row per high nibble of the opcode.
constexpr uint8_t StandardTimes[256] = {
    // 0x00: NOP AJMP LJMP RR INC A, INC dir, INC @Ri, INC Rn
    1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x10: JBC ACALL LCALL RRC DEC ...
    2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x20: JB AJMP RET RL ADD ...
    2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x30: JNB ACALL RETI RLC ADDC ...
    2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x40: JC AJMP ORL dir,A ORL dir,#imm ORL A,...
    2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x50: JNC ACALL ANL dir,A ANL dir,#imm ANL A,...
    2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x60: JZ AJMP XRL dir,A XRL dir,#imm XRL A,...
    2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x70: JNZ ACALL ORL C,bit JMP @A+DPTR MOV A,#imm MOV dir,#imm MOV @Ri,#imm MOV Rn,#imm
    2, 2, 2, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x80: SJMP AJMP ANL C,bit MOVC A,@A+PC DIV MOV dir,dir MOV dir,@Ri MOV dir,Rn
    2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    // 0x90: MOV DPTR,#imm ACALL MOV bit,C MOVC A,@A+DPTR SUBB ...
    2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0xA0: ORL C,/bit AJMP MOV C,bit INC DPTR MUL (A5) MOV @Ri,dir MOV Rn,dir
    2, 2, 1, 2, 4, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    // 0xB0: ANL C,/bit ACALL CPL bit CPL C CJNE ...
    2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    // 0xC0: PUSH AJMP CLR bit CLR C SWAP XCH ...
    2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0xD0: POP ACALL SETB bit SETB C DA DJNZ dir XCHD DJNZ Rn
    2, 2, 1, 1, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,
    // 0xE0: MOVX A,@DPTR AJMP MOVX A,@Ri CLR A MOV A,dir MOV A,@Ri MOV A,Rn
    2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0xF0: MOVX @DPTR,A ACALL MOVX @Ri,A CPL A MOV dir,A MOV @Ri,A MOV Rn,A
    2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

// The kernel's thread id, not the pthread handle, cut to 32 bits for the service table.
uint32_t CurrentThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

// Receives print messages posted to the main window. Ownership of the text comes with the message:
// it is released with free, so the sender must have allocated it with malloc or a relative.
void MainWindowHandler(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message != S().services.PrintMessageId || wParam != ui::OutputTextParam) return;
    char* text = reinterpret_cast<char*>(lParam);
    if (!text) return;
    Output(text);
    std::free(text);
}

// Accepts P0 to P7 and PI2. The check for the closing zero keeps longer names such as P10 out.
bool IsPortName(const char* name) {
    if (!name) return false;
    if (name[0] == 'P' && name[1] >= '0' && name[1] <= '7' && name[2] == 0) return true;
    return std::strcmp(name, "PI2") == 0;
}

// Walks the symbol chain; stops at a loop or an absurd length.
template <typename Fn>
void ForEachSymbol(Fn fn) {
    // fn returns true to go on and false to end the walk, as a search does on its first match.
    const SfrDefinition* d = S().services.SfrSymbols;
    for (size_t n = 0; d && n < 1000000; ++n, d = d->Next) {
        if (!fn(d)) return;
    }
}

}  // namespace

void State::Init() {
    for (int i = 0; i < 256; ++i) instructionTimes[static_cast<size_t>(i)] = StandardTimes[i];
    InitServiceTable(services);
    std::memset(&start, 0, sizeof start);
    start.CodeSize = 65536;
    // A space tag is the top byte of a tagged address, hence the shift by 24; the lower 24 bits
    // are the address within the space.
    DeclareRegion(static_cast<uint8_t>(Space::Code >> 24), 0, 0x10000);
    DeclareRegion(static_cast<uint8_t>(Space::Xdata >> 24), 0, 0x10000);
    DeclareRegion(static_cast<uint8_t>(Space::IndirectRam >> 24), 0, 0x100);
    services.MainWindow = ui::CreateMessageTarget(MainWindowHandler);
    // The creating thread counts as the simulation thread until SetSimulationThread is called on
    // another one.
    services.SimulationThreadId = CurrentThreadId();
    // These addresses are port latches from the outset; RescanPortLatches adds further ones by
    // symbol name after a start.
    for (uint32_t sfr : {0x80u, 0x90u, 0xA0u, 0xB0u, 0xC0u}) sfrFlags[sfr] |= Host::SfrIsPortLatch;
}

namespace {
State* state = nullptr;
}

State& S() {
    // Created on first use (before any second thread exists) and never destroyed: the
    // module may still hold pointers into it while the process ends.
    if (!state) [[unlikely]] {
        state = new State();
        // The pointer is set before Init runs, so code called from Init that uses S() reaches this
        // object instead of creating a second one.
        state->Init();
    }
    return *state;
}

Host& Host::Get() {
    static Host* host = new Host();
    return *host;
}

// Touching S() here makes the state exist as soon as there is a Host.
Host::Host() { S(); }

// --- Module lifetime ---------------------------------------------------------------------

bool Host::Load(const std::string& libraryPath, std::string* error) {
    State& s = S();
    // Keeps the message for LastError as well as for the caller, who may pass a null error.
    auto fail = [&](const std::string& message) {
        s.lastError = message;
        if (error) *error = message;
        return false;
    };
    if (s.library) return fail("a module is already loaded");
    // Clears an older error, so that the text read after a failed dlopen belongs to that call.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here rather than in the middle of a run. RTLD_LOCAL
    // keeps the module's symbols out of the lookup of libraries loaded later.
    void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        return fail("cannot load " + libraryPath + ": " + (why ? why : "unknown error"));
    }
    auto enumQx351 = reinterpret_cast<EnumQx351Fn>(dlsym(library, "EnumQx351"));
    auto dllQx3Cap = reinterpret_cast<DllQx3CapFn>(dlsym(library, "DllQx3Cap"));
    if (!enumQx351 || !dllQx3Cap) {
        // The state is filled in only after both entry points are found, so a failed load leaves
        // no module behind and can be tried again.
        dlclose(library);
        return fail(libraryPath + " is not a peripheral module: entry point " +
                    (enumQx351 ? "DllQx3Cap" : "EnumQx351") + " missing");
    }
    s.library = library;
    s.enumQx351 = enumQx351;
    s.dllQx3Cap = dllQx3Cap;
    s.lastError.clear();
    return true;
}

bool Host::Loaded() const { return S().library != nullptr; }

const std::string& Host::LastError() const { return S().lastError; }

int32_t Host::Attach() {
    State& s = S();
    if (!s.enumQx351) {
        s.lastError = "no module loaded";
        return 0;
    }
    // The module gets the address of the live table, not a copy. Later changes on either side are
    // seen by the other.
    int32_t answer = s.enumQx351(&s.services, EnumCode::Attach);
    if (answer != 1) s.lastError = "the module refused the host table (answer " + std::to_string(answer) + ")";
    return answer;
}

namespace {

// Forgets the watches and timers the module set; the stores keep their values.
void DropRegistrations(State& s) {
    s.timers.Clear();
    // The SFR entries hold pointers to these lists, so the lists are emptied in place and not
    // removed.
    for (auto& list : s.watchLists) {
        list->reads.clear();
        list->writes.clear();
    }
    // With the watch bits gone, ReadSfr and WriteSfr take their direct path again. The port latch
    // bit stays.
    for (auto& flags : s.sfrFlags) flags &= static_cast<uint8_t>(~(Host::SfrHasReadWatch | Host::SfrHasWriteWatch));
    for (auto& space : s.spaces)
        if (space) {
            space->reads.clear();
            space->writes.clear();
        }
    for (auto& v : s.vtrs) {
        v->reads.clear();
        v->writes.clear();
    }
}

}  // namespace

int32_t Host::Start(const std::string& parameterLine) {
    State& s = S();
    if (!s.enumQx351) {
        s.lastError = "no module loaded";
        return 0;
    }
    // A new start registers everything again: what the last start set goes first, so no watch
    // or timer of a module list that is no longer in use can run.
    if (s.started) {
        DropRegistrations(s);
        // The old chain is dropped too, so lookups cannot find symbols of the previous start while
        // the module sets up its new ones.
        s.services.SfrSymbols = nullptr;
    }
    // Set before the module is called, so that even a start it refuses is cleaned up by the next
    // one.
    s.started = true;
    HostStartRecord& r = s.start;
    std::memset(r.ParameterLine, 0, sizeof r.ParameterLine);
    // The buffer was zeroed and the last byte is left out of the copy, so the text stays
    // terminated even when it is cut.
    std::strncpy(r.ParameterLine, parameterLine.c_str(), sizeof r.ParameterLine - 1);
    if (parameterLine.size() >= sizeof r.ParameterLine)
        Diagnostic("parameter line cut to " + std::to_string(sizeof r.ParameterLine - 1) + " characters");
    std::memset(r.BasePath, 0, sizeof r.BasePath);
    std::strncpy(r.BasePath, s.basePath.c_str(), sizeof r.BasePath - 1);
    uint32_t codeSize = 0;
    SpaceData(static_cast<uint8_t>(Space::Code >> 24), &codeSize);
    r.CodeSize = codeSize;
    s.extraLibraryPointers.clear();
    // These pointers aim into the strings of extraLibraries. SetExtraLibraries may leave them
    // stale, and the next Start builds them afresh.
    for (std::string& name : s.extraLibraries) s.extraLibraryPointers.push_back(name.data());
    s.extraLibraryPointers.push_back(nullptr);
    // With no extra libraries the module gets a null pointer, not a list holding just the
    // terminator.
    r.ExtraLibraries = s.extraLibraries.empty() ? nullptr : s.extraLibraryPointers.data();
    s.services.XtalFrequency = s.xtal;

    int32_t answer = s.enumQx351(&r, EnumCode::Start);
    if (answer == 1) {
        // Symbols and VTRs are set up by the module during the start call, so port names and the
        // CLOCK VTR can be looked up only now. The reset comes last, when these are in place.
        RescanPortLatches();
        s.clockVtr = FindVtr("CLOCK");
        ResetCpu();
    } else {
        s.lastError = "the module did not start (answer " + std::to_string(answer) + ")";
    }
    return answer;
}

int32_t Host::RestoreWindows() {
    State& s = S();
    return s.enumQx351 ? s.enumQx351(nullptr, EnumCode::RestoreWindows) : 0;
}

int32_t Host::Stop() {
    State& s = S();
    if (!s.enumQx351) return 0;
    int32_t answer = s.enumQx351(nullptr, EnumCode::Stop);
    // Messages posted while stopping are delivered now, while the module is still loaded.
    DeliverMessages();
    // Saved after the module's stop call, so project texts it changes there reach the file. A
    // failed save goes to the diagnostics and does not alter the answer.
    if (s.project.IsOpen() && s.project.Modified()) {
        std::string error;
        if (!s.project.Save(&error)) Diagnostic(error);
    }
    return answer;
}

int32_t Host::Capability(int32_t code, void* argument) {
    State& s = S();
    return s.dllQx3Cap ? s.dllQx3Cap(code, argument) : 0;
}

void Host::Unload() {
    State& s = S();
    if (!s.library) return;
    // Everything that points into the module goes first.
    HostServices& h = s.services;
    h.SfrSymbols = nullptr;
    h.ExecCallback = nullptr;
    h.NotifyCallback = nullptr;
    h.WindowList = nullptr;
    h.ResetCallback = nullptr;
    h.InterruptCallback = nullptr;
    h.UpdateWindowsCallback = nullptr;
    // Timer and watch callbacks are code inside the module, so they must be gone before dlclose
    // unmaps it.
    DropRegistrations(s);
    s.clockVtr = nullptr;
    dlclose(s.library);
    s.library = nullptr;
    s.started = false;
    s.enumQx351 = nullptr;
    s.dllQx3Cap = nullptr;
}

HostServices& Host::Services() { return S().services; }
HostStartRecord& Host::StartRecord() { return S().start; }

void Host::SetXtal(uint32_t hz) {
    // Kept outside the service table as well, because Start copies this value into the table
    // again.
    S().xtal = hz;
    S().services.XtalFrequency = hz;
}
void Host::SetBasePath(const std::string& path) { S().basePath = path; }
void Host::SetExtraLibraries(const std::vector<std::string>& names) { S().extraLibraries = names; }

void Host::ResetCpu() {
    State& s = S();
    // The tag alone, which is address 0 of code memory.
    s.services.ProgramCounter = Space::Code;
    // A receiver is disabled after reset whatever its input VTR reads, until it says ready.
    for (const SerialChannel& c : s.channels)
        if (VtrEntry* v = VtrOf(c.input)) v->inputReady = false;
    // The executor's hook runs before the module's callback, so the module's reset acts on a CPU
    // that has already been reset.
    if (s.cpuResetHook) s.cpuResetHook();
    if (s.services.ResetCallback) s.services.ResetCallback(1);
}

void Host::SetCpuResetHook(std::function<void()> hook) { S().cpuResetHook = std::move(hook); }

bool Host::CheckResetRequest() {
    uint32_t& flags = S().services.Flags;
    constexpr uint32_t Requests = HostFlag::ResetRequest | HostFlag::TriggerReset;
    if (!(flags & Requests)) return false;
    // Cleared before the reset, so a request raised while resetting survives for the next check.
    flags &= ~Requests;
    ResetCpu();
    return true;
}

OpcodeHandler* Host::OpcodeHandlerTable() { return S().opcodeHandlers.data(); }
uint32_t* Host::InstructionTimeTable() { return S().instructionTimes.data(); }
uint32_t Host::StandardInstructionTime(uint8_t opcode) { return StandardTimes[opcode]; }
// Undoes whatever was written through InstructionTimeTable.
void Host::RestoreStandardInstructionTimes() {
    for (int i = 0; i < 256; ++i) S().instructionTimes[static_cast<size_t>(i)] = StandardTimes[i];
}

// --- SFRs --------------------------------------------------------------------------------

uint8_t Host::ReadSfr(uint32_t sfr, uint8_t touched, Accessor who, bool readModifyWrite) {
    sfr &= Space::AddressMask;
    State& s = S();
    // Without a read watch the stored byte is the answer; no accessor is recorded, and the touched
    // mask plays no part. Addresses from 256 up go through SfrRead.
    if (sfr < 256 && !(s.sfrFlags[sfr] & SfrHasReadWatch)) return s.sfr[sfr];
    AccessorScope scope(who);
    return SfrRead(sfr, touched, readModifyWrite);
}

void Host::WriteSfr(uint32_t sfr, uint8_t value, uint8_t touched, Accessor who) {
    sfr &= Space::AddressMask;
    State& s = S();
    if (sfr < 256 && !(s.sfrFlags[sfr] & SfrHasWriteWatch)) {
        // Only the touched bits change. With 0xF0 stored, value 0x0F and mask 0x03, the result is
        // 0xF0 | 0x03 = 0xF3.
        s.sfr[sfr] = static_cast<uint8_t>((s.sfr[sfr] & ~touched) | (value & touched));
        return;
    }
    AccessorScope scope(who);
    SfrWrite(sfr, value, touched);
}

uint8_t Host::PeekSfr(uint32_t sfr) const {
    sfr &= Space::AddressMask;
    State& s = S();
    if (sfr < 256) return s.sfr[sfr];
    // Looked up with find, so peeking at an unknown extended SFR gives 0 without creating it.
    // PokeSfr does create the entry.
    auto it = s.extendedSfrs.find(sfr);
    return it == s.extendedSfrs.end() ? 0 : it->second.value;
}

void Host::PokeSfr(uint32_t sfr, uint8_t value) {
    sfr &= Space::AddressMask;
    State& s = S();
    if (sfr < 256) s.sfr[sfr] = value;
    else s.extendedSfrs[sfr].value = value;
}

// Covers the 256 direct SFRs. Writes through this pointer bypass watches.
uint8_t* Host::SfrFlat() { return S().sfr.data(); }
const uint8_t* Host::SfrFlags() const { return S().sfrFlags.data(); }

void Host::SetPortLatch(uint32_t sfr, bool isPort) {
    sfr &= Space::AddressMask;
    State& s = S();
    if (sfr < 256) {
        if (isPort) s.sfrFlags[sfr] |= SfrIsPortLatch;
        else s.sfrFlags[sfr] &= static_cast<uint8_t>(~SfrIsPortLatch);
    } else {
        s.extendedSfrs[sfr].port = isPort;
    }
}

bool Host::IsPortLatch(uint32_t sfr) const {
    sfr &= Space::AddressMask;
    State& s = S();
    if (sfr < 256) return (s.sfrFlags[sfr] & SfrIsPortLatch) != 0;
    auto it = s.extendedSfrs.find(sfr);
    return it != s.extendedSfrs.end() && it->second.port;
}

// Only adds marks: an SFR marked earlier stays a port latch even if the new symbols do not name
// it.
void Host::RescanPortLatches() {
    ForEachSymbol([this](const SfrDefinition* d) {
        if (d->Kind == SymbolKind::Sfr && IsPortName(d->Name)) SetPortLatch(d->Address, true);
        return true;
    });
}

size_t Host::SfrWatchCount(uint32_t sfr, uint8_t access) const {
    sfr &= Space::AddressMask;
    State& s = S();
    const WatchList* list = nullptr;
    if (sfr < 256) list = s.sfrWatches[sfr];
    else if (auto it = s.extendedSfrs.find(sfr); it != s.extendedSfrs.end()) list = it->second.watches;
    if (!list) return 0;
    // Any access value other than Read counts the write watches.
    return access == WatchAccess::Read ? list->reads.size() : list->writes.size();
}

// --- Memory ------------------------------------------------------------------------------

uint8_t Host::ReadMemory(uint32_t tagged, Accessor who) {
    AccessorScope scope(who);
    // The answer when MemoryRead stores nothing.
    uint8_t value = 0;
    MemoryRead(tagged, &value);
    return value;
}

void Host::WriteMemory(uint32_t tagged, uint8_t value, Accessor who) {
    AccessorScope scope(who);
    // Records the byte of the program's own XDATA writes, not those of other accessors. It is set
    // before the write, so it is in place for code that runs during MemoryWrite.
    if (who == Accessor::Program && (tagged & Space::TagMask) == Space::Xdata) S().movxWriteByte = value;
    MemoryWrite(tagged, value);
}

uint8_t Host::PeekMemory(uint32_t tagged) const {
    // Reads the cell without running watches; an address with no memory behind it gives 0, and
    // PokeMemory drops the write there.
    const uint8_t* cell = MemoryLocate(tagged);
    return cell ? *cell : 0;
}

void Host::PokeMemory(uint32_t tagged, uint8_t value) {
    if (uint8_t* cell = MemoryLocate(tagged)) *cell = value;
}

uint8_t* Host::SpaceData(uint8_t tag, uint32_t* size) {
    MemorySpace* space = S().spaces[tag].get();
    if (!space) {
        if (size) *size = 0;
        return nullptr;
    }
    // Only the region that starts at address 0 is offered, with that region's size. A space made
    // up of higher regions alone gives null and size 0.
    for (MemoryRegion& r : space->regions) {
        if (r.start == 0) {
            if (size) *size = static_cast<uint32_t>(r.data.size());
            return r.data.data();
        }
    }
    if (size) *size = 0;
    return nullptr;
}

void Host::SetSpaceSize(uint8_t tag, uint32_t size) {
    MemorySpace& space = SpaceFor(tag);
    // 0x1000000 is the whole range of the 24 address bits below the tag.
    if (size > 0x1000000u) size = 0x1000000u;
    for (MemoryRegion& r : space.regions) {
        if (r.start == 0) {
            // Old bytes are kept and new ones are zero. The buffer may move, so pointers taken
            // earlier from SpaceData must be fetched again.
            r.data.resize(size, 0);
            return;
        }
    }
    DeclareRegion(tag, 0, size);
}

bool Host::SpaceHasReadWatches(uint8_t tag) const {
    const MemorySpace* space = S().spaces[tag].get();
    return space && !space->reads.empty();
}

bool Host::SpaceHasWriteWatches(uint8_t tag) const {
    const MemorySpace* space = S().spaces[tag].get();
    return space && !space->writes.empty();
}

bool Host::MemoryExists(uint32_t tagged) const { return MemoryLocate(tagged) != nullptr; }

void Host::SetMovxWriteByte(uint8_t value) { S().movxWriteByte = value; }

// --- Time --------------------------------------------------------------------------------

uint64_t Host::Cycles() const { return S().services.CycleCount; }

void Host::Advance(uint64_t cycles) {
    State& s = S();
    uint64_t& now = s.services.CycleCount;
    // The target saturates instead of wrapping: 10 cycles from UINT64_MAX - 5 end at UINT64_MAX.
    const uint64_t target = cycles > UINT64_MAX - now ? UINT64_MAX : now + cycles;
    uint64_t due = 0;
    TimerQueue::Callback callback = nullptr;
    uint64_t sameCycleRuns = 0;
    uint64_t lastDue = UINT64_MAX;
    while (s.timers.PopDue(target, &due, &callback)) {
        // The clock steps to the due cycle before the callback runs. From 100 with 50 cycles to
        // go, a timer due at 120 runs with CycleCount at 120, and the clock then ends at 150. An
        // overdue timer does not turn the clock back.
        if (due > now) now = due;
        if (due == lastDue) {
            // A callback that re-arms itself for the current cycle would hold the loop for good.
            // After a million repeats at one cycle the loop ends, and the message is given once
            // per process.
            if (++sameCycleRuns > 1000000) {
                if (!s.timerLoopReported) {
                    s.timerLoopReported = true;
                    Diagnostic("timers keep re-arming at cycle " + std::to_string(due) +
                               "; time moves on");
                }
                break;
            }
        } else {
            lastDue = due;
            sameCycleRuns = 0;
        }
        if (callback) callback();
    }
    // A callback may itself have moved the clock past the target, in which case it is left there.
    if (target > now) now = target;
    if (s.serialPending) PumpSerialInput();
}

uint64_t Host::NextTimerDue() const { return S().timers.NextDue(); }
const uint64_t& Host::NextTimerDueRef() const { return S().timers.NextDueRef(); }
size_t Host::PendingTimerCount() const { return S().timers.Pending(); }

// --- VTRs --------------------------------------------------------------------------------

VtrHandle Host::FindVtr(const std::string& name) const {
    State& s = S();
    auto it = s.vtrByName.find(name);
    if (it == s.vtrByName.end()) return nullptr;
    // A handle is the index plus one, so the first VTR has handle 1 and null stays free to mean no
    // VTR.
    return reinterpret_cast<VtrHandle>(static_cast<uintptr_t>(it->second + 1));
}

uint16_t Host::VtrTypeOf(VtrHandle handle) const {
    const VtrEntry* v = VtrOf(handle);
    return v ? v->type : 0;
}

std::string Host::VtrName(VtrHandle handle) const {
    const VtrEntry* v = VtrOf(handle);
    return v ? v->name : std::string();
}

namespace {

// Float and Double hold their bit pattern in raw: 0x3F800000 in a Float is 1.0. Other types read
// as unsigned, so a one-byte VTR set to -1 reads back as 255.
double RawToNumber(const VtrEntry& v, uint64_t raw) {
    if (v.type == VtrType::Float) {
        float f;
        uint32_t bits = static_cast<uint32_t>(raw);
        std::memcpy(&f, &bits, 4);
        return f;
    }
    if (v.type == VtrType::Double) {
        double d;
        std::memcpy(&d, &raw, 8);
        return d;
    }
    return static_cast<double>(raw);
}

// False when the value does not fit the VTR's type.
bool NumberToRaw(const VtrEntry& v, double value, uint64_t* raw, std::string* error) {
    // Checked first because the range tests below would let NaN through: its comparisons are
    // false.
    if (!std::isfinite(value)) {
        if (error) *error = "value for " + v.name + " is not a finite number";
        return false;
    }
    if (v.type == VtrType::Float) {
        float f = static_cast<float>(value);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        *raw = bits;
        return true;
    }
    if (v.type == VtrType::Double) {
        std::memcpy(raw, &value, 8);
        return true;
    }
    if (value != std::floor(value)) {
        if (error) *error = v.name + " takes a whole number";
        return false;
    }
    // Whole numbers may be given as signed or unsigned. One byte takes -128 to 255, and -1 is
    // masked to 0xFF; a Bit takes just 0 and 1.
    const int bits = v.type == VtrType::Bit ? 1 : v.size * 8;
    const double high = std::ldexp(1.0, bits) - 1;
    const double low = bits == 1 ? 0 : -std::ldexp(1.0, bits - 1);
    if (value > high || value < low) {
        if (error) *error = "value out of range for " + v.name;
        return false;
    }
    int64_t whole = static_cast<int64_t>(value);
    *raw = static_cast<uint64_t>(whole) & (bits >= 64 ? ~0ull : ((1ull << bits) - 1));
    return true;
}

}  // namespace

double Host::ReadVtrNumber(VtrHandle handle) const {
    const VtrEntry* v = VtrOf(handle);
    if (!v) return 0;
    uint64_t raw;
    {
        // Reads through VtrRead under the debugger's name, unlike PeekVtrRaw, which returns the
        // stored value directly.
        AccessorScope scope(Accessor::Debugger);
        raw = VtrRead(handle);
    }
    return RawToNumber(*v, raw);
}

void Host::WriteVtrNumber(VtrHandle handle, double value, Accessor who) {
    const VtrEntry* v = VtrOf(handle);
    if (!v) return;
    uint64_t raw = 0;
    std::string error;
    // A value that does not fit leaves the VTR unchanged and is reported in the diagnostics.
    if (!NumberToRaw(*v, value, &raw, &error)) {
        Diagnostic(error);
        return;
    }
    AccessorScope scope(who);
    VtrWrite(handle, raw);
}

void Host::SetVtrObserver(std::function<void(VtrHandle, uint64_t)> observer) {
    S().vtrObserver = std::move(observer);
}

uint64_t Host::PeekVtrRaw(VtrHandle handle) const {
    const VtrEntry* v = VtrOf(handle);
    return v ? v->raw : 0;
}

std::vector<VtrHandle> Host::AllVtrs() const {
    std::vector<VtrHandle> all;
    for (size_t i = 0; i < S().vtrs.size(); ++i)
        all.push_back(reinterpret_cast<VtrHandle>(static_cast<uintptr_t>(i + 1)));
    return all;
}

size_t Host::VtrWatchCount(VtrHandle handle, uint8_t access) const {
    const VtrEntry* v = VtrOf(handle);
    if (!v) return 0;
    return access == WatchAccess::Read ? v->reads.size() : v->writes.size();
}

// --- Commands and output -----------------------------------------------------------------

bool Host::ExecuteCommand(const std::string& text, std::string* error) {
    // Commands run line by line. The first failing line ends the call, and the effects of the
    // lines before it stay.
    State& s = S();
    std::string message;
    bool any = false;
    size_t pos = 0;
    // After the last line pos is size + 1, which ends the loop. An empty text or a closing newline
    // gives one blank line, which is skipped.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        any = true;
        ParsedCommand command;
        if (!ParseCommand(line, &command, &message)) {
            if (error) *error = message;
            return false;
        }
        switch (command.kind) {
        case ParsedCommand::Kind::Break:
            // A zero argument withdraws an earlier break command; a stop request held in the
            // service table is not touched.
            s.breakRequested = command.number.integerValue != 0;
            break;
        case ParsedCommand::Kind::SetVtr: {
            VtrHandle handle = FindVtr(command.name);
            VtrEntry* v = VtrOf(handle);
            if (!v) {
                if (error) *error = "unknown VTR " + command.name;
                return false;
            }
            uint64_t raw = 0;
            if (!NumberToRaw(*v, command.number.value, &raw, &message)) {
                if (error) *error = message;
                return false;
            }
            AccessorScope scope(Accessor::Debugger);
            VtrWrite(handle, raw);
            break;
        }
        case ParsedCommand::Kind::Assign: {
            VtrHandle input = FindVtr(command.input);
            VtrHandle output = FindVtr(command.output);
            if (!input || !output) {
                if (error)
                    *error = "ASSIGN " + command.window + ": unknown VTR " +
                             (input ? command.output : command.input);
                return false;
            }
            // A window carries one channel: a new assignment replaces the old one.
            size_t index = s.channels.size();
            for (size_t i = 0; i < s.channels.size(); ++i)
                if (s.channels[i].window == command.window) index = i;
            if (index < s.channels.size()) {
                // The old VTRs are released from the channel first, or they would still be marked
                // as belonging to it.
                VtrOf(s.channels[index].input)->inputOfChannel = false;
                VtrOf(s.channels[index].output)->outputChannel = -1;
                s.channels[index] = {command.window, input, output};
            } else {
                s.channels.push_back({command.window, input, output});
            }
            // Marks the inputs of all channels again, since the input just cleared may also serve
            // another window.
            for (const SerialChannel& c : s.channels) VtrOf(c.input)->inputOfChannel = true;
            VtrOf(input)->inputReady = false;  // its value so far does not tell readiness
            VtrOf(output)->outputChannel = static_cast<int>(index);
            // Creates the window's queue if there is none. Input queued before the assignment is
            // kept, and the pending flag below has it looked at.
            s.channelIo[command.window];
            s.serialPending = true;
            break;
        }
        }
    }
    if (!any) {
        if (error) *error = "empty command";
        return false;
    }
    return true;
}

void Host::SetOutputSink(std::function<void(const std::string&)> sink) { S().outputSink = std::move(sink); }
const std::string& Host::OutputLog() const { return S().outputLog; }
const std::string& Host::DiagnosticLog() const { return S().diagnosticLog; }

bool Host::BreakRequested() const {
    const State& s = S();
    // A break comes from a command or from bit 0x80 of StopRequest, which SimWorker::Poll sets.
    // ClearBreak resets both and keeps the other seven bits.
    return s.breakRequested || (s.services.StopRequest & 0x80) != 0;
}

void Host::ClearBreak() {
    S().breakRequested = false;
    S().services.StopRequest &= 0x7F;
}

const std::vector<Host::SerialChannel>& Host::SerialChannels() const { return S().channels; }

void Host::QueueSerialInput(const std::string& window, std::string_view bytes) {
    State& s = S();
    // Input may be queued for a window that is not connected yet; it waits here for the
    // assignment.
    ChannelIo& io = s.channelIo[window];
    // The cast keeps characters above 0x7F in the range 0 to 255, where a signed char would give a
    // negative number.
    for (char c : bytes) io.input.push_back(static_cast<uint8_t>(c));
    s.serialPending = true;
    // Inside a watch the depth is not zero; the bytes then stay queued, and Advance feeds them
    // later.
    if (s.depth == 0) PumpSerialInput();
}

size_t Host::SerialInputPending(const std::string& window) const {
    auto it = S().channelIo.find(window);
    return it == S().channelIo.end() ? 0 : it->second.input.size();
}

void Host::SetSerialOutput(const std::string& window, std::function<void(uint32_t)> output) {
    S().channelIo[window].output = std::move(output);
}

std::string Host::TakeSerialOutput(const std::string& window) {
    auto it = S().channelIo.find(window);
    if (it == S().channelIo.end()) return {};
    std::string out;
    // The swap empties the buffer, so a second call returns just what came in since.
    out.swap(it->second.buffered);
    return out;
}

void Host::PumpSerialInput() {
    State& s = S();
    if (s.depth != 0) return;  // not inside a watch; the next step feeds it
    // Cleared before feeding, so a request raised during the writes below is kept for the next
    // round.
    s.serialPending = false;
    for (size_t i = 0; i < s.channels.size(); ++i) {
        // A copy, because the vector may be reallocated if code run by VtrWrite assigns another
        // channel.
        SerialChannel channel = s.channels[i];
        ChannelIo& io = s.channelIo[channel.window];
        VtrEntry* input = VtrOf(channel.input);
        // 0xFFFF in the input VTR means that it is free for a byte. With "AB" queued, 0x41 is
        // written first; 0x42 follows at once if the write leaves 0xFFFF behind, and otherwise
        // stays queued.
        while (input && !io.input.empty() && input->inputReady && input->raw == 0xFFFF) {
            uint8_t c = io.input.front();
            // Taken off the queue before the write, so that code run by VtrWrite does not find the
            // same byte again.
            io.input.pop_front();
            VtrWrite(channel.input, c);
        }
    }
}

// --- Requests and windows ----------------------------------------------------------------

uint64_t Host::UpdateWindowsRequests() const { return S().updateWindowsRequests; }
void Host::SetUpdateWindowsHook(std::function<void()> hook) { S().updateWindowsHook = std::move(hook); }
void Host::DeliverMessages() { ui::DeliverPostedMessages(); }

// --- Symbols -----------------------------------------------------------------------------

const SfrDefinition* Host::FindSymbol(const std::string& name) const {
    const SfrDefinition* found = nullptr;
    ForEachSymbol([&](const SfrDefinition* d) {
        // The match is exact, including case, and the first entry in the chain wins. Entries
        // without a name are passed over.
        if (d->Name && name == d->Name) {
            found = d;
            return false;
        }
        return true;
    });
    return found;
}

const SfrDefinition* Host::FindSymbolByValue(uint32_t sfr, int bit) const {
    const SfrDefinition* found = nullptr;
    sfr &= Space::AddressMask;
    ForEachSymbol([&](const SfrDefinition* d) {
        // A negative bit asks for the SFR itself, otherwise for a bit symbol: (0x90, -1) finds the
        // SFR at 0x90, (0x90, 3) its bit 3. Tags are removed on both sides before comparing.
        bool match = (d->Address & Space::AddressMask) == sfr &&
                     (bit < 0 ? d->Kind == SymbolKind::Sfr
                              : d->Kind == SymbolKind::Bit && d->BitNumber == bit);
        if (match) found = d;
        return !match;
    });
    return found;
}

std::vector<const SfrDefinition*> Host::Symbols() const {
    // The pointers lead into the module's own chain. Do not keep them across Start or Unload,
    // which both drop it.
    std::vector<const SfrDefinition*> all;
    ForEachSymbol([&](const SfrDefinition* d) {
        all.push_back(d);
        return true;
    });
    return all;
}

// --- Project texts -----------------------------------------------------------------------

bool Host::OpenProject(const std::string& path, std::string* error) { return S().project.Open(path, error); }
bool Host::SaveProject(std::string* error) { return S().project.Save(error); }

const char* Host::ProjectText(const std::string& key) const {
    const auto& texts = S().project.Texts();
    auto it = texts.find(key);
    // Null means that the key is absent, which differs from an empty text. The pointer leads into
    // the stored string, so it must not be kept once that text is set again.
    return it == texts.end() ? nullptr : it->second.c_str();
}

void Host::SetProjectText(const std::string& key, const std::string& text) { S().project.Set(key, text); }
bool Host::ProjectOpen() const { return S().project.IsOpen(); }
const std::string& Host::ProjectPath() const { return S().project.Path(); }

// --- Executor and threads ----------------------------------------------------------------

Cpu* Host::CpuCore() { return S().cpu; }
// The host does not take ownership; the CPU must stay alive for as long as it is attached.
void Host::AttachCpu(Cpu* cpu) { S().cpu = cpu; }

std::recursive_mutex& Host::SimulationMutex() { return S().simulationMutex; }
// Records the calling thread, so it must be called on the simulation thread itself, as
// SimWorker::Loop does.
void Host::SetSimulationThread() { S().services.SimulationThreadId = CurrentThreadId(); }

}  // namespace mavo::host
