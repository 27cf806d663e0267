/*
 * Turns compact per-class cycle counts into 256-entry tables indexed by opcode, then copies or
 * patches them into the host's table. Classify maps each opcode to an instruction class, and Build
 * looks that class up in one family's count list. At run time only the host's table is written;
 * the family tables stay constant. Loading a family table overwrites all 256 entries, so a MOVX
 * patch has to come after it.
 */
#include "core/instruction_times.h"

#include "core/module_state.h"

namespace mavo {

namespace {

// Instruction classes that share a cycle count on every core family here.
enum Kind : uint8_t {
    // The position of each name is its index into the three count lists below. A class inserted
    // here needs a value at the same position in each list. A list left one short still compiles,
    // and its last class silently reads 0.
    Nop, Acc, DecimalAdjust, Reg, Direct, Indirect, StoreIndirect, Immediate, ImmediateToReg,
    ImmediateToIndirect, DirectFromA, DirectImmediate, DirectDirect, DirectFromIndirect,
    IndirectFromDirect, DirectFromReg, RegFromDirect, CarryOp, BitOp, CarryLogic, MovCarryBit,
    MovBitCarry, AbsoluteJump, LongJump, LongCall, Return, RelativeBranch, BitBranch,
    IndexedJump, Movc, MovDptr, IncDptr, Multiply, Divide, CompareJump, DjnzReg, DjnzDirect,
    Stack, Movx, Undefined, KindCount
};

// Columns 1 and 6 to 15 are regular and are decided by row; the rest go through the switch. For
// example, 0x7A has row 7 and column 10, giving ImmediateToReg, while 0x25 matches no case and
// ends as Direct.
constexpr Kind Classify(unsigned op) {
    unsigned row = op >> 4, col = op & 15;
    if (col == 1) return AbsoluteJump;  // AJMP / ACALL
    if (col >= 8) {
        switch (row) {
        case 0x7: return ImmediateToReg;
        case 0x8: return DirectFromReg;
        case 0xA: return RegFromDirect;
        case 0xB: return CompareJump;
        case 0xD: return DjnzReg;
        default: return Reg;
        }
    }
    if (col >= 6) {
        switch (row) {
        case 0x7: return ImmediateToIndirect;
        case 0x8: return DirectFromIndirect;
        case 0xA: return IndirectFromDirect;
        case 0xB: return CompareJump;
        // MOV @Ri,A stands apart from the other indirect forms because the Lp counts differ: 1
        // against 2.
        case 0xF: return StoreIndirect;
        default: return Indirect;
        }
    }
    switch (op) {
    case 0x00: return Nop;
    case 0x10: case 0x20: case 0x30: return BitBranch;
    case 0x40: case 0x50: case 0x60: case 0x70: case 0x80: return RelativeBranch;
    case 0x90: return MovDptr;
    case 0xA0: case 0xB0: case 0x72: case 0x82: return CarryLogic;
    case 0xC0: case 0xD0: return Stack;
    case 0xE0: case 0xF0: case 0xE2: case 0xF2: case 0xE3: case 0xF3: return Movx;
    case 0x02: return LongJump;
    case 0x12: return LongCall;
    case 0x22: case 0x32: return Return;
    case 0x42: case 0x52: case 0x62: return DirectFromA;
    case 0x92: return MovBitCarry;
    case 0xA2: return MovCarryBit;
    case 0xB2: case 0xC2: case 0xD2: return BitOp;
    case 0x03: case 0x13: case 0x23: case 0x33: return Acc;
    case 0x43: case 0x53: case 0x63: case 0x75: return DirectImmediate;
    case 0x73: return IndexedJump;
    case 0x83: case 0x93: return Movc;
    case 0xA3: return IncDptr;
    case 0xB3: case 0xC3: case 0xD3: return CarryOp;
    // The column 4 accumulator forms must be caught here, or they would fall through to Immediate
    // and cost 2 instead of 1 in the Lp table.
    case 0x04: case 0x14: case 0xC4: case 0xE4: case 0xF4: return Acc;
    case 0x84: return Divide;
    case 0xA4: return Multiply;
    case 0xB4: case 0xB5: return CompareJump;
    case 0xD4: return DecimalAdjust;
    case 0x85: return DirectDirect;
    case 0xA5: return Undefined;
    case 0xD5: return DjnzDirect;
    default: break;
    }
    if (col == 4) return Immediate;  // ADD/ADDC/ORL/ANL/XRL/MOV/SUBB A,#data
    return Direct;                    // the remaining column 5 forms
}

using KindTimes = std::array<uint8_t, KindCount>;

// For opcode 0xA4 the class is Multiply, so the entry becomes 4 with StandardKinds, 2 with LpKinds
// and 9 with Aduc84xKinds.
constexpr InstructionTimeTable Build(const KindTimes& times) {
    InstructionTimeTable table{};
    for (unsigned op = 0; op < 256; ++op) table[op] = times[Classify(op)];
    return table;
}

// Cycle counts per class, in the order of Kind.
// Standard: the MCS-51 family data (one, two or four machine cycles).
constexpr KindTimes StandardKinds = {
    1, 1, 1, 1, 1, 1, 1, 1, 1,    // Nop .. ImmediateToReg
    1, 1, 2, 2, 2,                // ImmediateToIndirect .. DirectFromIndirect
    2, 2, 2, 1, 1, 2, 1,          // IndirectFromDirect .. MovCarryBit
    2, 2, 2, 2, 2, 2, 2,          // MovBitCarry .. BitBranch
    2, 2, 2, 2, 4, 4, 2, 2, 2,    // IndexedJump .. DjnzDirect
    2, 2, 1};                     // Stack, Movx, Undefined
// AT89LP2052/4052: the clock-cycle counts of the AT89LP single-cycle core data sheets.
constexpr KindTimes LpKinds = {
    1, 1, 1, 1, 2, 2, 1, 2, 2,
    2, 2, 3, 3, 2,
    2, 2, 2, 1, 2, 2, 2,
    2, 3, 4, 4, 4, 3, 4,
    2, 3, 3, 2, 2, 4, 4, 3, 4,
    2, 3, 0};
// ADuC841/842/843 and relatives: the core-clock cycle counts of the ADuC84x data sheets.
constexpr KindTimes Aduc84xKinds = {
    1, 1, 2, 1, 2, 2, 2, 2, 2,
    2, 2, 3, 3, 2,
    2, 2, 2, 1, 2, 2, 2,
    2, 3, 4, 4, 4, 3, 4,
    3, 4, 3, 3, 9, 9, 4, 3, 4,
    2, 4, 1};

}  // namespace

const InstructionTimeTable StandardInstructionTimes = Build(StandardKinds);
const InstructionTimeTable LpInstructionTimes = Build(LpKinds);
const InstructionTimeTable Aduc84xInstructionTimes = Build(Aduc84xKinds);

void LoadInstructionTimes(const InstructionTimeTable& table) {
    if (!Services || !Services->InstructionTimes) return;
    for (unsigned op = 0; op < 256; ++op) Services->InstructionTimes[op] = table[op];
}

// The value replaces the family count rather than adding to it, so callers pass the full count
// including wait states. The opcodes match the Movx class in Classify.
void SetMovxTimes(uint32_t cycles) {
    if (!Services || !Services->InstructionTimes) return;
    for (unsigned op : {0xE0u, 0xE2u, 0xE3u, 0xF0u, 0xF2u, 0xF3u})
        Services->InstructionTimes[op] = cycles;
}

}  // namespace mavo
