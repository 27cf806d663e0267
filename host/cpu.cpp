/*
 * Executes 8051 instructions against memory, timers and interrupts that belong to a Host. Run
 * fetches an opcode, calls its handler through the services_ table and refreshes the parity flag.
 * It then either just adds the instruction's time or goes through AfterInstruction, which moves
 * host time and checks reset, interrupts and stop conditions. The handlers in Ops take no
 * arguments and share the registers, pc_ and flags of the Cpu that g points to, so the Cpu
 * constructed last is the one they work on. Anything that needs host care during an instruction
 * sets attention_, which forces the slower path.
 */
#include "host/cpu.h"

#include <algorithm>
#include <array>

#include "host/host.h"

namespace mavo::host {

namespace {

// The handlers take no arguments: they reach the executor through this pointer.
Cpu* g = nullptr;

// Direct addresses that also serve as indexes into the flat sfr_ array: sfr_[kAcc] is the
// accumulator itself. Code that indexes this way bypasses the read and write watches.
constexpr uint8_t kAcc = 0xE0;
constexpr uint8_t kB = 0xF0;
constexpr uint8_t kPsw = 0xD0;
constexpr uint8_t kSp = 0x81;
constexpr uint8_t kDpl = 0x82;
constexpr uint8_t kDph = 0x83;
constexpr uint8_t kP2 = 0xA0;

// Flag masks within PSW. Bits 0x18 of the same byte select the register bank (see Ops::Reg), and
// bit 0 is the parity flag that Run and Step recompute.
constexpr uint8_t kCy = 0x80;
constexpr uint8_t kAc = 0x40;
constexpr uint8_t kOv = 0x04;

// Entry v is 1 when v has an odd number of one bits: 0x07 gives 1, 0x03 gives 0. The value can
// thus be ORed straight into bit 0 of PSW.
constexpr std::array<uint8_t, 256> MakeParity() {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int bits = 0;
        for (int b = 0; b < 8; ++b) bits += (v >> b) & 1;
        t[v] = static_cast<uint8_t>(bits & 1);
    }
    return t;
}
constexpr std::array<uint8_t, 256> kParity = MakeParity();

uint8_t g_scratch = 0xFF;  // target of @Ri beyond the on-chip RAM of the device

}  // namespace

// The switch has no default, so a compiler can warn when a new StopReason lacks a text. The final
// return catches values outside the enumeration.
const char* StopReasonText(StopReason reason) {
    switch (reason) {
    case StopReason::None: return "running";
    case StopReason::CycleLimit: return "cycle limit reached";
    case StopReason::Break: return "stopped by break request";
    case StopReason::JumpToSelf: return "jump to itself with no interrupt able to fire";
    case StopReason::SleepForever: return "CPU halted with no timer pending";
    case StopReason::NoProgress: return "no progress: instructions without time ran through code memory";
    }
    return "unknown";
}

// --- Operand access ------------------------------------------------------------------------

inline uint8_t Cpu::ReadDirect(uint8_t address) {
    // Addresses below 0x80 are on-chip RAM and need no flag lookup. The host is called just for an
    // SFR with a read watch; others come straight from the array.
    if (address < 0x80 || !(sfrFlags_[address] & Host::SfrHasReadWatch)) return sfr_[address];
    attention_ = true;
    return host_.ReadSfr(address, 0xFF, Accessor::Program);
}

// Read half of a read-modify-write. On a port SFR the host is asked for the latch (last argument
// true), because writing back pin levels would alter output bits the instruction did not address.
inline uint8_t Cpu::ReadDirectRmw(uint8_t address) {
    if (address < 0x80 || !(sfrFlags_[address] & (Host::SfrHasReadWatch | Host::SfrIsPortLatch)))
        return sfr_[address];
    attention_ = true;
    return host_.ReadSfr(address, 0xFF, Accessor::Program, true);
}

// An unwatched write is a plain store. A watched one runs host code that may change timers or
// interrupts, so attention_ sends this instruction through AfterInstruction.
inline void Cpu::WriteDirect(uint8_t address, uint8_t value) {
    if (address < 0x80 || !(sfrFlags_[address] & Host::SfrHasWriteWatch)) {
        sfr_[address] = value;
        return;
    }
    attention_ = true;
    host_.WriteSfr(address, value, 0xFF, Accessor::Program);
}

// Bits below 0x80 lie in RAM bytes 0x20 to 0x2F, eight to a byte: bit 0x0B is mask 0x08 of byte
// 0x21. Higher bits belong to the SFR at bit & 0xF8: bit 0xD7 is mask 0x80 of 0xD0, the carry.
inline bool Cpu::ReadBit(uint8_t bit) {
    const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
    if (bit < 0x80) return (sfr_[0x20 + (bit >> 3)] & mask) != 0;
    const uint8_t address = bit & 0xF8;
    if (!(sfrFlags_[address] & Host::SfrHasReadWatch)) return (sfr_[address] & mask) != 0;
    attention_ = true;
    return (host_.ReadSfr(address, mask, Accessor::Program) & mask) != 0;
}

// Read of a bit's byte for a read-modify-write (a port SFR gives its latch).
inline bool Cpu::ReadBitRmw(uint8_t bit, uint8_t* byte) {
    // Besides returning the bit, this hands the whole byte to the caller, who must pass it on to
    // WriteBit so that the seven neighbouring bits are kept.
    const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
    const uint8_t address = bit & 0xF8;
    if (bit < 0x80) {
        *byte = sfr_[0x20 + (bit >> 3)];
    } else if (!(sfrFlags_[address] & (Host::SfrHasReadWatch | Host::SfrIsPortLatch))) {
        *byte = sfr_[address];
    } else {
        attention_ = true;
        *byte = host_.ReadSfr(address, mask, Accessor::Program, true);
    }
    return (*byte & mask) != 0;
}

// The byte argument is the value ReadBitRmw delivered for the same bit. The store covers the full
// byte; for a watched SFR the mask tells the host which bit was addressed.
inline void Cpu::WriteBit(uint8_t bit, uint8_t byte, bool value) {
    const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
    const uint8_t result = value ? (byte | mask) : (byte & ~mask);
    const uint8_t address = bit & 0xF8;
    if (bit < 0x80) {
        sfr_[0x20 + (bit >> 3)] = result;
        return;
    }
    if (!(sfrFlags_[address] & Host::SfrHasWriteWatch)) {
        sfr_[address] = result;
        return;
    }
    attention_ = true;
    host_.WriteSfr(address, result, mask, Accessor::Program);
}

