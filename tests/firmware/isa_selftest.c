/* Instruction-set self-test: every case runs a few instructions in assembly, keeps A, B and
 * PSW, and main() compares them with the values the 8051 gives. Results go to the report
 * block (report.h); the run ends in a jump to itself. */
#include "report.h"

/* Exercises the 8051 core one small group of instructions at a time and records which groups give
   a wrong result. A case is a naked routine that loads known operands, runs the instructions and
   ends in KEEP, which copies A, B and PSW into these three bytes. main() calls a case and at once
   compares the bytes with constants, because the next case overwrites them. The verdict goes to
   report_check() under a fixed id, so a failed id leads straight to its case. The bytes sit in
   directly addressable RAM, so KEEP can store to them without a pointer register. */
__data unsigned char res_a, res_b, res_psw;

/* Flags compared: CY, AC, OV, P. */
#define FLAGS 0xC5

/* MOV to a direct address changes no flag and A stays untouched, so PSW is still the one the
   tested instruction left, with P matching A. The RET is needed because a naked function gets no
   epilogue; whatever follows KEEP in a routine is not reached by falling through. */
#define KEEP                       \
    mov _res_a, a                  \
    mov _res_b, 0xf0               \
    mov _res_psw, 0xd0             \
    ret

/* Clearing PSW first removes old flags and selects register bank 0. 7Fh + 01h = 80h carries out of
   bit 3 and changes the sign: AC, OV and P (one bit set) give 45h. */
static void add_overflow(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0x7f
    add a, #0x01
    KEEP
__endasm; }

static void add_carry(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0xff
    add a, #0x01
    KEEP
__endasm; }

/* As signed numbers, -128 + -1 does not fit: A is 7Fh with CY and OV. The low digits 0 + F give no
   carry, so AC stays clear. */
static void add_negatives(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0x80
    add a, #0xff
    KEEP
__endasm; }

static void addc_half_carry(void) __naked { __asm
    mov 0xd0, #0
    setb c
    mov a, #0x0e
    addc a, #0x01
    KEEP
__endasm; }

static void subb_borrow(void) __naked { __asm
    mov 0xd0, #0
    clr c
    mov a, #0x00
    subb a, #0x01
    KEEP
__endasm; }

static void subb_overflow(void) __naked { __asm
    mov 0xd0, #0
    clr c
    mov a, #0x80
    subb a, #0x01
    KEEP
__endasm; }

/* The borrow counts as part of the subtrahend: 10h - 0Fh - 1 = 00h. The low digit has to borrow,
   which sets AC, while CY ends clear. */
static void subb_with_carry(void) __naked { __asm
    mov 0xd0, #0
    setb c
    mov a, #0x10
    subb a, #0x0f
    KEEP
__endasm; }

/* 50h * A0h = 3200h, so A holds the low byte 00h and B the high byte 32h. OV reports a product
   above FFh. CY is set beforehand to show that MUL clears it. */
static void mul_large(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0x50
    mov 0xf0, #0xa0
    setb c
    mul ab
    KEEP
__endasm; }

static void mul_small(void) __naked { __asm
    mov 0xd0, #0
    mov a, #5
    mov 0xf0, #7
    setb c
    mul ab
    KEEP
__endasm; }

static void div_normal(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0xfb
    mov 0xf0, #0x12
    setb c
    div ab
    KEEP
__endasm; }

/* The quotient and remainder are undefined for a zero divisor, so main() looks only at the flags:
   OV set, and CY cleared from the 1 loaded here. */
static void div_by_zero(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0x12
    mov 0xf0, #0
    setb c
    div ab
    KEEP
__endasm; }

/* 56h + 67h = BDh with neither CY nor AC. Both digits exceed 9, so DA adds 66h and gives 23h with
   CY, decimal 123. DA leaves OV as the ADD set it, hence 85h. */
static void da_both_digits(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0x56
    add a, #0x67
    da a
    KEEP
__endasm; }

/* 09h + 08h = 11h looks like valid decimal; only AC tells DA to add 6 and reach 17h. */
static void da_half_carry(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0x09
    add a, #0x08
    da a
    KEEP
__endasm; }

static void rotate_through_carry(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0x81
    rlc a
    mov 0xf0, a
    clr c
    mov a, #0x81
    rrc a
    KEEP
__endasm; }

