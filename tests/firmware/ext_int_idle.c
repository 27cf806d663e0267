/* External interrupts and idle: two falling edges of P3.2 (INT0, edge mode) each end an
 * idle, then INT1 in level mode runs for as long as P3.3 is held low, until its routine
 * disables it. The results are reported before power down stops the run. */
#include <8052.h>

#include "report.h"

volatile unsigned char int0_count;
volatile unsigned char int1_count;

void int0_isr(void) __interrupt(0)
{
    int0_count++;
}

void int1_isr(void) __interrupt(2)
{
    if (++int1_count == 5)
        EX1 = 0;
}

void main(void)
{
    IT0 = 1;
    IT1 = 0;
    EX0 = 1;
    EA = 1;
    PCON |= 0x01;
    report_data[0] = int0_count;
    PCON |= 0x01;
    report_data[1] = int0_count;
    EX1 = 1;
    while (int1_count < 5)
        ;
    report_data[2] = int1_count;
    report_data[3] = IE1;
    report_data[4] = int0_count;
    report_status = REPORT_DONE;
    PCON |= 0x02;
    for (;;)
        ;
}