// Indirect addressing shares the lower 128 bytes with direct addressing, but from 0x80 up it
// reaches iram_, not the SFRs. iram_ is indexed by the full address, so its first 128 bytes are
// not used here. Beyond iramSize_ the scratch byte is set to 0xFF on each call: reads give 0xFF
// and writes are lost.
inline uint8_t& Cpu::Indirect(uint8_t address) {
    if (address < 0x80) return sfr_[address];
    if (address < iramSize_) return iram_[address];
    g_scratch = 0xFF;
    return g_scratch;
}

// One watch anywhere in the space sends each read to the host. Without watches, an address past
// the end of the buffer reads as 0xFF.
uint8_t Cpu::ReadXdata(uint16_t address) {
    if (host_.SpaceHasReadWatches(Space::Xdata >> 24)) {
        attention_ = true;
        return host_.ReadMemory(Space::Xdata | address, Accessor::Program);
    }
    return address < xdataSize_ ? xdata_[address] : 0xFF;
}

void Cpu::WriteXdata(uint16_t address, uint8_t value) {
    if (host_.SpaceHasWriteWatches(Space::Xdata >> 24)) {
        attention_ = true;
        host_.WriteMemory(Space::Xdata | address, value, Accessor::Program);
        return;
    }
    // A write past the end of the buffer is dropped, but the byte is still reported to
    // SetMovxWriteByte.
    if (address < xdataSize_) xdata_[address] = value;
    host_.SetMovxWriteByte(value);
}

uint8_t Cpu::ReadCodeByte(uint16_t address) {
    if (host_.SpaceHasReadWatches(Space::Code >> 24)) {
        attention_ = true;
        return host_.ReadMemory(Space::Code | address, Accessor::Program);
    }
    return code_[address & codeMask_];
}

// High address byte of MOVX @Ri. The host VTR PPAGE names its source: 0 (on-chip XRAM
// visible) gives page 0, a tagged SFR address gives that SFR's latch, anything else (and a
// host without PPAGE) the SFR in MovxPageSfr, P2 when that is 0, as on the 8051.
uint16_t Cpu::MovxPage() const {
    // Without PPAGE the source stays 0xFFFFFFFF. It fails both tests below, since masking it with
    // 0xFFFF80 does not give 0x80, and so reaches the fallback. The cast through int64_t lets a
    // negative number wrap to a large uint32_t.
    uint32_t source = 0xFFFFFFFFu;
    if (ppage_) source = static_cast<uint32_t>(static_cast<int64_t>(host_.ReadVtrNumber(ppage_)));
    if (source == 0) return 0;
    if ((source & Space::TagMask) == Space::Sfr && (source & 0xFFFF80u) == 0x80u)
        return static_cast<uint16_t>(sfr_[source & 0xFF] << 8);
    const uint32_t page = services_.MovxPageSfr;
    // A MovxPageSfr outside 0x80 to 0xFF cannot be an SFR address and falls back to P2 as 0 does.
    // With 0x12 in the chosen SFR the page is 0x1200.
    const uint8_t sfr = (page >= 0x80 && page <= 0xFF) ? static_cast<uint8_t>(page) : kP2;
    return static_cast<uint16_t>(sfr_[sfr] << 8);
}

// The stack grows upward: SP is incremented first, then the byte is stored. It goes through
// Indirect, so a stack above 0x7F lives in iram_. SP wraps from 0xFF to 0x00.
inline void Cpu::Push(uint8_t value) {
    const uint8_t sp = static_cast<uint8_t>(sfr_[kSp] + 1);
    sfr_[kSp] = sp;
    Indirect(sp) = value;
}

inline uint8_t Cpu::Pop() {
    const uint8_t sp = sfr_[kSp];
    const uint8_t value = Indirect(sp);
    sfr_[kSp] = static_cast<uint8_t>(sp - 1);
    return value;
}

// --- The instruction set ---------------------------------------------------------------------

struct Ops {
    // Fetches the next operand byte and advances pc_. Handlers must therefore call it once per
    // operand byte, in code order, and before they use pc_ as the address of the next instruction.
    static uint8_t Imm() { return g->code_[g->pc_++ & g->codeMask_]; }
    static uint8_t& Acc() { return g->sfr_[kAcc]; }
    static uint8_t& Psw() { return g->sfr_[kPsw]; }
    // Registers are RAM bytes in the bank chosen by PSW: with PSW bits 0x10 set, R3 is address
    // 0x13. The result is a reference, so writes land in RAM directly.
    static uint8_t& Reg(int n) { return g->sfr_[(g->sfr_[kPsw] & 0x18) | n]; }
    static bool Cy() { return (g->sfr_[kPsw] & kCy) != 0; }
    static void SetCy(bool c) { Psw() = static_cast<uint8_t>((Psw() & ~kCy) | (c ? kCy : 0)); }
    static uint16_t Dptr() { return static_cast<uint16_t>(g->sfr_[kDph] << 8 | g->sfr_[kDpl]); }
    // Used by AJMP, LJMP and SJMP. A target equal to the instruction's own address marks an idle
    // loop; attention_ makes sure AfterInstruction sees selfJump_ and can skip the repeats.
    static void Jump(uint16_t target) {
        g->pc_ = target;
        if (target == g->opPc_) {
            g->selfJump_ = true;
            g->attention_ = true;
        }
    }
    // Conditional jumps use this and do not raise selfJump_. DJNZ to itself, for example, changes
    // its counter on each pass, so its repeats cannot be skipped.
    static void Rel(int8_t offset) { g->pc_ = static_cast<uint16_t>(g->pc_ + offset); }

    // Operand sources of the A-register groups.
    struct Immediate { static uint8_t Get() { return Imm(); } };
    struct Direct { static uint8_t Get() { return g->ReadDirect(Imm()); } };
    template <int I> struct AtR { static uint8_t Get() { return g->Indirect(Reg(I)); } };
    template <int N> struct Rn { static uint8_t Get() { return Reg(N); } };

    // Byte targets of INC, DEC, DJNZ, CJNE, MOV, XCH.
    struct DirectTarget {
        // The initializer consumes the address byte from the code, once per object. Read and Write
        // then use the same address, however often they are called.
        uint8_t address = Imm();
        uint8_t Read() { return g->ReadDirect(address); }
        uint8_t ReadRmw() { return g->ReadDirectRmw(address); }
        void Write(uint8_t v) { g->WriteDirect(address, v); }
    };
    template <int I> struct AtRTarget {
        // Keeps a pointer to the byte found at construction. Even if the handler's write changes
        // Ri or the bank, it still goes to the original location.
        uint8_t* p = &g->Indirect(Reg(I));
        uint8_t Read() { return *p; }
        uint8_t ReadRmw() { return *p; }
        void Write(uint8_t v) { *p = v; }
    };
    template <int N> struct RnTarget {
        uint8_t* p = &Reg(N);
        uint8_t Read() { return *p; }
        uint8_t ReadRmw() { return *p; }
        void Write(uint8_t v) { *p = v; }
    };
    struct AccTarget {
        uint8_t Read() { return Acc(); }
        uint8_t ReadRmw() { return Acc(); }
        void Write(uint8_t v) { Acc() = v; }
    };

