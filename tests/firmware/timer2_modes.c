/* Timer 2 of the 8052 as a program uses it: auto-reload interrupts, capture and reload on
 * a T2EX falling edge that the program makes itself on P1.1 (the port drives the pin).
 *
 * Checks (report.h):
 *  1  twenty interrupts, each entered with TF2 still set (vectoring does not clear it)
 *  2  every interrupt entered within 60 cycles of its overflow (TL2 read at entry)
 *  3  capture: EXF2 set by the edge
 *  4  capture: RCAP2 holds a count between 1 and the count when the timer stopped
 *  5  capture: no reload happened (the count went on past RCAP2)
 *  6  reload mode with EXEN2: the edge loads RCAP2 into the count and sets EXF2
 *  7  without EXEN2 an edge neither sets EXF2 nor reloads
 */
#include <8052.h>

#include "report.h"

volatile unsigned char ticks;
volatile unsigned char tf2_seen;
volatile unsigned char late;

void timer2_isr(void) __interrupt(5)
{
    unsigned char since = TL2 - 0x18;  /* counts since the reload at FC18h */
    if (TF2)
        tf2_seen++;
    if (TH2 != 0xFC || since > 60)
        late++;
    TF2 = 0;
    ticks++;
}

static unsigned int count2(void)
{
    unsigned char h = TH2;
    return ((unsigned int)h << 8) | TL2;
}

static unsigned int reload2(void)
{
    return ((unsigned int)RCAP2H << 8) | RCAP2L;
}

void main(void)
{
    unsigned int cap, now;
    volatile unsigned char i;

    /* Auto-reload every 1000 cycles. */
    RCAP2H = 0xFC;
    RCAP2L = 0x18;
    TH2 = 0xFC;
    TL2 = 0x18;
    ET2 = 1;
    EA = 1;
    TR2 = 1;
    while (ticks < 20)
        ;
    EA = 0;
    TR2 = 0;
    report_check(1, tf2_seen == 20);
    report_check(2, late == 0);

    /* Capture on the falling edge of T2EX. */
    T2CON = 0;
    TH2 = 0;
    TL2 = 0;
    RCAP2H = 0;
    RCAP2L = 0;
    T2CON = 0x0D; /* EXEN2, TR2, CP/RL2 */
    for (i = 0; i < 50; i++)
        ;
    P1_1 = 0;
    for (i = 0; i < 10; i++)
        ;
    TR2 = 0;
    cap = reload2();
    now = count2();
    report_check(3, EXF2);
    report_check(4, cap > 0 && cap < now);
    report_check(5, now > cap);
    P1_1 = 1;

    /* Reload mode with EXEN2: the edge loads RCAP2. */
    T2CON = 0;
    RCAP2H = 0x12;
    RCAP2L = 0x34;
    TH2 = 0;
    TL2 = 0;
    T2CON = 0x0C; /* EXEN2, TR2 */
    P1_1 = 0;
    TR2 = 0;
    now = count2();
    report_check(6, EXF2 && now >= 0x1234 && now < 0x1250);
    P1_1 = 1;

    /* Without EXEN2 the edge does nothing. */
    T2CON = 0;
    TH2 = 0;
    TL2 = 0;
    T2CON = 0x04; /* TR2 */
    P1_1 = 0;
    TR2 = 0;
    now = count2();
    report_check(7, !EXF2 && now < 0x40);
    P1_1 = 1;

    report_finish();
}
