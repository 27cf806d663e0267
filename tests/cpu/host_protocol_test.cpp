// The executor's side of the host protocol: watch dispatch with touched masks, timers,
// the interrupt handshake, halt, reset, stop conditions and the opcode/time tables.
#include <string>
#include <vector>

#include "tests/cpu/cpu_fixture.h"

namespace mavo::test {
namespace {

using host::StopReason;

// Runs short 8051 programs on the fixture's CPU and checks what the host side sees: callbacks,
// cycle counts, program counter and stop reasons. The host calls plain functions that carry no
// context, so each callback finds the host through Host::Get() and leaves its findings in
// namespace-level variables, which the test reads after the run. Those variables outlive a test:
// SetUp clears the recorded accesses and switches read answers off, and the tests set the other
// values they depend on themselves.
struct Seen {
    uint32_t flags;
    uint32_t pc;
    uint64_t cycle;
    uint16_t previous, current;
    std::vector<int> touchedBits;
};
std::vector<Seen> g_seen;
uint8_t g_readAnswer = 0;
bool g_answerReads = false;

// The call that takes this list passes no length; the {0, 0} entry ends it.
const SfrGroupEntry kP1Group[] = {{SfrAddress(0x90), 0xFF}, {0, 0}};

// Takes its snapshot while the access is in progress, since flags, program counter and touched
// bits describe the current access only. It looks at P1 whatever register is watched, so in the
// ACC test only the number of entries means something.
void RecordP1() {
    HostServices& s = host::Host::Get().Services();
    Seen seen{s.Flags, s.ProgramCounter, s.CycleCount, 0, 0, {}};
    s.ReadSFR(kP1Group, &seen.previous, &seen.current);
    for (int b = 0; b < 8; ++b)
        if (s.IsCurrentAccess(SfrAddress(0x90), 1u << b)) seen.touchedBits.push_back(b);
    g_seen.push_back(seen);
    // Replaces the value that the instruction reads, which is how a test lets pins differ from the
    // latch.
    if (g_answerReads) s.SetSFRReadValue(g_readAnswer);
}

WatchRecord MakeWatch(uint32_t target, uint8_t access, void (*cb)(), uint16_t size = 1) {
    WatchRecord w{};
    w.Callback = cb;
    w.Target = target;
    w.Access = access;
    w.Size = size;
    w.Mask = 0xFF;
    return w;
}

class HostProtocolTest : public CpuFixture {
protected:
    void SetUp() override {
        CpuFixture::SetUp();
        g_seen.clear();
        g_answerReads = false;
    }
};

TEST_F(HostProtocolTest, DirectSfrAccessesRunWatchesWithTheirTouchedBits) {
    static WatchRecord write = MakeWatch(SfrAddress(0x90), WatchAccess::Write, RecordP1);
    services().SetWatch(&write);
    host().PokeSfr(0x90, 0xF0);
    Exec(0x100, {0x75, 0x90, 0x55, 0xD2, 0x93}, 2);  // MOV P1,#55h; SETB P1.3
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].touchedBits.size(), 8u);
    EXPECT_EQ(g_seen[0].previous, 0xF0);
    EXPECT_EQ(g_seen[0].current, 0x55);
    EXPECT_TRUE(g_seen[0].flags & HostFlag::InstructionAccess);
    EXPECT_EQ(g_seen[0].pc, Space::Code | 0x100);
    EXPECT_EQ(g_seen[1].touchedBits, std::vector<int>{3});
    // 55h with bit 3 set is 5Dh, so the callback of a bit write already sees the whole new byte.
    EXPECT_EQ(g_seen[1].current, 0x5D);
    EXPECT_EQ(g_seen[1].pc, Space::Code | 0x103);
    EXPECT_EQ(g_seen[1].cycle, 2u);  // at the start of the second instruction
    // The flag holds only while an instruction's access is being dispatched.
    EXPECT_FALSE(services().Flags & HostFlag::InstructionAccess);
}

TEST_F(HostProtocolTest, ReadModifyWriteOfAPortReadsTheLatch) {
    static WatchRecord read = MakeWatch(SfrAddress(0x90), WatchAccess::Read, RecordP1);
    services().SetWatch(&read);
    g_answerReads = true;
    g_readAnswer = 0x0F;  // the pins
    // Latch and pins are complements, so a byte read shows which of the two it came from.
    host().PokeSfr(0x90, 0xF0);  // the latch
    Exec(0x100, {0xE5, 0x90});  // MOV A,P1: the pins
    EXPECT_EQ(host().PeekSfr(0xE0), 0x0F);
    Exec(0x110, {0x43, 0x90, 0x01, 0xB2, 0x97});  // ORL P1,#01h; CPL P1.7: the latch
    cpu->Step();
    // F0h OR 01h is F1h, and flipping bit 7 gives 71h. Starting from the pins, 0Fh would have
    // ended as 8Fh.
    EXPECT_EQ(host().PeekSfr(0x90), 0x71);
    Exec(0x120, {0xA2, 0x90});  // MOV C,P1.0 reads the pin
    EXPECT_TRUE(host().PeekSfr(0xD0) & 0x80);
}

