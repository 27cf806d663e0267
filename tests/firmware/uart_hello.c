/* Sends a line over the serial port at 9600 baud (11.0592 MHz, Timer 1 mode 2), then stops
 * Timer 1 and ends. */
#include <8052.h>

#include "report.h"

static void send(char c)
{
    TI = 0;
    SBUF = c;
    while (!TI)
        ;
}

void main(void)
{
    const char *p = "Hello, UART\r\n";
    SCON = 0x50;
    TMOD = 0x20;
    TH1 = 0xFD;
    TL1 = 0xFD;
    TR1 = 1;
    while (*p)
        send(*p++);
    TR1 = 0;
    report_finish();
}
