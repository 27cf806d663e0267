/* Timer 0 in mode 1 interrupting every 1000 machine cycles, counted to 5000.
 *
 * The service routine stops the timer for exactly 7 cycles (CLR TR0 up to SETB TR0) while
 * it adds the reload 10000h - 1000 + 7 to the running count, so the overflows keep a period
 * of exactly 1000 cycles whatever the interrupt latency. At the end P2:P1 holds the count
 * and the program stops in a jump to itself.
 */
#include <8051.h>

volatile unsigned int count;

void timer0_isr(void) __interrupt(1) __naked
{
    __asm
        push  psw
        push  acc
        clr   _TR0
        mov   a, _TL0
        add   a, #0x1F
        mov   _TL0, a
        mov   a, _TH0
        addc  a, #0xFC
        mov   _TH0, a
        setb  _TR0
        inc   _count
        mov   a, _count
        jnz   00001$
        inc   (_count + 1)
00001$:
        pop   acc
        pop   psw
        reti
    __endasm;
}

void main(void)
{
    unsigned int seen;
    TMOD = 0x01;
    TH0 = 0xFC; /* first overflow 1000 cycles after TR0 */
    TL0 = 0x18;
    ET0 = 1;
    EA = 1;
    TR0 = 1;
    for (;;) {
        EA = 0;
        seen = count;
        EA = 1;
        if (seen >= 5000) break;
    }
    EA = 0;
    TR0 = 0;
    P1 = seen & 0xFF;
    P2 = seen >> 8;
    for (;;) ;
}