static void rotate_swap(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0x81
    rl a
    mov 0xf0, a
    mov a, #0x81
    rr a
    swap a
    KEEP
__endasm; }

static void cjne_less(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0x10
    cjne a, #0x20, 00001$
    mov a, #0xee
00001$:
    KEEP
__endasm; }

/* CY is set first because an equal compare has to clear it. The branch must not be taken, so A
   becomes 33h. */
static void cjne_equal(void) __naked { __asm
    mov 0xd0, #0
    setb c
    mov a, #0x10
    cjne a, #0x10, 00001$
    mov a, #0x33
00001$:
    KEEP
__endasm; }

static void cjne_register_and_indirect(void) __naked { __asm
    mov 0xd0, #0
    mov r5, #0x05
    mov a, #1
    cjne r5, #0x04, 00001$
    mov a, #0xee
00001$:
    mov r0, #0x3a
    mov @r0, #0x07
    cjne @r0, #0x09, 00002$
    mov a, #0xee
00002$:
    mov 0xf0, 0xd0
    mov 0x3b, #0x44
    mov a, #0x44
    cjne a, 0x3b, 00003$
    mov a, #0x02
00003$:
    KEEP
__endasm; }

static void djnz_loops(void) __naked { __asm
    mov 0xd0, #0
    mov r2, #5
    clr a
00001$:
    inc a
    djnz r2, 00001$
    mov 0xf0, a
    mov 0x30, #3
    clr a
00002$:
    add a, #2
    djnz 0x30, 00002$
    KEEP
__endasm; }

/* XCHD swaps only the low digits: A 12h and RAM 34h become 14h and 32h. */
static void exchange(void) __naked { __asm
    mov 0xd0, #0
    mov r0, #0x31
    mov @r0, #0x34
    mov a, #0x12
    xchd a, @r0
    mov 0xf0, @r0
    KEEP
__endasm; }

static void exchange_bytes(void) __naked { __asm
    mov 0xd0, #0
    mov a, #1
    mov r3, #2
    xch a, r3
    mov 0x32, #0x70
    add a, r3
    xch a, 0x32
    mov r1, #0x32
    xch a, @r1
    mov 0xf0, 0x32
    KEEP
__endasm; }

/* PSW 10h selects bank 2, whose R7 is address 17h; 08h selects bank 1, with R7 at 0Fh. Reading
   those addresses directly shows where the writes landed. Bank 0 must be back before returning to
   the compiled code. */
static void register_banks(void) __naked { __asm
    mov 0xd0, #0x10
    mov r7, #0x5c
    mov 0xd0, #0x08
    mov r7, #0x3d
    mov 0xd0, #0
    mov a, 0x17
    mov 0xf0, 0x0f
    KEEP
__endasm; }

/* RAM from 80h up is reachable only through R0, R1 or the stack; a direct access to C0h would
   address a special function register instead. Both pointers name the same byte, so B sees the
   increment made through R0. */
static void upper_ram(void) __naked { __asm
    mov 0xd0, #0
    mov r1, #0xc0
    mov @r1, #0xab
    mov r0, #0xc0
    clr a
    mov a, @r0
    inc @r0
    mov 0xf0, @r1
    KEEP
__endasm; }

/* PUSH raises SP before it stores, so SP copied to R0 points at the 42h just pushed. Pushing 38h
   and popping into 39h moves 12h across. Pushes and pops must balance, or the RET in KEEP would
   take data as its return address. */
static void stack_push_pop(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0x42
    push 0xe0
    mov r0, 0x81
    mov 0xf0, @r0
    mov 0x38, #0x12
    push 0x38
    pop 0x39
    pop 0xe0
    add a, 0x39
    KEEP
__endasm; }

/* MOVC with PC counts from the instruction after it. The SJMP there takes two bytes, so offset 2
   is 55h and offset 3 is 66h; inserting code between them shifts the index. The DPTR table lies
   behind the RET, where it is never executed. */
static void movc_tables(void) __naked { __asm
    mov 0xd0, #0
    mov dptr, #00002$
    mov a, #2
    movc a, @a+dptr
    mov 0xf0, a
    mov a, #3
    movc a, @a+pc
    sjmp 00001$
    .db 0x55, 0x66
00001$:
    KEEP
00002$:
    .db 0x10, 0x20, 0x30, 0x40
__endasm; }