TEST_F(HostProtocolTest, ImplicitRegistersNeedNoWatch) {
    static WatchRecord acc = MakeWatch(SfrAddress(0xE0), WatchAccess::ReadWrite, RecordP1);
    services().SetWatch(&acc);
    Exec(0x100, {0x04, 0x24, 0x01, 0xC0, 0xD0}, 3);  // INC A; ADD A,#1; PUSH PSW
    EXPECT_TRUE(g_seen.empty());
    Exec(0x110, {0xF5, 0xE0});  // MOV ACC,A is a direct access
    EXPECT_EQ(g_seen.size(), 1u);
}

uint64_t g_timerCycle = 0;
uint32_t g_timerPc = 0;
void TimerFired() {
    g_timerCycle = host::Host::Get().Services().CycleCount;
    g_timerPc = host::Host::Get().Services().ProgramCounter;
}

TEST_F(HostProtocolTest, TimersRunAfterTheInstructionThatReachesThem) {
    g_timerCycle = 0;
    services().CreateTimer(5, 0, TimerFired);
    // NOP; NOP; NOP; SJMP +0 (2 cycles: 3..5); NOP
    Exec(0x100, {0x00, 0x00, 0x00, 0x80, 0x00, 0x00}, 4);
    EXPECT_EQ(g_timerCycle, 5u);
    // The program counter has already moved on: the SJMP at 103h is complete and 105h is the next
    // instruction.
    EXPECT_EQ(g_timerPc, Space::Code | 0x105);
}

TEST_F(HostProtocolTest, JumpToSelfSkipsToTheNextTimerAndEndsWithNone) {
    g_timerCycle = 0;
    services().CreateTimer(1000001, 0, TimerFired);
    Code(0x100, {0x80, 0xFE});  // SJMP $
    cpu->SetPc(0x100);
    EXPECT_EQ(cpu->Run(UINT64_MAX), StopReason::JumpToSelf);
    // The due cycle is odd while the two-cycle loop ends on even counts. The callback still sees
    // the exact due cycle, and the count then moves on to the end of the loop instruction.
    EXPECT_EQ(g_timerCycle, 1000001u);
    EXPECT_EQ(services().CycleCount, 1000002u);  // on an instruction boundary of the loop
    // The other jumps to self, and a cycle limit ahead of a timer.
    for (auto code : {std::vector<uint8_t>{0x02, 0x02, 0x00}, std::vector<uint8_t>{0x41, 0x00}}) {
        // Both encodings jump to 0200h: 02 02 00 is LJMP, and 41 00 is AJMP with page bits 010.
        for (size_t i = 0; i < code.size(); ++i) host().PokeMemory(Space::Code | (0x200 + i), code[i]);
        cpu->SetPc(0x200);
        EXPECT_EQ(cpu->Run(UINT64_MAX), StopReason::JumpToSelf);
        EXPECT_EQ(cpu->Pc(), 0x200);
    }
    // The timer lies beyond the cycle limit, so the skip has to end at the limit and not at the
    // timer.
    services().CreateTimer(5000000, 0, TimerFired);
    cpu->SetPc(0x100);
    EXPECT_EQ(cpu->Run(3000000), StopReason::CycleLimit);
    EXPECT_GE(services().CycleCount, 3000000u);
    EXPECT_LT(services().CycleCount, 3000002u);
}

// A minimal interrupt system: one source at 0Bh, level 1, with the gate protocol.
int g_pending = 0;
int g_checks = 0;
// While the gate is nonzero a call only moves it on, from FFh to 1 and then to 0, and returns with
// InterruptsChanged untouched, so a pending request is looked at in a later call. A request is
// taken only when no level is active.
void FakeSelect() {
    HostServices& s = host::Host::Get().Services();
    ++g_checks;
    if (s.InterruptGate) {
        s.InterruptGate = s.InterruptGate == 0xFF ? 1 : 0;
        return;
    }
    if (g_pending && s.ActiveInterruptLevels < 1) {
        g_pending = 0;
        s.VectorAddress = Space::Code | 0x0B;
        s.ActiveInterruptLevels |= 1;
        // Tells the executor to push the return address and enter the vector; the test expects it
        // back at 0 afterwards.
        s.InterruptTaken = 1;
    }
    s.InterruptsChanged = 0;
}

