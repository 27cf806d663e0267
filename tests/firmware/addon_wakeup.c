/* Drives the wake-up timer of the sample add-on (examples/addon): a period of 2000 machine
 * cycles, its interrupt at 0033h counted until five wake-ups, then the counts are reported
 * and sent over the serial port (9600 baud at 11.0592 MHz). */
#include <8052.h>

#include "report.h"

__sfr __at(0xE8) WKCON;
__sbit __at(0xE8) WKRUN;
__sbit __at(0xE9) WKF;
__sbit __at(0xEA) WKIE;
__sfr __at(0xE9) WKRLD;
__sfr __at(0xEA) WKCNT;

volatile unsigned char wakeups;
volatile unsigned char flag_seen;

void wakeup_isr(void) __interrupt(6)
{
    flag_seen += WKF;
    WKF = 0;
    wakeups++;
}

static void send(char c)
{
    TI = 0;
    SBUF = c;
    while (!TI)
        ;
}

void main(void)
{
    const char *p = "wake-ups ";
    unsigned char after;

    report_check(1, WKCON == 0 && WKCNT == 0);
    WKRLD = 20;
    WKIE = 1;
    EA = 1;
    WKRUN = 1;
    report_check(2, WKF == 0); /* no wake-up before a full period */
    while (wakeups < 5)
        ;
    WKRUN = 0;
    EA = 0;
    after = WKCNT;
    report_check(3, wakeups == 5);
    report_check(4, after == 5);
    report_check(5, flag_seen == 5);
    report_data[0] = wakeups;
    report_data[1] = after;

    SCON = 0x50;
    TMOD = 0x20;
    TH1 = 0xFD;
    TL1 = 0xFD;
    TR1 = 1;
    while (*p)
        send(*p++);
    send('0' + after);
    send('\n');
    TR1 = 0;
    report_finish();
}
