/* Port 1 as a program sees it: a read gives the pins, a read-modify-write the latch; then
 * P1.0 toggles in a loop of three machine cycles (CPL bit, SJMP). */
#include <8051.h>

#include "report.h"

void main(void)
{
    unsigned char pins = P1;   /* MOV A,P1: the pins */
    P1 ^= 0x01;                /* XRL P1,#01h: reads the latch, not the pins */
    report_data[0] = pins;
    report_data[1] = P1;
    report_status = REPORT_DONE;
    for (;;)
        P1_0 = !P1_0;          /* CPL P1.0 */
}
