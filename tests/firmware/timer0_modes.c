/* Timer 0 and Timer 1 as programs use them: counter mode on T0 edges the program makes on
 * P3.4 (the port drives the pin), gating by INT0 on P3.2, auto-reload interrupts, the split
 * mode 3, and Timer 1 with ET1 clear, polled and then switched to its interrupt, measured
 * against Timer 0 started in the same instruction.
 *
 * Checks (report.h):
 *  1  counter mode: each falling edge of T0 counts one, a rising edge and time count nothing
 *  2  counter mode: the edge that wraps FFFFh sets TF0
 *  3  GATE: no count while INT0 is low, counting while it is high, held again when it falls
 *  4  mode 2: thirty interrupts, TF0 cleared by vectoring, TL0 reloaded from TH0
 *  5  mode 2: every interrupt entered within 40 cycles of its reload
 *  6  mode 3: TH0 under TR1 interrupts at 001Bh while TL0, stopped by TR0, holds
 *  7  mode 3: TL0 under TR0 sets TF0; TH0 stops with TR1; Timer 1 wraps without TF1
 *  8  Timer 1 with ET1 clear: a JNB TF1 loop sees TF1 at the overflow, 5000 cycles
 *  9  Timer 1: setting ET1 while it runs brings the interrupt at the overflow
 */
#include <8051.h>

#include "report.h"

volatile unsigned char phase;
volatile unsigned char ticks0;
volatile unsigned char tf0_seen;
volatile unsigned char late0;
volatile unsigned char ticks1;
volatile unsigned int t1_entry;

void timer0_isr(void) __interrupt(1)
{
    unsigned char since = TL0 - 0x38; /* counts since the reload from TH0 = 38h */
    if (TF0)
        tf0_seen++;
    if (since > 40)
        late0++;
    ticks0++;
}

void timer1_isr(void) __interrupt(3)
{
    if (phase == 9) {
        TR0 = 0;
        t1_entry = ((unsigned int)TH0 << 8) | TL0;
        TR1 = 0;
        ET1 = 0;
    }
    ticks1++;
}

static void delay(void)
{
    volatile unsigned char i;
    for (i = 0; i < 100; i++)
        ;
}

static unsigned int count0(void)
{
    return ((unsigned int)TH0 << 8) | TL0;
}

void main(void)
{
    unsigned char i, ok;
    unsigned int c, d;

    /* 1: T0 edges. */
    phase = 1;
    TMOD = 0x05; /* Timer 0 counter, mode 1 */
    TH0 = 0;
    TL0 = 0;
    TR0 = 1;
    ok = 1;
    for (i = 0; i < 10; i++) {
        P3_4 = 0;
        if (count0() != i + 1u)
            ok = 0;
        P3_4 = 1;
        if (count0() != i + 1u)
            ok = 0;
    }
    delay();
    report_check(1, ok && count0() == 10 && !TF0);

    /* 2: the wrapping edge. */
    TH0 = 0xFF;
    TL0 = 0xFF;
    P3_4 = 0;
    P3_4 = 1;
    report_check(2, TF0 && count0() == 0);
    TR0 = 0;
    TF0 = 0;

    /* 3: GATE on INT0. */
    phase = 3;
    TMOD = 0x09; /* GATE, timer, mode 1 */
    TH0 = 0;
    TL0 = 0;
    P3_2 = 0;
    TR0 = 1;
    delay();
    c = count0();
    P3_2 = 1;
    delay();
    P3_2 = 0;
    d = count0();
    delay();
    report_check(3, c == 0 && d > 200 && count0() == d);
    TR0 = 0;
    P3_2 = 1;
    IE0 = 0;

    /* 4, 5: mode 2 interrupts every 200 cycles. */
    phase = 4;
    TMOD = 0x02;
    TH0 = 0x38;
    TL0 = 0x38;
    ET0 = 1;
    EA = 1;
    TR0 = 1;
    while (ticks0 < 30)
        ;
    TR0 = 0;
    EA = 0;
    ET0 = 0;
    report_check(4, ticks0 == 30 && tf0_seen == 0 && TH0 == 0x38 && TL0 >= 0x38);
    report_check(5, late0 == 0);

    /* 6, 7: mode 3. Timer 1 (mode 0) runs on without TR1 and without TF1. */
    phase = 6;
    TH1 = 0xFF; /* Timer 1 wraps 32 counts after the TMOD write, then every 8192 */
    TL1 = 0x00;
    TMOD = 0x03;
    TL0 = 0x80;
    TH0 = 0x00;
    ticks1 = 0;
    ET1 = 1;
    EA = 1;
    TR1 = 1;
    while (ticks1 < 5)
        ;
    TR1 = 0;
    EA = 0;
    ET1 = 0;
    c = TH0;
    report_check(6, ticks1 == 5 && TL0 == 0x80 && !TF0);
    TL0 = 0xF0;
    TR0 = 1;
    while (!TF0)
        ;
    TR0 = 0;
    for (i = 0; i < 16; i++) /* long enough for Timer 1 to wrap again */
        delay();
    report_check(7, TL0 < 0x10 && TH0 == c && !TF1);
    TF0 = 0;

    /* 8: Timer 1 polled with ET1 clear; Timer 0 starts in the same instruction. */
    phase = 8;
    TMOD = 0x11;
    TH1 = (unsigned char)((65536 - 5000) >> 8);
    TL1 = (unsigned char)(65536 - 5000);
    TH0 = 0;
    TL0 = 0;
    TCON = 0x50;
    while (!TF1)
        ;
    TCON = 0x00;
    c = count0();
    report_check(8, c >= 5000 && c <= 5010);

    /* 9: ET1 set while Timer 1 runs; the service routine stops both timers. */
    phase = 9;
    ticks1 = 0;
    TH1 = (unsigned char)((65536 - 5000) >> 8);
    TL1 = (unsigned char)(65536 - 5000);
    TH0 = 0;
    TL0 = 0;
    TCON = 0x50;
    EA = 1;
    ET1 = 1;
    while (!ticks1)
        ;
    EA = 0;
    report_check(9, ticks1 == 1 && t1_entry >= 5000 && t1_entry <= 5060);

    report_finish();
}