    // Carry-outs of bits 3, 6 and 7 give AC, an inner carry and CY. OV is set when the carries of
    // bits 6 and 7 differ, which is signed overflow. For 0x7F + 0x01, r is 0x80, c6 is true and cy
    // false, so OV and AC are set and CY is clear.
    static void Add(uint8_t v, unsigned carry) {
        const unsigned a = Acc();
        const unsigned r = a + v + carry;
        const bool cy = r > 0xFF;
        const bool ac = (a & 0x0F) + (v & 0x0F) + carry > 0x0F;
        const bool c6 = (a & 0x7F) + (v & 0x7F) + carry > 0x7F;
        Psw() = static_cast<uint8_t>((Psw() & ~(kCy | kAc | kOv)) | (cy ? kCy : 0) | (ac ? kAc : 0) |
                                     (c6 != cy ? kOv : 0));
        Acc() = static_cast<uint8_t>(r);
    }
    // Works in signed int so that a borrow shows as a negative result. For 0x80 - 0x01 without
    // carry, r is 0x7F, cy is false, and the borrows into bits 3 and 6 set AC and OV.
    static void Subb(uint8_t v) {
        const int a = Acc();
        const int carry = Cy() ? 1 : 0;
        const int r = a - v - carry;
        const bool cy = r < 0;
        const bool ac = (a & 0x0F) - (v & 0x0F) - carry < 0;
        const bool b6 = (a & 0x7F) - (v & 0x7F) - carry < 0;
        Psw() = static_cast<uint8_t>((Psw() & ~(kCy | kAc | kOv)) | (cy ? kCy : 0) | (ac ? kAc : 0) |
                                     (b6 != cy ? kOv : 0));
        Acc() = static_cast<uint8_t>(r);
    }

    template <class S> static void AddA() { Add(S::Get(), 0); }
    // The operand is read into a local first. C++ does not fix the order in which call arguments
    // are evaluated, and S::Get may run host code that touches the flags.
    template <class S> static void AddcA() { const uint8_t v = S::Get(); Add(v, Cy() ? 1 : 0); }
    template <class S> static void SubbA() { Subb(S::Get()); }
    template <class S> static void OrlA() { const uint8_t v = S::Get(); Acc() |= v; }
    template <class S> static void AnlA() { const uint8_t v = S::Get(); Acc() &= v; }
    template <class S> static void XrlA() { const uint8_t v = S::Get(); Acc() ^= v; }
    template <class S> static void MovA() { Acc() = S::Get(); }

    // Logic to a direct byte: read-modify-write (a port gives its latch).
    static void OrlDirA() { DirectTarget t; t.Write(t.ReadRmw() | Acc()); }
    static void AnlDirA() { DirectTarget t; t.Write(t.ReadRmw() & Acc()); }
    static void XrlDirA() { DirectTarget t; t.Write(t.ReadRmw() ^ Acc()); }
    // In code the address byte precedes the immediate. t takes the first at construction, so the
    // order of these statements matters.
    static void OrlDirImm() { DirectTarget t; const uint8_t v = Imm(); t.Write(t.ReadRmw() | v); }
    static void AnlDirImm() { DirectTarget t; const uint8_t v = Imm(); t.Write(t.ReadRmw() & v); }
    static void XrlDirImm() { DirectTarget t; const uint8_t v = Imm(); t.Write(t.ReadRmw() ^ v); }

    template <class T> static void Inc() { T t; t.Write(static_cast<uint8_t>(t.ReadRmw() + 1)); }
    template <class T> static void Dec() { T t; t.Write(static_cast<uint8_t>(t.ReadRmw() - 1)); }

    // The counter is written back before the offset is fetched, whether or not the jump is taken.
    // A counter of 0 wraps to 0xFF and counts as nonzero, so a loop entered with 0 makes 256
    // passes.
    template <class T> static void Djnz() {
        T t;
        const uint8_t v = static_cast<uint8_t>(t.ReadRmw() - 1);
        t.Write(v);
        const int8_t rel = static_cast<int8_t>(Imm());
        if (v != 0) Rel(rel);
    }
    // Carry is the unsigned comparison, target below immediate, and neither operand changes. Both
    // trailing bytes are fetched before the jump decision, so pc_ is at the next instruction
    // either way.
    template <class T> static void CjneImm() {
        T t;
        const uint8_t v = Imm();
        const int8_t rel = static_cast<int8_t>(Imm());
        const uint8_t d = t.Read();
        SetCy(d < v);
        if (d != v) Rel(rel);
    }
    static void CjneADir() {
        const uint8_t v = g->ReadDirect(Imm());
        const int8_t rel = static_cast<int8_t>(Imm());
        SetCy(Acc() < v);
        if (Acc() != v) Rel(rel);
    }

    // MOV to a byte.
    template <class T> static void MovImm() { T t; t.Write(Imm()); }
    template <class T> static void MovFromA() { T t; t.Write(Acc()); }
    template <class T> static void MovFromDir() {
        T t;
        t.Write(g->ReadDirect(Imm()));
    }
    // The source address comes first in the code and the destination second, the reverse of the
    // assembler notation. Swapping the two Imm calls would swap source and destination.
    static void MovDirDir() {
        const uint8_t v = g->ReadDirect(Imm());
        g->WriteDirect(Imm(), v);
    }
    template <int I> static void MovDirAtR() {
        const uint8_t address = Imm();
        g->WriteDirect(address, g->Indirect(Reg(I)));
    }
    template <int N> static void MovDirRn() {
        const uint8_t address = Imm();
        g->WriteDirect(address, Reg(N));
    }
    template <class T> static void Xch() {
        T t;
        const uint8_t v = t.Read();
        t.Write(Acc());
        Acc() = v;
    }
    // Exchanges the low nibbles only: A = 0x36 and memory 0x75 become 0x35 and 0x76. The old A is
    // saved because the second line still needs its low nibble.
    template <int I> static void Xchd() {
        uint8_t& m = g->Indirect(Reg(I));
        const uint8_t a = Acc();
        Acc() = static_cast<uint8_t>((a & 0xF0) | (m & 0x0F));
        m = static_cast<uint8_t>((m & 0xF0) | (a & 0x0F));
    }