/* With @R0 and @R1 the high address byte comes from P2 (A0h), so FDh there makes R0 = 10h mean
   FD10h. P2 goes back to FFh, its reset value. The page lies just below report_data, so the
   results are not overwritten. */
static void movx_access(void) __naked { __asm
    mov 0xd0, #0
    mov dptr, #0xfd00
    mov a, #0x5a
    movx @dptr, a
    clr a
    movx a, @dptr
    mov 0xf0, a
    mov 0xa0, #0xfd
    mov r0, #0x10
    mov a, #0xc3
    movx @r0, a
    mov dptr, #0xfd10
    clr a
    movx a, @dptr
    mov r1, #0x10
    movx a, @r1
    mov 0xa0, #0xff
    KEEP
__endasm; }

/* The offset 2 skips the first two-byte SJMP, so the second entry runs and loads A1h. A jump that
   ignored A would give A0h. */
static void jump_indexed(void) __naked { __asm
    mov 0xd0, #0
    mov dptr, #00001$
    mov a, #2
    jmp @a+dptr
00001$:
    sjmp 00002$
    sjmp 00003$
00002$:
    mov a, #0xa0
    sjmp 00004$
00003$:
    mov a, #0xa1
00004$:
    KEEP
__endasm; }

static void dptr_increment(void) __naked { __asm
    mov 0xd0, #0
    mov dptr, #0x00ff
    inc dptr
    mov a, 0x83
    mov 0xf0, 0x82
    KEEP
__endasm; }

static void logic_direct(void) __naked { __asm
    mov 0xd0, #0
    mov 0x33, #0xf0
    anl 0x33, #0x3c
    orl 0x33, #0x01
    mov a, #0xff
    xrl 0x33, a
    mov a, #0x0f
    orl 0x33, a
    mov a, #0x3f
    anl 0x33, a
    mov a, 0x33
    KEEP
__endasm; }

static void logic_accumulator(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0xaa
    mov r4, #0x0f
    anl a, r4
    orl a, #0x50
    xrl a, #0xff
    mov 0x34, #0x0f
    mov r0, #0x34
    mov 0xf0, a
    xrl a, @r0
    orl a, 0x34
    anl a, #0xfe
    KEEP
__endasm; }

/* Bit addresses 20h to 27h are bits 0 to 7 of byte 24h. Bits 1, 7 and 0 are set, making 83h, and
   clearing bit 7 leaves 03h. */
static void ram_bits(void) __naked { __asm
    mov 0xd0, #0
    mov 0x24, #0
    setb 0x21
    setb 0x27
    cpl 0x20
    clr 0x27
    mov a, 0x24
    KEEP
__endasm; }

/* Byte 25h holds bits 28h to 2Fh, so bit 28h is 1 and 29h is 0. CY starts at 1 and goes 0, 1, 0, 1
   through the four operations. */
static void carry_logic(void) __naked { __asm
    mov 0xd0, #0
    mov 0x25, #0x01
    setb c
    anl c, 0x29
    orl c, /0x29
    anl c, /0x28
    orl c, 0x28
    mov 0x2a, c
    cpl c
    mov 0xf0, 0xd0
    mov c, 0x28
    mov a, 0x25
    KEEP
__endasm; }

/* Bit 37h is bit 7 of byte 26h. The first JBC jumps and clears it, so the second must fall
   through: 10h | 02h = 12h. A first JBC that did not jump would leave bit 0 of A set. */
static void jbc_clears(void) __naked { __asm
    mov 0xd0, #0
    mov 0x26, #0x80
    clr a
    jbc 0x37, 00001$
    mov a, #1
00001$:
    orl a, #0x10
    jbc 0x37, 00002$
    orl a, #0x02
00002$:
    mov 0xf0, 0x26
    KEEP
__endasm; }

/* A wrong decision at a tested jump leads to BAh instead of 77h. Byte 27h = 01h makes bit 38h set
   and bit 39h clear for JNB and JB. */
