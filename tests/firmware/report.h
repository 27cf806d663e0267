/* Result block of the test firmware in external data memory. The firmware runs its checks,
 * sets report_status to REPORT_DONE and ends in a jump to itself, so a test reads the
 * results without any peripheral. */
#ifndef REPORT_H
#define REPORT_H

#define REPORT_DONE 0x5A

__xdata __at(0xFF00) volatile unsigned char report_status;
__xdata __at(0xFF01) volatile unsigned char report_checks;
__xdata __at(0xFF02) volatile unsigned char report_failures;
__xdata __at(0xFF03) volatile unsigned char report_first_failure;
/* Failed check ids in order (at most 16). */
__xdata __at(0xFF10) volatile unsigned char report_failed_ids[16];
/* Free-form output of a firmware (text, counts). */
__xdata __at(0xFE00) volatile unsigned char report_data[256];

static void report_check(unsigned char id, unsigned char ok)
{
    report_checks++;
    if (!ok) {
        if (report_failures < 16)
            report_failed_ids[report_failures] = id;
        if (report_failures == 0)
            report_first_failure = id;
        report_failures++;
    }
}

static void report_finish(void)
{
    report_status = REPORT_DONE;
    for (;;)
        ;
}

#endif
