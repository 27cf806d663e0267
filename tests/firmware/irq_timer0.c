/* Timer 0 interrupt counter: mode 2, an overflow every 200 machine cycles; main waits for
 * ten interrupts, stops the timer and reports the count. */
#include <8052.h>

#include "report.h"

volatile unsigned char ticks;

void timer0_isr(void) __interrupt(1)
{
    ticks++;
}

void main(void)
{
    TMOD = 0x02;
    TH0 = 256 - 200;
    TL0 = 256 - 200;
    ET0 = 1;
    EA = 1;
    TR0 = 1;
    while (ticks < 10)
        ;
    TR0 = 0;
    EA = 0;
    report_data[0] = ticks;
    report_finish();
}