static void conditional_jumps(void) __naked { __asm
    mov 0xd0, #0
    clr a
    jz 00001$
    sjmp 00009$
00001$:
    jnz 00009$
    setb c
    jnc 00009$
    jc 00002$
    sjmp 00009$
00002$:
    mov 0x27, #0x01
    jnb 0x38, 00009$
    jb 0x39, 00009$
    mov a, #0x01
    jnz 00003$
    sjmp 00009$
00003$:
    clr c
    jc 00009$
    mov a, #0x77
    sjmp 00010$
00009$:
    mov a, #0xba
00010$:
    KEEP
__endasm; }

/* A5h is expected to act as a one-byte instruction without effect. If it swallowed the next byte,
   INC A would be lost and A would stay 3Ch. */
static void undefined_opcode(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0x3c
    .db 0xa5
    inc a
    KEEP
__endasm; }

/* Both call forms reach the same subroutine, adding 11h twice. B receives SP, but main() compares
   only A, since SP depends on where the stack starts. */
static void calls(void) __naked { __asm
    mov 0xd0, #0
    clr a
    lcall 00001$
    acall 00001$
    mov 0xf0, 0x81
    sjmp 00002$
00001$:
    add a, #0x11
    ret
00002$:
    KEEP
__endasm; }

static void inc_dec_wrap(void) __naked { __asm
    mov 0xd0, #0
    mov r0, #0x34
    mov @r0, #0xff
    inc @r0
    dec @r0
    mov r6, #0
    dec r6
    mov 0x35, #0xff
    inc 0x35
    dec 0x35
    inc r6
    dec r6
    mov a, r6
    add a, @r0
    mov 0xf0, 0x35
    KEEP
__endasm; }

static void addc_sources(void) __naked { __asm
    mov 0xd0, #0
    mov 0x35, #0x10
    setb c
    mov a, #0x20
    addc a, 0x35
    mov r0, #0x35
    addc a, @r0
    mov r2, #0x0f
    addc a, r2
    KEEP
__endasm; }

static void subb_sources(void) __naked { __asm
    mov 0xd0, #0
    clr c
    mov a, #0x00
    subb a, #0x01
    mov 0xf0, a
    mov a, #0x01
    subb a, #0x00
    mov 0x36, #0x10
    mov r0, #0x36
    mov r3, #0x01
    setb c
    mov a, #0x30
    subb a, 0x36
    subb a, @r0
    subb a, r3
    KEEP
__endasm; }

/* 5Eh travels through direct, indirect and register moves to 3Dh, then 01h is added, so B = 5Fh.
   Separately, 0Fh is complemented to F0h and decremented to EFh. */
static void mov_forms(void) __naked { __asm
    mov 0xd0, #0
    mov 0x36, #0x5e
    mov 0x37, 0x36
    mov r1, #0x36
    mov 0x3c, @r1
    mov r5, 0x3c
    mov @r1, 0x37
    mov 0x3d, r5
    mov r1, #0x3e
    mov @r1, #0x01
    mov a, @r1
    add a, 0x3d
    mov 0xf0, a
    mov a, #0x0f
    cpl a
    dec a
    KEEP
__endasm; }

/* P follows A even after a plain MOV: B keeps PSW with P = 1 for 01h, then 03h brings P back to 0. */
static void parity_only(void) __naked { __asm
    mov 0xd0, #0
    mov a, #0x01
    mov 0xf0, 0xd0
    mov a, #0x03
    KEEP
__endasm; }

/* The expected flags may contain only bits in FLAGS; any other bit could never match, because the
   mask removes it from the saved PSW. */
static void check(unsigned char id, unsigned char a, unsigned char b, unsigned char flags)
{
    report_check(id, res_a == a && res_b == b && (res_psw & FLAGS) == flags);
}

/* For cases whose B is not part of the expected result; the saved B is ignored. */
static void check_a_flags(unsigned char id, unsigned char a, unsigned char flags)
{
    report_check(id, res_a == a && (res_psw & FLAGS) == flags);
}

