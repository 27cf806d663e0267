// Inner state of the stand-in host (one per process). Only host/*.cpp include this.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/host_interface.h"
#include "host/host.h"
#include "host/project_store.h"
#include "host/timer_queue.h"

namespace mavo::host {

struct WatchList {
    std::vector<WatchRecord*> reads;
    std::vector<WatchRecord*> writes;
};

// An SFR outside 00h..FFh (paged and extended numbers).
struct ExtendedSfr {
    uint8_t value = 0;
    bool port = false;
    WatchList* watches = nullptr;
};

struct MemoryRegion {
    uint32_t start = 0;
    std::vector<uint8_t> data;
};

struct MemoryWatch {
    WatchRecord* record;
    uint32_t start;
    uint32_t end;  // exclusive
};

struct MemorySpace {
    std::vector<MemoryRegion> regions;  // regions[0] starts at 0 for the standard spaces
    std::vector<MemoryWatch> reads;
    std::vector<MemoryWatch> writes;
};

struct VtrEntry {
    std::string name;
    uint16_t type = 0;
    uint8_t size = 0;
    uint64_t raw = 0;
    std::vector<WatchRecord*> reads;
    std::vector<WatchRecord*> writes;
    int outputChannel = -1;  // index into State::channels when this is a channel's output
    bool inputOfChannel = false;
    bool inputReady = false;  // the module wrote 0xFFFF since connection, reset or last feed
    bool readDispatch = false;  // its read watches are running
};

struct ChannelIo {
    std::deque<uint8_t> input;
    std::function<void(uint32_t)> output;
    std::string buffered;
};

// One access in progress.
enum class AccessKind : uint8_t { Sfr, Memory, Vtr };
struct Access {
    AccessKind kind;
    bool write;
    uint8_t touched;
    uint8_t previous;
    bool hasReadValue;
    uint32_t address;  // tagged SFR or memory address; VTR index for a VTR access
    uint32_t readValue;
};

constexpr int MaxAccessDepth = 64;
constexpr size_t SfrAttributeCount = 0x400;
constexpr size_t DeviceStateBlockSize = 512;

struct State {
    bool started = false;  // a start was made since the module was loaded
    void Init();

    HostServices services{};
    HostStartRecord start{};
    std::string lastError;

    // Module library.
    void* library = nullptr;
    EnumQx351Fn enumQx351 = nullptr;
    DllQx3CapFn dllQx3Cap = nullptr;
    uint32_t xtal = 12000000;
    std::string basePath;
    std::vector<std::string> extraLibraries;
    std::vector<char*> extraLibraryPointers;

    // Fixed tables.
    std::array<OpcodeHandler, 256> opcodeHandlers{};
    std::array<uint32_t, 256> instructionTimes{};
    std::array<uint16_t, SfrAttributeCount> sfrAttributes{};
    std::array<uint8_t, DeviceStateBlockSize> deviceState{};
    uint32_t lastMemoryAddress = 0;
    uint8_t movxWriteByte = 0;
    HostLock lock{};
    std::recursive_mutex simulationMutex;

    // SFRs.
    std::array<uint8_t, 256> sfr{};
    std::array<uint8_t, 256> sfrFlags{};
    std::array<WatchList*, 256> sfrWatches{};
    std::unordered_map<uint32_t, ExtendedSfr> extendedSfrs;
    std::vector<std::unique_ptr<WatchList>> watchLists;

    // Accesses in progress.
    std::array<Access, MaxAccessDepth> accesses{};
    int depth = 0;
    bool depthReported = false;

    // Memory spaces by tag.
    std::array<std::unique_ptr<MemorySpace>, 256> spaces;

    // VTRs: handle = index + 1.
    std::vector<std::unique_ptr<VtrEntry>> vtrs;
    std::unordered_map<std::string, uint32_t> vtrByName;
    std::function<void(VtrHandle, uint64_t)> vtrObserver;
    VtrHandle clockVtr = nullptr;

    // Time.
    TimerQueue timers;
    bool timerLoopReported = false;

    // Output, commands, serial channels.
    std::function<void(const std::string&)> outputSink;
    std::string outputLog;
    std::string diagnosticLog;
    bool breakRequested = false;
    std::vector<Host::SerialChannel> channels;
    std::unordered_map<std::string, ChannelIo> channelIo;
    bool serialPending = false;

    // Requests and project texts.
    uint64_t updateWindowsRequests = 0;
    std::function<void()> updateWindowsHook;
    ProjectStore project;

    // Executor.
    Cpu* cpu = nullptr;
    std::function<void()> cpuResetHook;

    // Host storage handed out by AllocateMemory.
    std::vector<std::unique_ptr<uint8_t[]>> allocations;
};

State& S();

// Inner operations shared by the Host methods and the service functions.
void Output(const std::string& text);
void Diagnostic(const std::string& text);
uint8_t SfrRead(uint32_t sfr, uint8_t touched, bool readModifyWrite);
void SfrWrite(uint32_t sfr, uint8_t value, uint8_t touched);
uint8_t SfrPrevious(uint32_t sfr);
bool MemoryRead(uint32_t tagged, uint8_t* value);
bool MemoryWrite(uint32_t tagged, uint8_t value);
uint8_t* MemoryLocate(uint32_t tagged);
MemorySpace& SpaceFor(uint8_t tag);
void DeclareRegion(uint8_t tag, uint32_t start, uint32_t size);
VtrEntry* VtrOf(VtrHandle handle);
void VtrWrite(VtrHandle handle, uint64_t raw);
uint64_t VtrRead(VtrHandle handle);
VtrHandle VtrDefine(const char* name, uint16_t type);
void SetWatchRecord(WatchRecord* watch);
void InitServiceTable(HostServices& services);

// Sets HostFlag::InstructionAccess or HostFlag::DebuggerAccess for the scope and restores
// both bits afterwards (other flags the module ors in meanwhile stay).
class AccessorScope {
public:
    explicit AccessorScope(Accessor who);
    ~AccessorScope();
    AccessorScope(const AccessorScope&) = delete;
    AccessorScope& operator=(const AccessorScope&) = delete;

private:
    uint32_t saved_;
};

}  // namespace mavo::host