TEST_F(HostProtocolTest, InterruptHandshake) {
    services().InterruptCallback = FakeSelect;
    g_pending = 1;
    host().PokeSfr(0x81, 0x07);
    Code(0x0B, {0x04, 0x32});  // INC A; RETI
    Code(0x100, {0x00, 0x00, 0x00, 0x00});
    cpu->SetPc(0x100);
    services().InterruptsChanged = 1;
    cpu->Step();  // NOP at 100h, then the vector
    EXPECT_EQ(cpu->Pc(), 0x0B);
    EXPECT_EQ(host().PeekSfr(0x08), 0x01);  // return address low byte first
    EXPECT_EQ(host().PeekSfr(0x09), 0x01);
    EXPECT_EQ(services().CycleCount, 1u + 2u);  // the LCALL time
    EXPECT_EQ(services().InterruptTaken, 0);
    cpu->Step();  // INC A
    g_pending = 1;  // requested again inside the routine
    services().InterruptsChanged = 1;
    cpu->Step();  // RETI
    EXPECT_EQ(cpu->Pc(), 0x101);
    EXPECT_EQ(services().ActiveInterruptLevels, 0);
    EXPECT_EQ(host().PeekSfr(0x81), 0x07);
    cpu->Step();  // one instruction of the main program runs before the next vector
    EXPECT_EQ(cpu->Pc(), 0x0B);
    // The low byte 02h shows that the NOP at 101h ran between the RETI and the second vector. ACC
    // is still 1 because the second INC A has not run yet.
    EXPECT_EQ(host().PeekSfr(0x08), 0x02);
    EXPECT_EQ(host().PeekSfr(0xE0), 1);
}

TEST_F(HostProtocolTest, RetiEndsTheHighestLevelOnly) {
    // Bits 0 and 2 are active; RETI clears bit 2, the higher one, and leaves 01h.
    services().ActiveInterruptLevels = 0x05;
    host().PokeSfr(0x81, 0x09);
    Exec(0x100, {0x32});
    EXPECT_EQ(services().ActiveInterruptLevels, 0x01);
    EXPECT_EQ(services().InterruptGate, 0);  // no interrupt system: nothing to hold
}

void WakeUp() { host::Host::Get().Services().Sleeping = 0; }

TEST_F(HostProtocolTest, IdleSkipsToTheNextTimer) {
    Code(0x100, {0x00, 0x80, 0xFE});
    cpu->SetPc(0x100);
    services().Sleeping = 1;
    services().CreateTimer(777, 0, WakeUp);
    EXPECT_EQ(cpu->Run(UINT64_MAX), StopReason::JumpToSelf);
    EXPECT_EQ(cpu->Pc(), 0x101);
    // The sleep lasts until the timer at 777, then the NOP adds 1 and one pass of the SJMP adds 2.
    EXPECT_EQ(services().CycleCount, 777u + 1u + 2u);
    services().Sleeping = 1;
    EXPECT_EQ(cpu->Run(UINT64_MAX), StopReason::SleepForever);
    // The limit is an absolute cycle count, not a duration, and a sleeping CPU stops on it exactly
    // because no instruction can overshoot.
    EXPECT_EQ(cpu->Run(5000), StopReason::CycleLimit);
    EXPECT_EQ(services().CycleCount, 5000u);
}

int g_resets = 0;
void CountReset(int argument) {
    if (argument == 1) ++g_resets;
}
void RequestReset() { host::Host::Get().Services().Flags |= HostFlag::ResetRequest; }

TEST_F(HostProtocolTest, ResetRequestResetsTheCpuBeforeTheNextInstruction) {
    g_resets = 0;
    services().ResetCallback = CountReset;
    static WatchRecord write = MakeWatch(SfrAddress(0x90), WatchAccess::Write, RequestReset);
    services().SetWatch(&write);
    // SP and ACC get values other than their reset values, so the reset shows in both.
    host().PokeSfr(0x81, 0x30);
    host().PokeSfr(0xE0, 0x12);
    Exec(0x100, {0xF5, 0x90, 0x00});
    EXPECT_EQ(g_resets, 1);
    EXPECT_EQ(cpu->Pc(), 0x0000);
    EXPECT_EQ(host().PeekSfr(0x81), 0x07);
    EXPECT_EQ(host().PeekSfr(0xE0), 0x00);
    EXPECT_FALSE(services().Flags & HostFlag::ResetRequest);
    services().ResetCallback = nullptr;
}

void Break() {
    std::string error;
    host::Host::Get().ExecuteCommand("_break_ = 1", &error);
}
void StopSim() { host::Host::Get().Services().StopRequest |= 0x80; }