void main(void)
{
    add_overflow();         check_a_flags(1, 0x80, 0x45);
    add_carry();            check_a_flags(2, 0x00, 0xC0);
    add_negatives();        check_a_flags(3, 0x7F, 0x85);
    addc_half_carry();      check_a_flags(4, 0x10, 0x41);
    subb_borrow();          check_a_flags(5, 0xFF, 0xC0);
    subb_overflow();        check_a_flags(6, 0x7F, 0x45);
    subb_with_carry();      check_a_flags(7, 0x00, 0x40);
    mul_large();            check(8, 0x00, 0x32, 0x04);
    mul_small();            check(9, 0x23, 0x00, 0x01);
    div_normal();           check(10, 0x0D, 0x11, 0x01);
    div_by_zero();          report_check(11, (res_psw & 0x84) == 0x04);
    da_both_digits();       check_a_flags(12, 0x23, 0x85);
    da_half_carry();        check_a_flags(13, 0x17, 0x40);
    /* RLC 81h: 02h with CY; RRC 81h (CY 0): 40h with CY. */
    rotate_through_carry(); check(14, 0x40, 0x02, 0x81);
    /* RL 81h: 03h; RR 81h: C0h, SWAP: 0Ch. */
    rotate_swap();          check(15, 0x0C, 0x03, 0x00);
    cjne_less();            check_a_flags(16, 0x10, 0x81);
    cjne_equal();           check_a_flags(17, 0x33, 0x00);
    /* CJNE R5 (5 > 4): no borrow; CJNE @R0 (7 < 9): CY, kept in B; A,dir equal: falls through. */
    cjne_register_and_indirect(); report_check(18, res_a == 0x02 && (res_b & 0x80) && !(res_psw & 0x80));
    djnz_loops();           check(19, 0x06, 0x05, 0x00);
    exchange();             check(20, 0x14, 0x32, 0x00);
    /* XCH A,R3: A 2; +R3 (1): 3; XCH with 32h (70h): A 70h, 32h = 3; XCH @R1 (32h): A 3. */
    exchange_bytes();       check(21, 0x03, 0x70, 0x00);
    register_banks();       check(22, 0x5C, 0x3D, 0x00);
    upper_ram();            check(23, 0xAB, 0xAC, 0x01);
    stack_push_pop();       check(24, 0x54, 0x42, 0x01);
    movc_tables();          check(25, 0x66, 0x30, 0x00);
    movx_access();          check(26, 0xC3, 0x5A, 0x00);
    jump_indexed();         check_a_flags(27, 0xA1, 0x01);
    dptr_increment();       check(28, 0x01, 0x00, 0x01);
    /* F0 & 3C = 30, | 01 = 31, ^ FF = CE, | 0F = CF, & 3F = 0F. */
    logic_direct();         check_a_flags(29, 0x0F, 0x00);
    /* AA & 0F = 0A, | 50 = 5A, ^ FF = A5 (B); ^ 0F = AA, | 0F = AF, & FE = AE. */
    logic_accumulator();    check(30, 0xAE, 0xA5, 0x01);
    ram_bits();             check_a_flags(31, 0x03, 0x00);
    /* ANL/ORL chain ends with CY 1, MOV 2Ah,C sets 25h.2; CPL C clears it (B = PSW then, P of
     * A). MOV C,28h sets CY again. */
    carry_logic();          report_check(32, res_a == 0x05 && !(res_b & 0x80) && (res_psw & 0x81) == 0x80);
    jbc_clears();           check(33, 0x12, 0x00, 0x00);
    conditional_jumps();    check_a_flags(34, 0x77, 0x00);
    undefined_opcode();     check_a_flags(35, 0x3D, 0x01);
    calls();                report_check(36, res_a == 0x22);
    /* FF+FF: FE with CY and AC, no OV; P of FE is 1. */
    inc_dec_wrap();         check(37, 0xFE, 0xFF, 0xC1);
    /* 20+10+1 = 31, +10 = 41, +0F = 50 (AC from 1+F). */
    addc_sources();         check_a_flags(38, 0x50, 0x40);
    /* 0100h - 1: FF then 00 (B = FF); 30 - 10 - 1 = 1F, - 10 = 0F, - 01 = 0E. */
    subb_sources();         check_a_flags(39, 0x0E, 0x01);
    mov_forms();            check(40, 0xEF, 0x5F, 0x01);
    parity_only();          check(41, 0x03, 0x01, 0x00);

    /* Does not return, so any new case must be called and checked above this point. */
    report_finish();
}
