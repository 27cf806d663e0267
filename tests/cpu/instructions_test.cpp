// Instruction semantics of the executor against a bare host.
#include <string>
#include <vector>

#include "tests/cpu/cpu_fixture.h"

namespace mavo::test {
namespace {

constexpr uint8_t A = 0xE0, B = 0xF0, PSW = 0xD0, SP = 0x81, DPL = 0x82, DPH = 0x83, P1 = 0x90,
                  P2 = 0xA0;
constexpr uint8_t kFlags = 0xC5;  // CY AC OV P

using InstructionTest = CpuFixture;

// Bytes and machine cycles of every opcode, as the 8051 data sheet gives them.
TEST_F(InstructionTest, EveryOpcodeHasItsLengthAndTime) {
    static const char* const kLength =  // one hex digit per opcode, rows 0x00..0xF0
        "1231121111111111" "3231121111111111" "3211221111111111" "3211221111111111"
        "2223221111111111" "2223221111111111" "2223221111111111" "2221232222222222"
        "2221132222222222" "3221221111111111" "2221112222222222" "2221333333333333"
        "2221121111111111" "2221131122222222" "1211121111111111" "1211121111111111";
    static const char* const kCycles =
        "1221111111111111" "2221111111111111" "2221111111111111" "2221111111111111"
        "2212111111111111" "2212111111111111" "2212111111111111" "2222121111111111"
        "2222422222222222" "2222111111111111" "2212412222222222" "2211222222222222"
        "2211111111111111" "2211121122222222" "2222111111111111" "2222111111111111";
    for (int op = 0; op < 256; ++op) {
        SCOPED_TRACE("opcode " + std::to_string(op));
        ASSERT_NE(services().OpcodeHandlers[op], nullptr);
        // Operands 0: relative jumps land on the next instruction either way.
        const bool transfer = (op & 0x0F) == 0x01 || op == 0x02 || op == 0x12 || op == 0x22 ||
                              op == 0x32 || op == 0x73;
        Code(0x1200, {static_cast<uint8_t>(op), 0, 0});
        SetSfr(SP, 0x07);
        SetSfr(PSW, 0);
        const uint64_t before = services().CycleCount;
        cpu->SetPc(0x1200);
        cpu->Step();
        EXPECT_EQ(services().CycleCount - before, static_cast<uint64_t>(kCycles[op] - '0'));
        if (!transfer) {
            EXPECT_EQ(cpu->Pc(), 0x1200 + (kLength[op] - '0'));
        }
    }
}

struct AluCase {
    const char* name;
    uint8_t a, b, psw;
    std::vector<uint8_t> code;
    uint8_t wantA, wantB, wantFlags;
};

TEST_F(InstructionTest, ArithmeticAndLogicResultsAndFlags) {
    const AluCase cases[] = {
        {"ADD overflow into bit 7", 0x7F, 0, 0x00, {0x24, 0x01}, 0x80, 0, 0x45},
        {"ADD carry out", 0xFF, 0, 0x00, {0x24, 0x01}, 0x00, 0, 0xC0},
        {"ADD two negatives", 0x80, 0, 0x00, {0x24, 0xFF}, 0x7F, 0, 0x85},
        {"ADD clears stale flags", 0x01, 0, 0xC4, {0x24, 0x01}, 0x02, 0, 0x01},
        {"ADDC with carry in", 0x0E, 0, 0x80, {0x34, 0x01}, 0x10, 0, 0x41},
        {"SUBB borrow", 0x00, 0, 0x00, {0x94, 0x01}, 0xFF, 0, 0xC0},
        {"SUBB signed overflow", 0x80, 0, 0x00, {0x94, 0x01}, 0x7F, 0, 0x45},
        {"SUBB with borrow in", 0x10, 0, 0x80, {0x94, 0x0F}, 0x00, 0, 0x40},
        {"SUBB clears CY and OV", 0x50, 0, 0xC4, {0x94, 0x10}, 0x3F, 0, 0x40},
        {"MUL overflow", 0x50, 0xA0, 0x80, {0xA4}, 0x00, 0x32, 0x04},
        {"MUL small", 0x05, 0x07, 0x84, {0xA4}, 0x23, 0x00, 0x01},
        {"DIV", 0xFB, 0x12, 0x84, {0x84}, 0x0D, 0x11, 0x01},
        {"DIV by zero sets OV", 0x12, 0x00, 0x80, {0x84}, 0x12, 0x00, 0x04},
        {"DA both digits", 0xBD, 0, 0x04, {0xD4}, 0x23, 0, 0x85},
        {"DA after half carry", 0x11, 0, 0x40, {0xD4}, 0x17, 0, 0x40},
        {"DA keeps carry", 0x00, 0, 0x80, {0xD4}, 0x60, 0, 0x80},
        {"DA low adjust carries out", 0xFA, 0, 0x00, {0xD4}, 0x60, 0, 0x80},
        {"RLC", 0x81, 0, 0x00, {0x33}, 0x02, 0, 0x81},
        {"RRC", 0x81, 0, 0x80, {0x13}, 0xC0, 0, 0x80},
        {"RL", 0x81, 0, 0x00, {0x23}, 0x03, 0, 0x00},
        {"RR", 0x81, 0, 0x00, {0x03}, 0xC0, 0, 0x00},
        {"SWAP", 0x12, 0, 0x00, {0xC4}, 0x21, 0, 0x00},
        {"CPL A", 0x0F, 0, 0x00, {0xF4}, 0xF0, 0, 0x00},
        {"CLR A keeps CY", 0x55, 0, 0x80, {0xE4}, 0x00, 0, 0x80},
        {"INC A wraps without flags", 0xFF, 0, 0x00, {0x04}, 0x00, 0, 0x00},
        {"DEC A wraps", 0x00, 0, 0x00, {0x14}, 0xFF, 0, 0x00},
        {"ORL A,#", 0xA0, 0, 0x00, {0x44, 0x05}, 0xA5, 0, 0x00},
        {"ANL A,#", 0xAF, 0, 0x00, {0x54, 0xF1}, 0xA1, 0, 0x01},
        {"XRL A,#", 0xFF, 0, 0x00, {0x64, 0x0F}, 0xF0, 0, 0x00},
        {"CJNE less sets CY", 0x10, 0, 0x00, {0xB4, 0x20, 0x00}, 0x10, 0, 0x81},
        {"CJNE not less clears CY", 0x30, 0, 0x80, {0xB4, 0x20, 0x00}, 0x30, 0, 0x00},
        {"SETB C", 0x00, 0, 0x00, {0xD3}, 0x00, 0, 0x80},
        {"CLR C", 0x00, 0, 0x80, {0xC3}, 0x00, 0, 0x00},
        {"CPL C", 0x00, 0, 0x00, {0xB3}, 0x00, 0, 0x80},
        {"A5h does nothing", 0x3C, 0x11, 0x80, {0xA5}, 0x3C, 0x11, 0x80},
        {"parity follows a direct write of ACC", 0x00, 0, 0x00, {0x75, 0xE0, 0x07}, 0x07, 0, 0x01},
    };
    for (const AluCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetSfr(A, c.a);
        SetSfr(B, c.b);
        SetSfr(PSW, c.psw);
        for (size_t i = 0; i < c.code.size(); ++i) host().PokeMemory(Space::Code | (0x300 + i), c.code[i]);
        cpu->SetPc(0x300);
        cpu->Step();
        EXPECT_EQ(Sfr(A), c.wantA);
        EXPECT_EQ(Sfr(B), c.wantB);
        EXPECT_EQ(Sfr(PSW) & kFlags, c.wantFlags);
    }
}

// Each operand form of ADD reaches the same byte: immediate, direct, @R0, @R1, Rn of bank 2.
TEST_F(InstructionTest, OperandFormsAndRegisterBanks) {
    const std::vector<std::vector<uint8_t>> forms = {
        {0x24, 0x05}, {0x25, 0x40}, {0x26}, {0x27}, {0x2B},
    };
    for (const auto& code : forms) {
        SCOPED_TRACE(code[0]);
        SetSfr(PSW, 0x10);  // bank 2: R0 = 10h, R1 = 11h, R3 = 13h
        host().PokeSfr(0x10, 0x40);
        host().PokeSfr(0x11, 0xC8);  // upper RAM through @R1
        host().PokeSfr(0x13, 0x05);
        host().PokeSfr(0x40, 0x05);
        cpu->SetIram(0xC8, 0x05);
        SetSfr(A, 0x10);
        for (size_t i = 0; i < code.size(); ++i) host().PokeMemory(Space::Code | (0x400 + i), code[i]);
        cpu->SetPc(0x400);
        cpu->Step();
        EXPECT_EQ(Sfr(A), 0x15);
    }
    // MOV Rn,#imm writes the selected bank only.
    SetSfr(PSW, 0x18);
    Exec(0x410, {0x7F, 0x99});
    EXPECT_EQ(host().PeekSfr(0x1F), 0x99);
    EXPECT_EQ(host().PeekSfr(0x07), 0x00);
}

TEST_F(InstructionTest, IndirectUpperRamIsNotTheSfrSpace) {
    SetSfr(P1, 0xFF);
    // MOV R0,#90h; MOV @R0,#ABh; MOV A,@R0; INC @R0
    Exec(0x100, {0x78, 0x90, 0x76, 0xAB, 0xE6, 0x06}, 4);
    EXPECT_EQ(Sfr(A), 0xAB);
    EXPECT_EQ(Ram(0x90), 0xAC);
    EXPECT_EQ(Sfr(P1), 0xFF);
}

TEST_F(InstructionTest, StackCallsAndReturns) {
    SetSfr(SP, 0x07);
    // 0100: LCALL 0200h  ...  0200: PUSH ACC; POP B; RET
    Code(0x200, {0xC0, 0xE0, 0xD0, 0xF0, 0x22});
    SetSfr(A, 0x5A);
    Exec(0x100, {0x12, 0x02, 0x00});
    EXPECT_EQ(cpu->Pc(), 0x200);
    EXPECT_EQ(Sfr(SP), 0x09);
    EXPECT_EQ(Ram(0x08), 0x03);  // low byte of the return address first
    EXPECT_EQ(Ram(0x09), 0x01);
    cpu->Step();
    cpu->Step();
    EXPECT_EQ(Sfr(B), 0x5A);
    cpu->Step();
    EXPECT_EQ(cpu->Pc(), 0x103);
    EXPECT_EQ(Sfr(SP), 0x07);
}

TEST_F(InstructionTest, AbsoluteJumpsUseThePageOfTheNextInstruction) {
    Exec(0x07FE, {0x61, 0x23});  // AJMP 323h from the last word of page 0: page 1
    EXPECT_EQ(cpu->Pc(), 0x0B23);
    SetSfr(SP, 0x07);
    Exec(0x1000, {0xF1, 0x55});  // ACALL 755h
    EXPECT_EQ(cpu->Pc(), 0x1755);
    EXPECT_EQ(Ram(0x08), 0x02);
    EXPECT_EQ(Ram(0x09), 0x10);
}

TEST_F(InstructionTest, CodeAndExternalMemory) {
    Code(0x503, {0x77});
    SetSfr(A, 0x02);
    Exec(0x500, {0x83});  // MOVC A,@A+PC: 501h + 2
    EXPECT_EQ(Sfr(A), 0x77);

    Code(0x1234, {0x42});
    SetSfr(A, 0x04);
    // MOV DPTR,#1230h; MOVC A,@A+DPTR; MOVX @DPTR,A; INC DPTR; MOVX A,@DPTR
    host().PokeMemory(Space::Xdata | 0x1231, 0x99);
    Exec(0x510, {0x90, 0x12, 0x30, 0x93, 0xF0, 0xA3, 0xE0}, 5);
    EXPECT_EQ(Xdata(0x1230), 0x42);
    EXPECT_EQ(Sfr(A), 0x99);

    // MOVX @R1 takes its high address byte from P2.
    SetSfr(P2, 0x7E);
    SetSfr(A, 0x3C);
    Exec(0x520, {0x79, 0x10, 0xF3, 0xE4, 0xE3}, 4);
    EXPECT_EQ(Xdata(0x7E10), 0x3C);
    EXPECT_EQ(Sfr(A), 0x3C);

    // JMP @A+DPTR
    SetSfr(A, 0x04);
    Exec(0x530, {0x90, 0x06, 0x00, 0x73}, 2);
    EXPECT_EQ(cpu->Pc(), 0x604);
}

TEST_F(InstructionTest, ByteAndBitTargets) {
    // MOV 30h,#3; DJNZ 30h,$ loops three times.
    Exec(0x100, {0x75, 0x30, 0x03, 0xD5, 0x30, 0xFD}, 4);
    EXPECT_EQ(Ram(0x30), 0x00);
    EXPECT_EQ(cpu->Pc(), 0x106);
    // MOV 31h,30h is "85 src dst".
    host().PokeSfr(0x30, 0x5E);
    Exec(0x110, {0x85, 0x30, 0x31});
    EXPECT_EQ(Ram(0x31), 0x5E);
    // Bits 20h.0..: SETB 01h; CPL 00h; CLR 01h; MOV C,00h; JBC 00h,+0
    host().PokeSfr(0x20, 0x00);
    SetSfr(PSW, 0);
    Exec(0x120, {0xD2, 0x01, 0xB2, 0x00, 0xC2, 0x01, 0xA2, 0x00}, 4);
    EXPECT_EQ(Ram(0x20), 0x01);
    EXPECT_EQ(Sfr(PSW) & 0x80, 0x80);
    Exec(0x130, {0x10, 0x00, 0x02, 0x00, 0x00, 0x00});  // JBC 00h,+2: clears and jumps
    EXPECT_EQ(Ram(0x20), 0x00);
    EXPECT_EQ(cpu->Pc(), 0x135);
    Exec(0x130, {0x10, 0x00, 0x02});  // bit clear now: falls through
    EXPECT_EQ(cpu->Pc(), 0x133);
    // XCHD A,@R0 swaps the low nibbles.
    SetSfr(PSW, 0);
    host().PokeSfr(0x00, 0x31);
    host().PokeSfr(0x31, 0x34);
    SetSfr(A, 0x12);
    Exec(0x140, {0xD6});
    EXPECT_EQ(Sfr(A), 0x14);
    EXPECT_EQ(Ram(0x31), 0x32);
}

TEST_F(InstructionTest, PopIntoSpAndPushOfSp) {
    SetSfr(SP, 0x30);
    host().PokeSfr(0x30, 0x50);
    Exec(0x100, {0xD0, 0x81});  // POP SP: the popped value wins
    EXPECT_EQ(Sfr(SP), 0x50);
    Exec(0x110, {0xC0, 0x81});  // PUSH SP pushes the incremented value
    EXPECT_EQ(Sfr(SP), 0x51);
    EXPECT_EQ(Ram(0x51), 0x51);
    (void)DPL;
    (void)DPH;
}

}  // namespace
}  // namespace mavo::test
