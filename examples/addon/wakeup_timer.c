/* A sample add-on peripheral: a wake-up timer with an output pin and a wake-up input.
 *
 *   WKCON (E8h, bit-addressable)  bit 0 WKRUN  run the timer
 *                                 bit 1 WKF    wake-up flag (interrupt request; software clears it)
 *                                 bit 2 WKIE   interrupt enable
 *   WKRLD (E9h)   period in units of 100 machine cycles (0: 256 units)
 *   WKCNT (EAh)   wake-ups since reset (counts on; a write sets it)
 *   WKOUT (VTR)   output pin, toggled at every period
 *   WKIN  (VTR)   input pin: a rising edge sets WKF
 *
 * The interrupt "Wake-up Timer" has vector 0033h, request WKF, enable WKIE (and EA).
 *
 * Build it as a shared library that does not link libmavo.so:
 *     cc -shared -fPIC -I<mavo>/include wakeup_timer.c -o libwakeup_timer.so
 * and name it in the parameter line:  mavo-sim --params "-P52 -D libwakeup_timer.so" ...
 * A relative name is looked for in the directory of the host's base path (mavo-sim: the
 * current directory); a path that holds a '-' goes in double quotes: -D "/opt/my-lib/x.so".
 */
#include <mavo_addon.h>

#define WKCON 0xE8
#define WKRLD 0xE9
#define WKCNT 0xEA
#define WKRUN 0x01
#define WKF 0x02
#define WKIE 0x04
#define CYCLES_PER_UNIT 100u

static VrexVtr *wkout;
static VrexVtr *wkin;
static VrexTimer *timer;
static uint32_t wkin_level;
static uint32_t count;

static uint32_t period(void)
{
    uint32_t reload = 0, previous = 0;
    VrexReadSFR(WKRLD, &reload, &previous, 0xFF);
    return (reload ? reload : 256u) * CYCLES_PER_UNIT;
}

/* Period over: raise the flag, count, toggle the pin and start the next period. */
static void expired(void)
{
    uint32_t pin = 0;
    VrexWriteSFR(WKCON, WKF, WKF);
    count = (count + 1) & 0xFF;
    VrexWriteSFR(WKCNT, count, 0xFF);
    VrexReadVTR(wkout, &pin);
    VrexWriteVTR(wkout, pin ^ 1u);
    VrexSetTimer(timer, period());
}

/* WKRUN starts the timer with a full period and stops it. */
static void wkcon_written(void)
{
    uint32_t now = 0, before = 0;
    VrexReadSFR(WKCON, &now, &before, 0xFF);
    if ((now & WKRUN) && !(before & WKRUN))
        VrexSetTimer(timer, period());
    else if (!(now & WKRUN))
        VrexSetTimer(timer, 0xFFFFFFFFu);
}

static void wkcnt_written(void)
{
    uint32_t now = 0, before = 0;
    VrexReadSFR(WKCNT, &now, &before, 0xFF);
    count = now;
}

static void wkin_written(void)
{
    uint32_t level = 0;
    VrexReadVTR(wkin, &level);
    level &= 1u;
    if (level && !wkin_level)
        VrexWriteSFR(WKCON, WKF, WKF);
    wkin_level = level;
}

static int define(void)
{
    static const VrexInterrupt source = {
        0x33, "Wake-up Timer",
        {0, 0, 0},
        {WKCON, WKF, "WKF"},
        {WKCON, WKIE, "WKIE"},
        {0, 0, 0},
        0, 0,
        7, 0,
    };
    if (!VrexDefineSFR("WKCON", WKCON, VREX_SFR_BYTE, 0) || !VrexDefineSFR("WKRUN", WKCON, VREX_SFR_BIT, 0) ||
        !VrexDefineSFR("WKF", WKCON, VREX_SFR_BIT, 1) || !VrexDefineSFR("WKIE", WKCON, VREX_SFR_BIT, 2) ||
        !VrexDefineSFR("WKRLD", WKRLD, VREX_SFR_BYTE, 0) || !VrexDefineSFR("WKCNT", WKCNT, VREX_SFR_BYTE, 0))
        return 0;
    wkout = VrexDefineVTR("WKOUT", VREX_VTR_BYTE, 0);
    wkin = VrexDefineVTR("WKIN", VREX_VTR_BYTE, 0);
    timer = VrexCreateTimer(expired);
    if (!wkout || !wkin || !timer)
        return 0;
    if (!VrexDeclareInterrupt(&source))
        return 0;
    if (!VrexSetWatchOnSFR(WKCON, wkcon_written, VREX_WATCH_WRITE) ||
        !VrexSetWatchOnSFR(WKCNT, wkcnt_written, VREX_WATCH_WRITE) ||
        !VrexSetWatchOnVTR(wkin, wkin_written, VREX_WATCH_WRITE))
        return 0;
    VrexMessage("Wake-up timer add-on on %s\n", VrexGetExtInfo()->Start.DeviceKey);
    return 1;
}

/* Reset: the timer is already stopped; the registers and the pin go back to 0. */
static void reset(void)
{
    count = 0;
    VrexWriteSFR(WKCON, 0, 0xFF);
    VrexWriteSFR(WKRLD, 0, 0xFF);
    VrexWriteSFR(WKCNT, 0, 0xFF);
    VrexWriteVTR(wkout, 0);
}

VREX_API int VrexEntry(int event, void *argument)
{
    switch (event) {
    case VREX_EVENT_CPU:
        return *(const uint32_t *)argument == 8051;
    case VREX_EVENT_START:
        return define();
    case VREX_EVENT_RESET:
        reset();
        return 1;
    default:
        return 1;
    }
}
