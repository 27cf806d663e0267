/* Per-unit X2 and the MOVX pulse length on a 51RD2.
 *
 * Timer 0 (mode 1) times the same 101-cycle delay twice: first with CKCON = 03h (X2 with the
 * Timer 0 bit set, so Timer 0 keeps the 12-clock rate: one count per two cycles), then with
 * CKCON = 01h (X2 for every unit: one count per cycle). The results go to P1 and P2. Then it
 * times eight MOVX reads with AUXR bit 5 (M0) set and clear, results in P3 and P0. The program
 * ends in X2 mode in a jump to itself.
 */
#include <8051.h>

__sfr __at(0x8E) AUXR;
__sfr __at(0x8F) CKCON;

static unsigned char timed_delay(void)
{
    TH0 = 0;
    TL0 = 0;
    TR0 = 1;
    __asm
        mov   r7, #50
    00001$:
        djnz  r7, 00001$
    __endasm;
    TR0 = 0;
    return TL0;
}

static unsigned char timed_movx(void)
{
    TH0 = 0;
    TL0 = 0;
    TR0 = 1;
    __asm
        mov   dptr, #0x0000
        movx  a, @dptr
        movx  a, @dptr
        movx  a, @dptr
        movx  a, @dptr
        movx  a, @dptr
        movx  a, @dptr
        movx  a, @dptr
        movx  a, @dptr
    __endasm;
    TR0 = 0;
    return TL0;
}

void main(void)
{
    TMOD = 0x01;
    CKCON = 0x03;
    P1 = timed_delay();
    CKCON = 0x01;
    P2 = timed_delay();
    AUXR = 0x20;
    P3 = timed_movx();
    AUXR = 0x00;
    P0 = timed_movx();
    for (;;) ;
}
