/* Writes three patterns to port 1 with a fixed delay between them, then ends. */
#include <8052.h>

#include "report.h"

static void delay(void)
{
    unsigned char i = 100;
    while (--i)
        ;
}

void main(void)
{
    P1 = 0x55;
    delay();
    P1 = 0xAA;
    delay();
    P1 = 0x0F;
    report_finish();
}
