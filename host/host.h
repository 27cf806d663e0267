// The stand-in host: loads libmavo.so, serves HostServices and runs the simulated chip.
//
// The service table's functions carry no context, so there is one Host per process
// (Host::Get()). Its semantics are what the module relies on of a real debugger host:
// - SFR accesses carry a touched-bit mask; a watch runs when its target is the accessed
//   address and its mask meets the touched bits, in the order the watches were set.
//   Accesses nest (a module's write inside a watch runs that SFR's watches); during a
//   watch ReadSFR gives the value before and after the access in progress, and
//   IsCurrentAccess / SetSFRReadValue refer to it. Outside any access ReadSFR gives
//   previous = current and IsCurrentAccess answers 0.
// - A read-modify-write instruction on a port SFR (P0..P7 latch addresses) reads the
//   latch: the port's read watches do not answer it.
// - CycleCount counts machine cycles and never goes back. Advance() moves it and runs every
//   timer whose due cycle was reached, in due order, each seeing CycleCount at its due.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/host_interface.h"

namespace mavo::host {

class Cpu;

// Who performs an access.
enum class Accessor : uint8_t {
    Program,   // the executing instruction: HostFlag::InstructionAccess is set during it
    Debugger,  // a window, command, the CLI or a test: HostFlag::DebuggerAccess is set
};

class Host {
public:
    static Host& Get();

    // --- Module lifetime -------------------------------------------------------------
    // Loads the module library and looks up its entry points. False with a message on error.
    bool Load(const std::string& libraryPath, std::string* error);
    bool Loaded() const;
    int32_t Attach();                                 // EnumQx351 code 0
    int32_t Start(const std::string& parameterLine);  // code 2; on success resets the CPU once
    int32_t RestoreWindows();                         // code 3
    int32_t Stop();                                   // code 1
    int32_t Capability(int32_t code, void* argument);  // DllQx3Cap
    void Unload();

    HostServices& Services();
    HostStartRecord& StartRecord();
    // Last error of Load/Attach/Start (empty when none).
    const std::string& LastError() const;

    // Values Start() hands to the module. Defaults: 12 MHz, 64 KiB code, no base path,
    // no extra libraries.
    void SetXtal(uint32_t hz);
    void SetBasePath(const std::string& path);
    void SetExtraLibraries(const std::vector<std::string>& names);

    // CPU reset as the host performs it: PC := 0, then ResetCallback(1).
    void ResetCpu();
    // The executor's register reset, run by ResetCpu after PC := 0 (before ResetCallback).
    void SetCpuResetHook(std::function<void()> hook);
    // Performs a reset requested through HostFlag::ResetRequest or HostFlag::TriggerReset in
    // Flags: clears both flags and runs ResetCpu. True when a reset was performed.
    bool CheckResetRequest();

    // Fixed host tables (stable pointers for the life of the process).
    OpcodeHandler* OpcodeHandlerTable();  // 256 entries, filled by the executor
    uint32_t* InstructionTimeTable();     // 256 entries, standard 8051 machine cycles
    // Standard 8051 machine cycles per opcode (1, 2 or 4).
    static uint32_t StandardInstructionTime(uint8_t opcode);
    void RestoreStandardInstructionTimes();

    // --- SFRs ----------------------------------------------------------------------------
    // Program and debugger accesses with watch dispatch. `touched` is 0xFF for a byte
    // access or one bit for a bit instruction.
    uint8_t ReadSfr(uint32_t sfr, uint8_t touched, Accessor who, bool readModifyWrite = false);
    void WriteSfr(uint32_t sfr, uint8_t value, uint8_t touched, Accessor who);
    // Raw value without any watch (for the executor's implicit register use and tests).
    uint8_t PeekSfr(uint32_t sfr) const;
    void PokeSfr(uint32_t sfr, uint8_t value);
    // Flat storage of SFRs 00h..FFh (80h..FFh are the direct SFR space); stable pointer.
    uint8_t* SfrFlat();
    // Per address 00h..FFh: SfrHasReadWatch | SfrHasWriteWatch | SfrIsPortLatch; stable
    // pointer. An access to an address whose read/write bit is clear needs no dispatch.
    static constexpr uint8_t SfrHasReadWatch = 0x01;
    static constexpr uint8_t SfrHasWriteWatch = 0x02;
    static constexpr uint8_t SfrIsPortLatch = 0x04;
    const uint8_t* SfrFlags() const;
    // Port latches: a read-modify-write read gets the latch without read watches. Default
    // 80h, 90h, A0h, B0h, C0h plus every SFR the symbol chain names P0..P7 or PI2 (rescanned
    // after a start); tests may set more.
    void SetPortLatch(uint32_t sfr, bool isPort);
    bool IsPortLatch(uint32_t sfr) const;
    void RescanPortLatches();
    // Number of watches set on an SFR for the access kind (WatchAccess::Read / Write).
    size_t SfrWatchCount(uint32_t sfr, uint8_t access) const;

    // --- Memory --------------------------------------------------------------------------
    // Spaces by tag: code (0xFF), xdata (0x01), indirect on-chip RAM (0xF3), and the ones
    // the module declares. Program accesses run memory watches; PeekMemory does not.
    uint8_t ReadMemory(uint32_t tagged, Accessor who);
    void WriteMemory(uint32_t tagged, uint8_t value, Accessor who);
    uint8_t PeekMemory(uint32_t tagged) const;
    void PokeMemory(uint32_t tagged, uint8_t value);
    // Direct storage of a space (stable pointer) and its size; null when the space is unknown.
    uint8_t* SpaceData(uint8_t tag, uint32_t* size);
    void SetSpaceSize(uint8_t tag, uint32_t size);
    // True when any read (or write) watch covers an address of the space.
    bool SpaceHasReadWatches(uint8_t tag) const;
    bool SpaceHasWriteWatches(uint8_t tag) const;
    // True when the space holds the byte (declared or one of the standard spaces).
    bool MemoryExists(uint32_t tagged) const;
    // The byte a MOVX write stores, as GetRegisters reports it (byte 23 of its record).
    // A program write to xdata sets it; the executor or a test may set it directly.
    void SetMovxWriteByte(uint8_t value);