TEST_F(HostProtocolTest, BreakAndStopRequestEndARun) {
    for (void (*cb)() : {Break, StopSim}) {
        // Clears both stop conditions, so each round can end only through its own callback.
        host().ClearBreak();
        services().StopRequest = 0;
        static WatchRecord write;
        // Assigned and not initialised, because a static initialiser would run once and keep the
        // first callback for both rounds.
        write = MakeWatch(SfrAddress(0xA0), WatchAccess::Write, cb);
        services().SetWatch(&write);
        Code(0x100, {0x00, 0xF5, 0xA0, 0x00, 0x80, 0xFB});
        cpu->SetPc(0x100);
        EXPECT_EQ(cpu->Run(UINT64_MAX), StopReason::Break);
        // The writing instruction at 101h completes and the NOP at 103h does not run. Without a
        // stop the SJMP would return to 101h forever.
        EXPECT_EQ(cpu->Pc(), 0x103);
    }
}

TEST_F(HostProtocolTest, OpcodeHandlersAndTimesComeFromTheHostTables) {
    services().OpcodeHandlers[0x84] = services().OpcodeHandlers[0x00];  // DIV AB as NOP
    host().PokeSfr(0xE0, 9);
    host().PokeSfr(0xF0, 3);
    services().InstructionTimes[0x84] = 7;
    Exec(0x100, {0x84});
    EXPECT_EQ(host().PeekSfr(0xE0), 9);
    EXPECT_EQ(services().CycleCount, 7u);
    // Puts the DIV handler back, so 9 / 3 gives 3, but leaves the time table alone: the sum below
    // counts 7 cycles for this DIV too.
    cpu->InstallHandlers();
    Exec(0x100, {0x84});
    EXPECT_EQ(host().PeekSfr(0xE0), 3);
    services().InstructionTimes[0x84] = 4;
    // A negative value lengthens the next instruction: the NOP costs 1 + 10 cycles, and the
    // adjustment is used up.
    services().StateAdjust = -10;  // states added by an add-on
    Exec(0x100, {0x00});
    EXPECT_EQ(services().CycleCount, 7u + 7u + 1u + 10u);
    EXPECT_EQ(services().StateAdjust, 0);
}

TEST_F(HostProtocolTest, ZeroTimeUndefinedOpcodesDoNotHang) {
    services().InstructionTimes[0xA5] = 0;
    // With all 64K filled, the program counter wraps around without the cycle count moving, so no
    // cycle limit could end the run.
    for (uint32_t a = 0; a < 0x10000; ++a) host().PokeMemory(Space::Code | a, 0xA5);
    cpu->SetPc(0);
    EXPECT_EQ(cpu->Run(UINT64_MAX), StopReason::NoProgress);
    services().InstructionTimes[0xA5] = 1;
}

uint32_t g_lastAddress = 0;
uint8_t g_stored = 0;
uint8_t g_opcode = 0;
void XdataWritten() {
    HostServices& s = host::Host::Get().Services();
    g_lastAddress = *s.LastMemoryAddress;
    // Reading the memory back shows that the store is done before the callback runs. The mask
    // keeps the 16-bit address, and the space is added again.
    g_stored = host::Host::Get().PeekMemory(Space::Xdata | (g_lastAddress & 0xFFFF));
    uint8_t op = 0;
    s.ReadCode(s.ProgramCounter, &op);
    g_opcode = op;
}
int g_codeReads = 0;
void CodeRead() { ++g_codeReads; }

TEST_F(HostProtocolTest, MovxAndMovcReachMemoryWatches) {
    static WatchRecord xw = MakeWatch(Space::Xdata | 0x4000, WatchAccess::Write, XdataWritten, 16);
    static WatchRecord cr = MakeWatch(Space::Code | 0x0800, WatchAccess::Read, CodeRead, 16);
    services().SetWatch(&xw);
    services().SetWatch(&cr);
    host().PokeSfr(0xE0, 0x6B);
    Exec(0x100, {0x90, 0x40, 0x03, 0xF0}, 2);  // MOV DPTR,#4003h; MOVX @DPTR,A
    EXPECT_EQ(g_lastAddress & 0xFFFF, 0x4003u);
    EXPECT_EQ(g_stored, 0x6B);
    EXPECT_EQ(g_opcode, 0xF0);
    g_codeReads = 0;
    // With A at 0 the MOVC reads 0800h itself, the same address that the LJMP then fetches from.
    host().PokeSfr(0xE0, 0x00);
    Code(0x0800, {0x00, 0x00});
    Exec(0x110, {0x90, 0x08, 0x00, 0x93, 0x02, 0x08, 0x00}, 4);  // MOVC; LJMP 0800h; NOP
    EXPECT_EQ(g_codeReads, 1);  // the fetch at 0800h does not count
    EXPECT_EQ(cpu->Pc(), 0x0801);
}

}  // namespace
}  // namespace mavo::test
