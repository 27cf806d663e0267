/* Timer 2 clock-out (T2OE) on device 51R: P1.0 toggles at each reload. The program runs the
 * clock-out with RCAP2 = FC00h (1024 counts of six per machine cycle: a reload every 170 or
 * 171 cycles) for a while, then clears T2OE, which returns P1.0 to 1, and ends. The test
 * traces PORT1.
 */
#include <8052.h>

#include "report.h"

__sfr __at(0xC9) T2MOD;

void main(void)
{
    volatile unsigned int i;
    RCAP2H = 0xFC;
    RCAP2L = 0x00;
    TH2 = 0xFC;
    TL2 = 0x00;
    T2MOD = 0x02; /* T2OE */
    TR2 = 1;
    for (i = 0; i < 300; i++)
        ;
    T2MOD = 0;
    TR2 = 0;
    report_check(1, P1_0 == 1);
    report_check(2, TF2 == 0);
    report_finish();
}
