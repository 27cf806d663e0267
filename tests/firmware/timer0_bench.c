/* Workload of the timer benchmark: a busy main loop, with Timer 0 in mode 1 interrupting
 * every 1000 machine cycles when P1.0 reads 1 at reset, and stopped when it reads 0.
 */
#include <8051.h>

volatile unsigned int ticks;
volatile unsigned int work;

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
        inc   _ticks
        mov   a, _ticks
        jnz   00001$
        inc   (_ticks + 1)
00001$:
        pop   acc
        pop   psw
        reti
    __endasm;
}

void main(void)
{
    unsigned char i;
    unsigned int sum = 0;
    TMOD = 0x01;
    TH0 = 0xFC;
    TL0 = 0x18;
    ET0 = 1;
    EA = 1;
    if (P1_0) TR0 = 1;
    for (;;) {
        for (i = 0; i < 100; i++) sum += i;
        work = sum;
    }
}