    // Accumulator operations.
    static void Nop() {}
    static void Undefined() {
        // A5h: one byte, no effect. With no time it could loop through code forever.
        if (g->services_.InstructionTimes[0xA5] != 0) return;
        // Counts executions at an unchanged cycle count. A streak longer than 0x10000 exceeds one
        // full pass through the 64K of code, so time is taken to be stuck; any progress in cycles
        // restarts the count.
        if (g->services_.CycleCount != g->zeroTimeCycle_) {
            g->zeroTimeCycle_ = g->services_.CycleCount;
            g->zeroTimeStreak_ = 0;
        }
        if (++g->zeroTimeStreak_ > 0x10000) {
            g->stop_ = StopReason::NoProgress;
            g->attention_ = true;
        }
    }
    static void Rr() { const uint8_t a = Acc(); Acc() = static_cast<uint8_t>(a >> 1 | a << 7); }
    static void Rl() { const uint8_t a = Acc(); Acc() = static_cast<uint8_t>(a << 1 | a >> 7); }
    // The old carry must enter bit 7 before SetCy replaces it with the bit shifted out. A = 0x02
    // with carry set gives 0x81 and a clear carry. Rlc mirrors this at the other end.
    static void Rrc() {
        const uint8_t a = Acc();
        Acc() = static_cast<uint8_t>(a >> 1 | (Cy() ? 0x80 : 0));
        SetCy(a & 1);
    }
    static void Rlc() {
        const uint8_t a = Acc();
        Acc() = static_cast<uint8_t>(a << 1 | (Cy() ? 1 : 0));
        SetCy(a & 0x80);
    }
    static void IncA() { ++Acc(); }
    static void DecA() { --Acc(); }
    static void ClrA() { Acc() = 0; }
    static void CplA() { Acc() = static_cast<uint8_t>(~Acc()); }
    static void SwapA() { const uint8_t a = Acc(); Acc() = static_cast<uint8_t>(a << 4 | a >> 4); }
    // The low byte of the product goes to A, the high byte to B. 0x50 * 0xA0 = 0x3200 gives A =
    // 0x00 and B = 0x32 and sets OV because the product exceeds 0xFF; carry is cleared in any
    // case.
    static void Mul() {
        const unsigned r = unsigned(Acc()) * g->sfr_[kB];
        Acc() = static_cast<uint8_t>(r);
        g->sfr_[kB] = static_cast<uint8_t>(r >> 8);
        Psw() = static_cast<uint8_t>((Psw() & ~(kCy | kOv)) | (r > 0xFF ? kOv : 0));
    }
    static void Div() {
        const uint8_t b = g->sfr_[kB];
        if (b == 0) {  // quotient undefined: A and B are left, OV set
            Psw() = static_cast<uint8_t>((Psw() & ~kCy) | kOv);
            return;
        }
        const uint8_t a = Acc();
        Acc() = static_cast<uint8_t>(a / b);
        g->sfr_[kB] = static_cast<uint8_t>(a % b);
        Psw() = static_cast<uint8_t>(Psw() & ~(kCy | kOv));
    }
    // Decimal correction after an addition. a stays wider than a byte so that a carry out of the
    // first step is seen by the second: 0x9A becomes 0xA0, then 0x100, leaving A = 0x00 with carry
    // set. 0x7D becomes 0x83 and stops there. Carry can be set here but not cleared.
    static void Da() {
        unsigned a = Acc();
        if ((Psw() & kAc) || (a & 0x0F) > 9) a += 0x06;
        if (Cy() || (a & 0xF0) > 0x90 || a > 0xFF) a += 0x60;
        Acc() = static_cast<uint8_t>(a);
        if (a > 0xFF) SetCy(true);
    }

    // Carry and bit operations.
    static void ClrC() { SetCy(false); }
    static void SetbC() { SetCy(true); }
    static void CplC() { SetCy(!Cy()); }
    // The bit is read into a local first. Written as Cy() && ReadBit(Imm()), a clear carry would
    // skip the fetch and leave pc_ on the operand byte. The same holds for the three handlers
    // below.
    static void AnlCBit() { const bool b = g->ReadBit(Imm()); SetCy(Cy() && b); }
    static void AnlCNotBit() { const bool b = g->ReadBit(Imm()); SetCy(Cy() && !b); }
    static void OrlCBit() { const bool b = g->ReadBit(Imm()); SetCy(Cy() || b); }
    static void OrlCNotBit() { const bool b = g->ReadBit(Imm()); SetCy(Cy() || !b); }
    static void MovCBit() { SetCy(g->ReadBit(Imm())); }
    // The old bit does not matter here, but the read is needed for the rest of the byte that
    // WriteBit stores back.
    static void MovBitC() {
        const uint8_t bit = Imm();
        uint8_t byte;
        g->ReadBitRmw(bit, &byte);
        g->WriteBit(bit, byte, Cy());
    }
    static void ClrBit() {
        const uint8_t bit = Imm();
        uint8_t byte;
        g->ReadBitRmw(bit, &byte);
        g->WriteBit(bit, byte, false);
    }
    static void SetbBit() {
        const uint8_t bit = Imm();
        uint8_t byte;
        g->ReadBitRmw(bit, &byte);
        g->WriteBit(bit, byte, true);
    }
    static void CplBit() {
        const uint8_t bit = Imm();
        uint8_t byte;
        const bool v = g->ReadBitRmw(bit, &byte);
        g->WriteBit(bit, byte, !v);
    }

