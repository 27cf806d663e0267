/* Serial interrupt: the routine counts TI and RI; main sends three characters and checks
 * that each completion was counted. */
#include <8052.h>

#include "report.h"

static volatile unsigned char sent;

void serial_isr(void) __interrupt(4)
{
    if (TI) {
        TI = 0;
        sent++;
    }
}

void main(void)
{
    unsigned char i;
    SCON = 0x50;
    TMOD = 0x20;
    TH1 = 0xFD;
    TR1 = 1;
    ES = 1;
    EA = 1;
    for (i = 0; i < 3; i++) {
        unsigned char before = sent;
        SBUF = 'a' + i;
        while (sent == before)
            ;
    }
    report_check(1, sent == 3);
    report_check(2, TI == 0);
    TR1 = 0;
    report_finish();
}
