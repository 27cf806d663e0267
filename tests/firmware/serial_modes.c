/* The serial port in all four modes: sends with the ninth bit in modes 3 and 2, in mode 0,
 * receives three characters in mode 1 by interrupt, drops a data byte while SM2 waits for an
 * address in mode 3, and echoes what it received. Timer 0 measures the mode-2 and mode-0
 * frames (machine cycles from the SBUF write to TI) into report_data[0..3]. */
#include <8052.h>

#include "report.h"

__sfr __at(0xA9) SADDR;
__sfr __at(0xB9) SADEN;

static volatile unsigned char received;
static volatile unsigned char rx[3];

void serial_isr(void) __interrupt(4)
{
    if (RI) {
        rx[received] = SBUF;
        received++;
        /* The third character stays in SBUF with RI set. */
        if (received < 3)
            RI = 0;
        else
            ES = 0;
    }
}

static void send(unsigned char c)
{
    SBUF = c;
    while (!TI)
        ;
    TI = 0;
}

void main(void)
{
    unsigned int n;
    TMOD = 0x21; /* Timer 1 baud generator, Timer 0 16-bit cycle counter */
    TH1 = 0xFD;
    TL1 = 0xFD;
    TR1 = 1;

    SCON = 0xC8; /* mode 3, TB8 = 1 */
    send('A');
    TB8 = 0;
    send('B');

    SCON = 0x88; /* mode 2, TB8 = 1: fixed rate */
    TH0 = 0;
    TL0 = 0;
    TR0 = 1;
    SBUF = 'C';
    while (!TI)
        ;
    TR0 = 0;
    report_data[0] = TL0;
    report_data[1] = TH0;
    TI = 0;

    SCON = 0x08; /* mode 0: TB8 is not sent */
    TH0 = 0;
    TL0 = 0;
    TR0 = 1;
    SBUF = 'D';
    while (!TI)
        ;
    TR0 = 0;
    report_data[2] = TL0;
    report_data[3] = TH0;
    TI = 0;

    SCON = 0x50; /* mode 1 with REN: the host feeds the queued input */
    ES = 1;
    EA = 1;
    for (n = 0; received < 3 && n < 20000; n++)
        ;
    EA = 0;
    report_check(1, received == 3);
    report_check(2, RI == 1);

    SADDR = 0x12;
    SADEN = 0xFF;
    SCON = 0xF0; /* mode 3, SM2, REN: a byte without the ninth bit is no address */
    for (n = 0; n < 2000; n++)
        ;
    report_check(3, RI == 0);
    report_check(4, SBUF == rx[2]);

    SCON = 0x40;
    send(rx[0]);
    send(rx[1]);
    send(rx[2]);
    TR1 = 0;
    report_finish();
}