    // Jumps and calls.
    static void Ajmp() {
        const uint8_t op = g->code_[g->opPc_ & g->codeMask_];
        const uint8_t low = Imm();
        Jump(static_cast<uint16_t>((g->pc_ & 0xF800) | (op & 0xE0) << 3 | low));
    }
    static void Acall() {
        const uint8_t op = g->code_[g->opPc_ & g->codeMask_];
        const uint8_t low = Imm();
        // The return address goes on the stack low byte first, so Ret must pop the high byte
        // first. pc_ is set without Jump, because a call to itself still changes the stack and is
        // no idle loop.
        g->Push(static_cast<uint8_t>(g->pc_));
        g->Push(static_cast<uint8_t>(g->pc_ >> 8));
        g->pc_ = static_cast<uint16_t>((g->pc_ & 0xF800) | (op & 0xE0) << 3 | low);
    }
    static void Ljmp() {
        const uint8_t high = Imm();
        const uint8_t low = Imm();
        Jump(static_cast<uint16_t>(high << 8 | low));
    }
    static void Lcall() {
        const uint8_t high = Imm();
        const uint8_t low = Imm();
        g->Push(static_cast<uint8_t>(g->pc_));
        g->Push(static_cast<uint8_t>(g->pc_ >> 8));
        g->pc_ = static_cast<uint16_t>(high << 8 | low);
    }
    static void Ret() {
        const uint8_t high = g->Pop();
        const uint8_t low = g->Pop();
        g->pc_ = static_cast<uint16_t>(high << 8 | low);
    }
    static void Reti() {
        // The return address is popped before Cpu::Reti runs, so the interrupt callback is called
        // with pc_ already back in the interrupted code.
        Ret();
        g->Reti();
    }
    static void Sjmp() {
        const int8_t rel = static_cast<int8_t>(Imm());
        Jump(static_cast<uint16_t>(g->pc_ + rel));
    }
    static void JmpADptr() { g->pc_ = static_cast<uint16_t>(Dptr() + Acc()); }
    static void Jc() { const int8_t r = static_cast<int8_t>(Imm()); if (Cy()) Rel(r); }
    static void Jnc() { const int8_t r = static_cast<int8_t>(Imm()); if (!Cy()) Rel(r); }
    static void Jz() { const int8_t r = static_cast<int8_t>(Imm()); if (Acc() == 0) Rel(r); }
    static void Jnz() { const int8_t r = static_cast<int8_t>(Imm()); if (Acc() != 0) Rel(r); }
    static void Jb() {
        const bool b = g->ReadBit(Imm());
        const int8_t r = static_cast<int8_t>(Imm());
        if (b) Rel(r);
    }
    static void Jnb() {
        const bool b = g->ReadBit(Imm());
        const int8_t r = static_cast<int8_t>(Imm());
        if (!b) Rel(r);
    }
    // Both operand bytes are consumed before the test, so a clear bit falls through to the right
    // instruction. The write back happens only when the bit was set.
    static void Jbc() {
        const uint8_t bit = Imm();
        const int8_t r = static_cast<int8_t>(Imm());
        uint8_t byte;
        if (g->ReadBitRmw(bit, &byte)) {
            g->WriteBit(bit, byte, false);
            Rel(r);
        }
    }

    // Data pointer, stack, code and external memory.
    static void MovDptr() {
        g->sfr_[kDph] = Imm();
        g->sfr_[kDpl] = Imm();
    }
    static void IncDptr() {
        const uint16_t d = static_cast<uint16_t>(Dptr() + 1);
        g->sfr_[kDpl] = static_cast<uint8_t>(d);
        g->sfr_[kDph] = static_cast<uint8_t>(d >> 8);
    }
    // SP is raised before the direct byte is read, so PUSH SP stores the incremented value. With
    // SP = 0x07, address 0x08 receives 0x08.
    static void Push() {
        const uint8_t address = Imm();
        const uint8_t sp = static_cast<uint8_t>(g->sfr_[kSp] + 1);
        g->sfr_[kSp] = sp;
        const uint8_t v = g->ReadDirect(address);
        g->Indirect(sp) = v;
    }
    static void Pop() {
        const uint8_t address = Imm();
        const uint8_t sp = g->sfr_[kSp];
        const uint8_t v = g->Indirect(sp);
        // SP is lowered before the destination is written. For POP SP the popped value therefore
        // wins over the decrement.
        g->sfr_[kSp] = static_cast<uint8_t>(sp - 1);
        g->WriteDirect(address, v);
    }
    // pc_ is already past this one-byte instruction, so A counts from the address of the next one.
    // The sum wraps at 64K.
    static void MovcPc() { Acc() = g->ReadCodeByte(static_cast<uint16_t>(g->pc_ + Acc())); }
    static void MovcDptr() { Acc() = g->ReadCodeByte(static_cast<uint16_t>(Dptr() + Acc())); }
    static void MovxADptr() { Acc() = g->ReadXdata(Dptr()); }
    static void MovxDptrA() { g->WriteXdata(Dptr(), Acc()); }
    template <int I> static void MovxAAtR() {
        Acc() = g->ReadXdata(static_cast<uint16_t>(g->MovxPage() | Reg(I)));
    }
    template <int I> static void MovxAtRA() {
        g->WriteXdata(static_cast<uint16_t>(g->MovxPage() | Reg(I)), Acc());
    }

    static std::array<OpcodeHandler, 256> Table();
};