    // --- Time ----------------------------------------------------------------------------
    uint64_t Cycles() const;
    // Advances CycleCount by `cycles`, running every timer due on the way.
    void Advance(uint64_t cycles);
    // Due cycle of the earliest pending timer, or UINT64_MAX.
    uint64_t NextTimerDue() const;
    // Always equal to NextTimerDue(); lets the executor compare without a call.
    const uint64_t& NextTimerDueRef() const;
    size_t PendingTimerCount() const;

    // --- VTRs ----------------------------------------------------------------------------
    VtrHandle FindVtr(const std::string& name) const;
    uint16_t VtrTypeOf(VtrHandle handle) const;
    std::string VtrName(VtrHandle handle) const;
    // Value as a number (integers zero-extended, float/double as is).
    double ReadVtrNumber(VtrHandle handle) const;
    // Writes with the VTR's write watches run; `who` selects the access flags.
    void WriteVtrNumber(VtrHandle handle, double value, Accessor who = Accessor::Debugger);
    // Observer called after every VTR value change (tracing); empty to remove.
    void SetVtrObserver(std::function<void(VtrHandle, uint64_t cycle)> observer);
    // Raw value (type size bytes, little endian, zero-extended to 64 bits); no watches.
    uint64_t PeekVtrRaw(VtrHandle handle) const;
    // Every defined VTR, in definition order.
    std::vector<VtrHandle> AllVtrs() const;
    size_t VtrWatchCount(VtrHandle handle, uint8_t access) const;

    // --- Commands and output -------------------------------------------------------------
    // Host command lines: "ASSIGN WIN <SIN >SOUT", "_break_ = 1", "NAME = value".
    // Returns true when the line parsed; false with a message in *error.
    bool ExecuteCommand(const std::string& line, std::string* error);
    // Output text (PrintText and posted output messages).
    void SetOutputSink(std::function<void(const std::string&)> sink);
    const std::string& OutputLog() const;
    bool BreakRequested() const;  // "_break_ = 1" or StopRequest bit 7
    void ClearBreak();

    // Serial channels connected by "ASSIGN WIN": pairs of input/output VTR names.
    struct SerialChannel {
        std::string window;  // "WIN" or "WIN2"
        VtrHandle input = nullptr;
        VtrHandle output = nullptr;
    };
    const std::vector<SerialChannel>& SerialChannels() const;
    // Host side of a channel, by window name ("WIN", "WIN2"); may be set before the channel
    // is connected. Input bytes are written into the input VTR one at a time, each when the
    // receiver is ready: the module has written 0xFFFF into the input VTR since the channel
    // was connected, the CPU was reset or the last byte was fed (the value a VTR starts with,
    // or keeps over a reset, does not count: a UART reads 0xFFFF after load with REN clear,
    // and would drop a byte fed then). Every write of the output VTR is one sent character:
    // it goes to the output callback, or, without one, into a buffer.
    void QueueSerialInput(const std::string& window, std::string_view bytes);
    size_t SerialInputPending(const std::string& window) const;
    void SetSerialOutput(const std::string& window, std::function<void(uint32_t value)> output);
    std::string TakeSerialOutput(const std::string& window);  // the buffered characters
    // Feeds queued input into ready receivers (Advance does this between steps).
    void PumpSerialInput();

    // Messages of the host itself (bad commands, refused records): also go to stderr.
    const std::string& DiagnosticLog() const;

    // --- Requests and windows ------------------------------------------------------------
    // HostRequest::UpdateWindows count and hook (the GUI refreshes its own windows).
    uint64_t UpdateWindowsRequests() const;
    void SetUpdateWindowsHook(std::function<void()> hook);
    // Delivers posted output-text messages of the main window on the calling thread.
    void DeliverMessages();

    // --- Symbols -------------------------------------------------------------------------
    // Symbols of the chain at HostServices.SfrSymbols (the module's SfrDefinition records).
    const SfrDefinition* FindSymbol(const std::string& name) const;
    // An SFR symbol (kind 0x0200) or, with bit 0..7, the bit symbol of that SFR.
    const SfrDefinition* FindSymbolByValue(uint32_t sfr, int bit = -1) const;
    std::vector<const SfrDefinition*> Symbols() const;

    // --- Project texts -------------------------------------------------------------------
    // A project file keeps the texts stored under keys. Load refuses a file it cannot read
    // or parse (and then never overwrites it).
    bool OpenProject(const std::string& path, std::string* error);
    bool SaveProject(std::string* error);
    const char* ProjectText(const std::string& key) const;  // null when absent
    void SetProjectText(const std::string& key, const std::string& text);

    bool ProjectOpen() const;
    const std::string& ProjectPath() const;

    // --- Executor ------------------------------------------------------------------------
    Cpu* CpuCore();
    void AttachCpu(Cpu* cpu);

    // --- Threads -------------------------------------------------------------------------
    // The mutex behind HostServices.SimulationLock (recursive). The GUI holds it around every
    // call into the module from the UI thread; the simulation thread holds it while it runs.
    std::recursive_mutex& SimulationMutex();
    // Records the calling thread (its Linux thread id, gettid) as HostServices.SimulationThreadId;
    // by default the thread that first used the host.
    void SetSimulationThread();

private:
    Host();
};

}  // namespace mavo::host
