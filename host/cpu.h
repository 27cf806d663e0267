// The 8051 executor of the stand-in host.
//
// Registers live where the module sees them: R0-R7 and the rest of the lower on-chip RAM in
// the flat SFR store (00h..7Fh), the SFRs in its upper half (80h..FFh), the upper RAM in the
// indirect space (tag 0xF3). The executor dispatches every opcode through the 256-entry
// table HostServices.OpcodeHandlers, so a module that copies entries changes what runs.
//
// Per instruction: its accesses happen at the cycle count where it starts, with
// ProgramCounter at the instruction; then the count advances by InstructionTimes[opcode],
// due timers run, a requested reset is performed, and the interrupt handshake runs when
// InterruptsChanged or InterruptGate is set. Implicit register use (A, B, PSW, SP, DPTR,
// Rn, the stack) needs no watch; direct SFR addresses and MOVX/MOVC go through the host's
// watch dispatch with HostFlag.InstructionAccess set.
#pragma once

#include <cstdint>
#include <string>

#include "core/host_interface.h"

namespace mavo::host {

class Host;

// Why a run ended.
enum class StopReason : uint8_t {
    None,          // still running (internal)
    CycleLimit,    // the cycle limit of the run was reached
    Break,         // "_break_ = 1" or StopRequest bit 7
    JumpToSelf,    // a jump to itself with no timer pending and no interrupt able to fire
    SleepForever,  // idle or power down with no timer pending and no cycle limit
    NoProgress,    // instructions that take no time ran through all code memory
};

const char* StopReasonText(StopReason reason);

class Cpu {
public:
    // Installs the handlers in the host's opcode table and attaches to the host (one Cpu per
    // host; the handlers reach it through a static pointer).
    explicit Cpu(Host& host);
    ~Cpu();
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    // Restores the 256 standard handlers (undoes entries a module copied).
    void InstallHandlers();
    // The standard handler of an opcode.
    static OpcodeHandler StandardHandler(uint8_t opcode);

    // Register reset of the 8051: PC 0, SP 07h, A, B, PSW, DPTR 0; interrupt levels cleared.
    void ResetRegisters();

    // Executes one instruction with its time, timers, reset check and interrupt check (no
    // instruction runs while the CPU sleeps: time moves to the next due timer instead).
    void Step();
    // Runs until the cycle count reaches `untilCycle` (UINT64_MAX: no limit) or a stop.
    StopReason Run(uint64_t untilCycle);

    // Re-reads the host's storage pointers (after a space was resized or declared).
    void RefreshMemory();

    uint16_t Pc() const { return pc_; }
    void SetPc(uint16_t pc);
    uint8_t A() const;
    uint8_t B() const;
    uint8_t Psw() const;
    uint8_t Sp() const;
    uint16_t Dptr() const;
    uint8_t R(int n) const;
    // Indirect on-chip RAM (00h..FFh as @Ri sees it).
    uint8_t Iram(uint8_t address) const;
    void SetIram(uint8_t address, uint8_t value);

private:
    friend struct Ops;

    uint8_t ReadDirect(uint8_t address);
    uint8_t ReadDirectRmw(uint8_t address);
    void WriteDirect(uint8_t address, uint8_t value);
    bool ReadBit(uint8_t bit);
    bool ReadBitRmw(uint8_t bit, uint8_t* byte);
    void WriteBit(uint8_t bit, uint8_t byte, bool value);
    uint8_t& Indirect(uint8_t address);
    uint8_t ReadXdata(uint16_t address);
    void WriteXdata(uint16_t address, uint8_t value);
    uint8_t ReadCodeByte(uint16_t address);
    uint16_t MovxPage() const;
    void Push(uint8_t value);
    uint8_t Pop();
    void Reti();

    void AfterInstruction(uint32_t cycles);
    void Sleep(uint64_t untilCycle);
    void CheckReset();
    void CheckInterrupts();
    void JumpToSelfWait(uint64_t untilCycle, uint32_t time);
    void UpdateHorizon(uint64_t untilCycle);

    Host& host_;
    HostServices& services_;
    uint8_t* sfr_;       // flat 00h..FFh: lower RAM and the direct SFRs
    const uint8_t* sfrFlags_;  // per SFR: watches set, port latch
    uint8_t* iram_;      // indirect space (tag 0xF3), indexed by address
    uint32_t iramSize_;
    uint8_t* code_;
    uint32_t codeMask_;  // code size - 1 (power of two up to 64 KiB)
    uint8_t* xdata_;
    uint32_t xdataSize_;
    VtrHandle ppage_ = nullptr;

    uint16_t pc_ = 0;      // address of the next instruction
    uint16_t opPc_ = 0;    // address of the executing instruction
    bool attention_ = false;  // a watch ran or a stop condition came up: take the slow path
    bool selfJump_ = false;   // the last instruction jumped to itself
    StopReason stop_ = StopReason::None;
    uint64_t horizon_ = 0;    // next cycle at which the slow path must run
    uint64_t untilCycle_ = UINT64_MAX;
    uint64_t zeroTimeCycle_ = 0;
    uint32_t zeroTimeStreak_ = 0;
};

}  // namespace mavo::host