// Builds the opcode map row by row. The low nibbles 6 to F of most rows repeat one operation over
// @R0, @R1 and R0 to R7, which the macros below fill in.
std::array<OpcodeHandler, 256> Ops::Table() {
    std::array<OpcodeHandler, 256> t{};
    using I = Immediate;
    using D = Direct;
    // Sources 6,7 (@R0, @R1) and 8..F (R0..R7) of a row.
#define MAVO_ROW_SOURCES(base, OP)                                          \
    t[(base) + 0x6] = &OP<AtR<0>>;                                          \
    t[(base) + 0x7] = &OP<AtR<1>>;                                          \
    t[(base) + 0x8] = &OP<Rn<0>>;                                           \
    t[(base) + 0x9] = &OP<Rn<1>>;                                           \
    t[(base) + 0xA] = &OP<Rn<2>>;                                           \
    t[(base) + 0xB] = &OP<Rn<3>>;                                           \
    t[(base) + 0xC] = &OP<Rn<4>>;                                           \
    t[(base) + 0xD] = &OP<Rn<5>>;                                           \
    t[(base) + 0xE] = &OP<Rn<6>>;                                           \
    t[(base) + 0xF] = &OP<Rn<7>>
#define MAVO_ROW_TARGETS(base, OP)                                          \
    t[(base) + 0x6] = &OP<AtRTarget<0>>;                                    \
    t[(base) + 0x7] = &OP<AtRTarget<1>>;                                    \
    t[(base) + 0x8] = &OP<RnTarget<0>>;                                     \
    t[(base) + 0x9] = &OP<RnTarget<1>>;                                     \
    t[(base) + 0xA] = &OP<RnTarget<2>>;                                     \
    t[(base) + 0xB] = &OP<RnTarget<3>>;                                     \
    t[(base) + 0xC] = &OP<RnTarget<4>>;                                     \
    t[(base) + 0xD] = &OP<RnTarget<5>>;                                     \
    t[(base) + 0xE] = &OP<RnTarget<6>>;                                     \
    t[(base) + 0xF] = &OP<RnTarget<7>>
// Pastes AtR and Rn onto the name, for operations written as separate templates over the register
// number, here MovDirAtR and MovDirRn.
#define MAVO_ROW_INDEXED(base, OP)                                          \
    t[(base) + 0x6] = &OP##AtR<0>;                                          \
    t[(base) + 0x7] = &OP##AtR<1>;                                          \
    t[(base) + 0x8] = &OP##Rn<0>;                                           \
    t[(base) + 0x9] = &OP##Rn<1>;                                           \
    t[(base) + 0xA] = &OP##Rn<2>;                                           \
    t[(base) + 0xB] = &OP##Rn<3>;                                           \
    t[(base) + 0xC] = &OP##Rn<4>;                                           \
    t[(base) + 0xD] = &OP##Rn<5>;                                           \
    t[(base) + 0xE] = &OP##Rn<6>;                                           \
    t[(base) + 0xF] = &OP##Rn<7>

    // AJMP and ACALL take up eight opcodes each, since the top three opcode bits are address bits:
    // 0x01, 0x21 up to 0xE1, and 0x11, 0x31 up to 0xF1.
    for (int row = 0; row < 8; ++row) {
        t[row * 0x20 + 0x01] = &Ajmp;
        t[row * 0x20 + 0x11] = &Acall;
    }

    t[0x00] = &Nop;
    t[0x02] = &Ljmp;
    t[0x03] = &Rr;
    t[0x04] = &IncA;
    t[0x05] = &Inc<DirectTarget>;
    MAVO_ROW_TARGETS(0x00, Inc);

    t[0x10] = &Jbc;
    t[0x12] = &Lcall;
    t[0x13] = &Rrc;
    t[0x14] = &DecA;
    t[0x15] = &Dec<DirectTarget>;
    MAVO_ROW_TARGETS(0x10, Dec);

    t[0x20] = &Jb;
    t[0x22] = &Ret;
    t[0x23] = &Rl;
    t[0x24] = &AddA<I>;
    t[0x25] = &AddA<D>;
    MAVO_ROW_SOURCES(0x20, AddA);

    t[0x30] = &Jnb;
    t[0x32] = &Reti;
    t[0x33] = &Rlc;
    t[0x34] = &AddcA<I>;
    t[0x35] = &AddcA<D>;
    MAVO_ROW_SOURCES(0x30, AddcA);

    t[0x40] = &Jc;
    t[0x42] = &OrlDirA;
    t[0x43] = &OrlDirImm;
    t[0x44] = &OrlA<I>;
    t[0x45] = &OrlA<D>;
    MAVO_ROW_SOURCES(0x40, OrlA);

    t[0x50] = &Jnc;
    t[0x52] = &AnlDirA;
    t[0x53] = &AnlDirImm;
    t[0x54] = &AnlA<I>;
    t[0x55] = &AnlA<D>;
    MAVO_ROW_SOURCES(0x50, AnlA);

    t[0x60] = &Jz;
    t[0x62] = &XrlDirA;
    t[0x63] = &XrlDirImm;
    t[0x64] = &XrlA<I>;
    t[0x65] = &XrlA<D>;
    MAVO_ROW_SOURCES(0x60, XrlA);

    t[0x70] = &Jnz;
    t[0x72] = &OrlCBit;
    t[0x73] = &JmpADptr;
    t[0x74] = &MovA<I>;
    t[0x75] = &MovImm<DirectTarget>;
    MAVO_ROW_TARGETS(0x70, MovImm);

    t[0x80] = &Sjmp;
    t[0x82] = &AnlCBit;
    t[0x83] = &MovcPc;
    t[0x84] = &Div;
    t[0x85] = &MovDirDir;
    MAVO_ROW_INDEXED(0x80, MovDir);

    t[0x90] = &MovDptr;
    t[0x92] = &MovBitC;
    t[0x93] = &MovcDptr;
    t[0x94] = &SubbA<I>;
    t[0x95] = &SubbA<D>;
    MAVO_ROW_SOURCES(0x90, SubbA);

    t[0xA0] = &OrlCNotBit;
    t[0xA2] = &MovCBit;
    t[0xA3] = &IncDptr;
    t[0xA4] = &Mul;
    t[0xA5] = &Undefined;
    MAVO_ROW_TARGETS(0xA0, MovFromDir);

    t[0xB0] = &AnlCNotBit;
    t[0xB2] = &CplBit;
    t[0xB3] = &CplC;
    t[0xB4] = &CjneImm<AccTarget>;
    t[0xB5] = &CjneADir;
    MAVO_ROW_TARGETS(0xB0, CjneImm);

    t[0xC0] = &Push;
    t[0xC2] = &ClrBit;
    t[0xC3] = &ClrC;
    t[0xC4] = &SwapA;
    t[0xC5] = &Xch<DirectTarget>;
    MAVO_ROW_TARGETS(0xC0, Xch);

    t[0xD0] = &Pop;
    t[0xD2] = &SetbBit;
    t[0xD3] = &SetbC;
    t[0xD4] = &Da;
    t[0xD5] = &Djnz<DirectTarget>;
    MAVO_ROW_TARGETS(0xD0, Djnz);
    // These two must follow the row macro, which has just put Djnz into 0xD6 and 0xD7. The opcodes
    // are XCHD, not DJNZ @Ri.
    t[0xD6] = &Xchd<0>;
    t[0xD7] = &Xchd<1>;

    t[0xE0] = &MovxADptr;
    t[0xE2] = &MovxAAtR<0>;
    t[0xE3] = &MovxAAtR<1>;
    t[0xE4] = &ClrA;
    t[0xE5] = &MovA<D>;
    MAVO_ROW_SOURCES(0xE0, MovA);

    t[0xF0] = &MovxDptrA;
    t[0xF2] = &MovxAtRA<0>;
    t[0xF3] = &MovxAtRA<1>;
    t[0xF4] = &CplA;
    t[0xF5] = &MovFromA<DirectTarget>;
    MAVO_ROW_TARGETS(0xF0, MovFromA);

#undef MAVO_ROW_SOURCES
#undef MAVO_ROW_TARGETS
#undef MAVO_ROW_INDEXED
    return t;
}

namespace {
const std::array<OpcodeHandler, 256>& StandardTable() {
    // Built on the first call, so it is ready even if a Cpu is constructed during static
    // initialization elsewhere.
    static const std::array<OpcodeHandler, 256> table = Ops::Table();
    return table;
}
}  // namespace

// Looks in the built-in table, not in services_.OpcodeHandlers, so the answer stays the same after
// a slot there has been replaced.
OpcodeHandler Cpu::StandardHandler(uint8_t opcode) { return StandardTable()[opcode]; }

// --- Life cycle ------------------------------------------------------------------------------

Cpu::Cpu(Host& host) : host_(host), services_(host.Services()) {
    g = this;
    // Tables already set in the services are kept; otherwise the host's are used. InstallHandlers
    // writes through OpcodeHandlers, so this has to come first.
    if (!services_.OpcodeHandlers) services_.OpcodeHandlers = host_.OpcodeHandlerTable();
    if (!services_.InstructionTimes) services_.InstructionTimes = host_.InstructionTimeTable();
    InstallHandlers();
    // Must precede ResetRegisters, which writes through the sfr_ pointer fetched here.
    RefreshMemory();
    host_.AttachCpu(this);
    host_.SetCpuResetHook([this] { ResetRegisters(); });
    ResetRegisters();
}

