/* Timer 2 with T2MOD on device 51R: up/down counting with DCEN in auto-reload mode. The
 * program holds T2EX (P1.1) low itself, so the timer counts down to RCAP2, loads FFFFh, sets
 * TF2 and toggles EXF2; with T2EX high again it counts up and reloads RCAP2 at the overflow,
 * which toggles EXF2 as well.
 *
 * Checks (report.h):
 *  1  with T2EX low the count goes down
 *  2  the first arrival at RCAP2 sets TF2 and EXF2, the count runs down from FFFFh
 *  3  the second arrival sets TF2 again and toggles EXF2 back to 0
 *  4  the period to the third arrival is FFh counts (255 cycles, timed on Timer 0)
 *  5  with T2EX high the count goes up
 *  6  the overflow reloads RCAP2, sets TF2 and toggles EXF2 (fourth toggle: back to 0)
 */
#include <8052.h>

#include "report.h"

__sfr __at(0xC9) T2MOD;

static unsigned int count2(void)
{
    unsigned char h, l;
    TR2 = 0;
    h = TH2;
    l = TL2;
    TR2 = 1;
    return ((unsigned int)h << 8) | l;
}

void main(void)
{
    unsigned int a, b;
    unsigned int t0;
    volatile unsigned char i;

    P1_1 = 0;          /* T2EX low: count down */
    RCAP2H = 0xFF;
    RCAP2L = 0x00;
    TH2 = 0xFF;
    TL2 = 0x80;
    T2MOD = 0x01;      /* DCEN */
    T2CON = 0x04;      /* TR2, auto-reload */
    a = count2();
    for (i = 0; i < 5; i++)
        ;
    b = count2();
    report_check(1, b < a && a <= 0xFF80);

    while (!TF2)
        ;
    a = count2();
    report_check(2, EXF2 && a >= 0xFF00);

    /* Time one period on Timer 0 (mode 1, one count per cycle). */
    TF2 = 0;
    while (!TF2)
        ;
    TMOD = 0x01;
    TH0 = 0;
    TL0 = 0;
    TR0 = 1;
    TF2 = 0;
    report_check(3, !EXF2);
    while (!TF2)
        ;
    TR0 = 0;
    t0 = ((unsigned int)TH0 << 8) | TL0;
    report_check(4, t0 >= 240 && t0 <= 270);

    TR2 = 0;
    TF2 = 0;
    TH2 = 0xFF;        /* a full period up from RCAP2 */
    TL2 = 0x00;
    P1_1 = 1;          /* T2EX high: count up */
    TR2 = 1;
    a = count2();
    for (i = 0; i < 5; i++)
        ;
    b = count2();
    report_check(5, b > a);
    while (!TF2)
        ;
    a = count2();
    report_check(6, !EXF2 && a >= 0xFF00);

    TR2 = 0;
    report_finish();
}