Cpu::~Cpu() {
    // The hook captured this, so it has to be removed before the object goes away.
    host_.SetCpuResetHook(nullptr);
    host_.AttachCpu(nullptr);
    if (g == this) g = nullptr;
}

void Cpu::InstallHandlers() {
    const auto& table = StandardTable();
    std::copy(table.begin(), table.end(), services_.OpcodeHandlers);
}

// The raw pointers fetched here are kept for the executor's direct accesses. If the host replaces
// a buffer or creates PPAGE later, this has to run again before the Cpu sees it.
void Cpu::RefreshMemory() {
    sfr_ = host_.SfrFlat();
    sfrFlags_ = host_.SfrFlags();
    uint32_t size = 0;
    iram_ = host_.SpaceData(Space::IndirectRam >> 24, &size);
    // Indirect addresses are one byte wide, so more than 256 bytes could not be reached. A missing
    // buffer counts as size 0.
    iramSize_ = iram_ ? std::min<uint32_t>(size, 256) : 0;
    code_ = host_.SpaceData(Space::Code >> 24, &size);
    // Code memory is brought to the full 64K, so that any 16-bit pc_ can be fetched without a
    // bounds check. The pointer is read again because resizing may move the buffer.
    if (!code_ || size < 0x10000) {
        host_.SetSpaceSize(Space::Code >> 24, 0x10000);
        code_ = host_.SpaceData(Space::Code >> 24, &size);
    }
    codeMask_ = 0xFFFF;
    xdata_ = host_.SpaceData(Space::Xdata >> 24, &size);
    xdataSize_ = xdata_ ? size : 0;
    ppage_ = host_.FindVtr("PPAGE");
}

// Covers the core registers and the interrupt state; other SFRs are left alone. With SP at 0x07
// the first push lands at 0x08.
void Cpu::ResetRegisters() {
    pc_ = 0;
    opPc_ = 0;
    sfr_[kSp] = 0x07;
    sfr_[kAcc] = 0;
    sfr_[kB] = 0;
    sfr_[kPsw] = 0;
    sfr_[kDpl] = 0;
    sfr_[kDph] = 0;
    services_.ActiveInterruptLevels = 0;
    services_.InterruptTaken = 0;
    services_.InterruptGate = 0;
    selfJump_ = false;
}

// Changes both the local counter and the tagged copy in the services. They have to agree, because
// CheckReset loads pc_ from the copy.
void Cpu::SetPc(uint16_t pc) {
    pc_ = pc;
    services_.ProgramCounter = Space::Code | pc;
}

uint8_t Cpu::A() const { return sfr_[kAcc]; }
uint8_t Cpu::B() const { return sfr_[kB]; }
uint8_t Cpu::Psw() const { return sfr_[kPsw]; }
uint8_t Cpu::Sp() const { return sfr_[kSp]; }
uint16_t Cpu::Dptr() const { return static_cast<uint16_t>(sfr_[kDph] << 8 | sfr_[kDpl]); }
// n is reduced to 0 to 7, so an out-of-range number cannot reach into the next bank.
uint8_t Cpu::R(int n) const { return sfr_[(sfr_[kPsw] & 0x18) | (n & 7)]; }
uint8_t Cpu::Iram(uint8_t address) const {
    if (address < 0x80) return sfr_[address];
    return address < iramSize_ ? iram_[address] : 0xFF;
}
void Cpu::SetIram(uint8_t address, uint8_t value) {
    if (address < 0x80)
        sfr_[address] = value;
    else if (address < iramSize_)
        iram_[address] = value;
}

// --- Execution -------------------------------------------------------------------------------

// End of an interrupt service routine: the highest level in service ends and the interrupt
// system hears of it at once (it closes the gate so one more instruction runs).
void Cpu::Reti() {
    uint8_t levels = services_.ActiveInterruptLevels;
    // Finds the highest set bit: levels 0x05 end level bit 0x04 and leave 0x01. The guard is
    // needed because with no bit set the search loop would not end.
    if (levels) {
        uint8_t top = 0x80;
        while (!(levels & top)) top >>= 1;
        services_.ActiveInterruptLevels = static_cast<uint8_t>(levels & ~top);
    }
    // A nonzero gate or change flag also keeps Run off its short path, so CheckInterrupts looks
    // again after this instruction unless the callback has cleared both.
    services_.InterruptGate = 0xFF;
    services_.InterruptsChanged = 1;
    attention_ = true;
    if (services_.InterruptCallback) services_.InterruptCallback();
}

void Cpu::CheckReset() {
    constexpr uint32_t kResetFlags = HostFlag::ResetRequest | HostFlag::TriggerReset;
    // This runs for each instruction on the long path, so a cheap flag test comes before the host
    // call. The host still decides whether a reset really takes place.
    if (!(services_.Flags & kResetFlags)) return;
    if (!host_.CheckResetRequest()) return;
    // Reset callbacks may have moved the start (boot vectors).
    pc_ = static_cast<uint16_t>(services_.ProgramCounter);
    services_.ProgramCounter = Space::Code | pc_;
    attention_ = true;
}

void Cpu::CheckInterrupts() {
    if (!services_.InterruptsChanged && !services_.InterruptGate) return;
    if (!services_.InterruptCallback) {  // no interrupt system: nothing can be taken
        // Both fields must be cleared here. With no callback nothing else in this path would do
        // it, and Run would take the long path for each instruction.
        services_.InterruptsChanged = 0;
        services_.InterruptGate = 0;
        return;
    }
    // The callback sees the address of the next instruction, which is also the one saved if the
    // interrupt is taken.
    services_.ProgramCounter = Space::Code | pc_;
    services_.InterruptCallback();
    if (services_.InterruptTaken != 1) return;
    // The answer is consumed at once; left at 1 it would be taken for a new interrupt the next
    // time around. The pushes below use the same byte order as LCALL, so RETI can return.
    services_.InterruptTaken = 0;
    Push(static_cast<uint8_t>(pc_));
    Push(static_cast<uint8_t>(pc_ >> 8));
    pc_ = static_cast<uint16_t>(services_.VectorAddress);
    services_.ProgramCounter = Space::Code | pc_;
    // The hardware LCALL to the vector takes its time; timers due meanwhile run.
    host_.Advance(services_.InstructionTimes[0x12]);
    // Timers that ran during the entry time may have requested a reset, which then overrides the
    // vector address.
    CheckReset();
}

// The horizon is the first cycle that needs attention: the next timer or the end of the run.
// Instructions that finish before it need no call to the host's clock.
void Cpu::UpdateHorizon(uint64_t untilCycle) {
    horizon_ = std::min(host_.NextTimerDue(), untilCycle);
}

// A jump to itself changes nothing: skip the repeats up to the next due timer; with no timer
// and no interrupt pending nothing can ever change, so the run ends.
void Cpu::JumpToSelfWait(uint64_t untilCycle, uint32_t time) {
    // Skipping is valid only while the CPU really sits at the same jump. An interrupt or reset may
    // have moved pc_, and a pending interrupt change could still do so.
    if (pc_ != opPc_ || services_.Sleeping || services_.InterruptsChanged || services_.InterruptGate ||
        stop_ != StopReason::None)
        return;
    // UINT64_MAX stands for no timer pending.
    const uint64_t next = host_.NextTimerDue();
    if (next == UINT64_MAX) {
        stop_ = StopReason::JumpToSelf;
        return;
    }
    // Repeats that take no time could not reach the timer, and time is a divisor below.
    if (time == 0) {
        stop_ = StopReason::NoProgress;
        return;
    }
    const uint64_t now = services_.CycleCount;
    const uint64_t target = std::min(next, untilCycle);
    // Skips whole repeats but stays short of the target, so that the next real jump reaches or
    // crosses it and the timer runs normally. With now = 100, time = 2 and target = 111 the count
    // becomes 110, and the next jump ends at 112.
    if (target > now + time) services_.CycleCount = now + (target - now - 1) / time * time;
}

void Cpu::AfterInstruction(uint32_t time) {
    // Cleared before the host calls, not after, so that a request raised during them still holds
    // for the next instruction.
    attention_ = false;
    // A value of -3 adds three cycles to this instruction and is then used up. Positive values are
    // left untouched.
    if (services_.StateAdjust < 0) {  // states added by an add-on library
        time += static_cast<uint32_t>(-static_cast<int64_t>(services_.StateAdjust));
        services_.StateAdjust = 0;
    }
    services_.ProgramCounter = Space::Code | pc_;
    host_.Advance(time);
    // Reset comes before interrupts, so that an interrupt taken now pushes the address valid after
    // the reset.
    CheckReset();
    CheckInterrupts();
    if (selfJump_) {
        selfJump_ = false;
        JumpToSelfWait(untilCycle_, time);
    }
    // A break request replaces a stop reason found earlier. The cycle limit is reported only when
    // there is no other reason.
    if (host_.BreakRequested() || (services_.StopRequest & 0x80))
        stop_ = StopReason::Break;
    else if (stop_ == StopReason::None && services_.CycleCount >= untilCycle_)
        stop_ = StopReason::CycleLimit;
    // Timers may have run or been moved, so the old horizon no longer holds.
    UpdateHorizon(untilCycle_);
}

// The CPU is halted: no instruction runs, time moves on to the next due timer.
void Cpu::Sleep(uint64_t untilCycle) {
    // Time jumps in one step to the nearer of timer and limit: at cycle 500 with a timer due at
    // 800 and a limit of 600 it advances by 100. With neither, nothing could end the sleep and the
    // run stops. The caller tests Sleeping again afterwards.
    const uint64_t now = services_.CycleCount;
    const uint64_t target = std::min(host_.NextTimerDue(), untilCycle);
    if (target == UINT64_MAX) {
        stop_ = StopReason::SleepForever;
        return;
    }
    services_.ProgramCounter = Space::Code | pc_;
    host_.Advance(target > now ? target - now : 0);
    CheckReset();
    CheckInterrupts();
    if (host_.BreakRequested() || (services_.StopRequest & 0x80))
        stop_ = StopReason::Break;
    else if (stop_ == StopReason::None && services_.CycleCount >= untilCycle)
        stop_ = StopReason::CycleLimit;
    UpdateHorizon(untilCycle);
}

// Executes one instruction, or one time jump if the CPU sleeps, without a cycle limit. It goes
// through AfterInstruction unconditionally, so interrupts are looked at after the instruction, not
// before it.
void Cpu::Step() {
    untilCycle_ = UINT64_MAX;
    stop_ = StopReason::None;
    CheckReset();
    if (services_.Sleeping) {
        Sleep(UINT64_MAX);
        return;
    }
    opPc_ = pc_;
    services_.ProgramCounter = Space::Code | pc_;
    const uint8_t op = code_[pc_ & codeMask_];
    pc_ = static_cast<uint16_t>(pc_ + 1);
    services_.OpcodeHandlers[op]();
    // Parity follows the accumulator, so no handler has to maintain it, and a value the program
    // wrote to bit 0 of PSW is replaced. A = 0x07 sets the bit.
    sfr_[kPsw] = static_cast<uint8_t>((sfr_[kPsw] & 0xFE) | kParity[sfr_[kAcc]]);
    AfterInstruction(services_.InstructionTimes[op]);
}

StopReason Cpu::Run(uint64_t untilCycle) {
    untilCycle_ = untilCycle;
    stop_ = StopReason::None;
    CheckReset();
    // An interrupt that became pending between runs is taken before the first instruction.
    CheckInterrupts();
    // A break or a limit already reached returns before any instruction runs.
    if (host_.BreakRequested() || (services_.StopRequest & 0x80)) return StopReason::Break;
    if (services_.CycleCount >= untilCycle) return StopReason::CycleLimit;
    UpdateHorizon(untilCycle);

    HostServices& s = services_;
    // A local copy of the pointer: if sfr_ were changed by a RefreshMemory during the loop, the
    // parity update below would still use the old buffer.
    uint8_t* const sfr = sfr_;
    while (stop_ == StopReason::None) {
        if (s.Sleeping) {
            Sleep(untilCycle);
            continue;
        }
        opPc_ = pc_;
        s.ProgramCounter = Space::Code | pc_;
        const uint8_t op = code_[pc_ & codeMask_];
        pc_ = static_cast<uint16_t>(pc_ + 1);
        // The call goes through the services table, so a handler installed there in place of the
        // built-in one takes effect at once.
        s.OpcodeHandlers[op]();
        sfr[kPsw] = static_cast<uint8_t>((sfr[kPsw] & 0xFE) | kParity[sfr[kAcc]]);
        const uint32_t time = s.InstructionTimes[op];
        const uint64_t next = s.CycleCount + time;
        // Short path: nothing is due, so adding the time is enough. The comparison is strict
        // because a timer due exactly at the end must run. With the horizon at 1000 and the count
        // at 997, a two-cycle instruction ends at 999 and stays here; the next one ends at 1001
        // and does not.
        if (next < horizon_ && !attention_ && !(s.InterruptsChanged | s.InterruptGate)) {
            s.CycleCount = next;
            continue;
        }
        // CycleCount has not been changed yet on this path; AfterInstruction passes the time to
        // the host, which advances it.
        AfterInstruction(time);
    }
    return stop_;
}

}  // namespace mavo::host
