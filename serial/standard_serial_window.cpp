// The window of the standard serial channel ("Serial Channel", dialog 99).
#include "core/clock.h"
#include "serial/serial_channel.h"
#include "serial/serial_window.h"

namespace mavo {

namespace {

enum : int {
    IDC_MODE = 1001,
    IDC_TX_BAUD = 1002,
    IDC_RX_BAUD = 1003,
    IDC_SBUF = 1004,
    IDC_SADEN = 1005,
    IDC_SCON = 1006,
    IDC_TB8 = 1007,
    IDC_SM2 = 1008,
    IDC_REN = 1009,
    IDC_RB8 = 1010,
    IDC_SMOD = 1011,
    IDC_SMOD0 = 1012,
    IDC_FE = 1013,
    IDC_SADDR = 1014,
    IDC_TI = 1017,
    IDC_RI = 1018,
    IDC_RCLK = 1052,
    IDC_TCLK = 1053,
    IDC_SCON_LABEL = 2094,
    IDC_SBUF_LABEL = 2095,
    IDC_SADDR_LABEL = 2096,
    IDC_SADEN_LABEL = 2097,
};

constexpr uint32_t SCON = SfrAddress(0x98), SBUF = SfrAddress(0x99), SADDR = SfrAddress(0xA9),
                   SADEN = SfrAddress(0xB9), PCON = SfrAddress(0x87), TMOD = SfrAddress(0x89),
                   TCON = SfrAddress(0x88), TH1 = SfrAddress(0x8D), T2CON = SfrAddress(0xC8),
                   RCAP2L = SfrAddress(0xCA), RCAP2H = SfrAddress(0xCB);

// The refresh group, in this order.
enum { GSbuf, GPcon, GScon, GTmod, GTcon, GTh1, GT2con, GRcap2l, GRcap2h, GSaddr, GSaden };
// Must match the enum above entry for entry, as the baud code indexes by it. The masks keep the
// bits in use: TMOD F3h is the Timer 1 nibble plus the Timer 0 mode, TCON 40h is TR1, T2CON 36h is
// RCLK, TCLK, TR2 and C/T2.
const SfrGroupEntry Group[] = {
    {SBUF, 0xFF}, {PCON, 0xC0}, {SCON, 0xFF}, {TMOD, 0xF3}, {TCON, 0x40}, {TH1, 0xFF},
    {T2CON, 0x36}, {RCAP2L, 0xFF}, {RCAP2H, 0xFF}, {SADDR, 0xFF}, {SADEN, 0xFF}, {0, 0},
};

const SerialWindowRegister Registers[] = {
    {IDC_SCON, IDC_SCON_LABEL, "SCON0:", "SCON", SCON, false},
    {IDC_SBUF, IDC_SBUF_LABEL, "SBUF0:", "SBUF", SBUF, true},
    {IDC_SADDR, IDC_SADDR_LABEL, "SADDR0:", "SADDR", SADDR, false},
    {IDC_SADEN, IDC_SADEN_LABEL, "SADEN0:", "SADEN", SADEN, false},
};

// Order decides the position within a group: the four Control boxes fill the first row, so the FE
// box starts the second. SM0 and SM1 have no box since the mode combo shows them.
const SerialWindowBit Bits[] = {
    {IDC_SM2, "SM2_0", "SM2", SCON, 0x20, SerialBoxPlace::Control},
    {IDC_REN, "REN_0", "REN", SCON, 0x10, SerialBoxPlace::Control},
    {IDC_TB8, "TB8_0", "TB8", SCON, 0x08, SerialBoxPlace::Control},
    {IDC_RB8, "RB8_0", "RB8", SCON, 0x04, SerialBoxPlace::Control},
    {IDC_TI, "TI_0", "TI", SCON, 0x02, SerialBoxPlace::Interrupt},
    {IDC_RI, "RI_0", "RI", SCON, 0x01, SerialBoxPlace::Interrupt},
    {IDC_SMOD, "SMOD_0", "SMOD", PCON, 0x80, SerialBoxPlace::Baudrate},
    {IDC_SMOD0, "SMOD0", "SMOD0", PCON, 0x40, SerialBoxPlace::Baudrate},
    {IDC_TCLK, "TCLK", "TCLK", T2CON, 0x10, SerialBoxPlace::Baudrate},
    {IDC_RCLK, "RCLK", "RCLK", T2CON, 0x20, SerialBoxPlace::Baudrate},
};

// Modes 1 and 3 in one direction: Timer 2 when its clock bit selects it, else Timer 1.
uint32_t VariableRate(const uint16_t* v, uint32_t x, bool timer2, bool smod) {
    const uint32_t cd = ClockDivider;
    if (timer2) {
        const uint32_t t2con = v[GT2con];
        const uint32_t rcap2 = uint32_t(v[GRcap2h]) << 8 | v[GRcap2l];
        // RCAP2 FFDCh at 11059200 Hz: 65536 - 65500 = 36, times 32 is 1152, which gives 9600. A
        // stopped timer (TR2 clear) or one counting its pin (C/T2 set) gives 0.
        const uint32_t rate = (t2con & 0x04) && !(t2con & 0x02) ? DivideOrZero(x, (65536u - rcap2) * 32u) : 0;
        // Scales by 12 over the current divisors: a product of 12 leaves the rate unchanged, 6
        // doubles it.
        return DivideOrZero(rate * 12u, Timer2BaudClockDivisor * cd);
    }
    if (!Timer1IsBaudSource(uint8_t(v[GTmod]), uint8_t(v[GTcon]))) return 0;
    // TH1 FDh with divisors whose product is 12: 3 * 12 * 32 = 1152, so 11059200 Hz gives 9600, or
    // 19200 with SMOD.
    return DivideOrZero(x, (256u - v[GTh1]) * Timer1ClockDivisor * cd * 32u) << (smod ? 1 : 0);
}

SerialBaudRates Baud(const uint16_t* v, const SerialChannelState* channel) {
    const uint32_t x = OscillatorHz();
    const uint32_t d = Serial0ClockDivisor, cd = ClockDivider;
    const bool fast = SerialFastCoreRules != 0;
    const uint16_t scon = v[GScon];
    const bool smod = (v[GPcon] & 0x80) != 0;
    // The same rule as ShownMode for a shadowed window, but without its null check, so this
    // function needs a channel. Bit 7 of SCON would pass FE off as SM0 under SMOD0.
    const int mode = ((channel->Sm0Shadow & 0x80) >> 6) | ((scon >> 6) & 1);
    switch (mode) {
    case 0: {
        uint32_t rate = DivideOrZero(x, d * cd);
        // Under the fast rules SM2 triples the rate: 921600 becomes 2764800 at 11059200 Hz and a
        // divisor of 12.
        if (fast && (scon & 0x20)) rate *= 3;
        return {rate, rate};
    }
    case 2: {
        // 172800 at 11059200 Hz, or 345600 with SMOD. The scaling below is skipped only under the
        // fast rules with a ClockDivider of up to 4.
        uint32_t rate = smod ? x / 32 : x / 64;
        if (!(fast && cd <= 4)) rate = DivideOrZero(rate * 12u, d * cd);
        return {rate, rate};
    }
    // Modes 1 and 3. TCLK picks the transmit source and RCLK the receive source, so the two rates
    // can differ.
    default:
        return {VariableRate(v, x, (v[GT2con] & 0x10) != 0, smod), VariableRate(v, x, (v[GT2con] & 0x20) != 0, smod)};
    }
}

void Prepare(SerialWindow& w) {
    const SerialWindowOptions& o = StandardSerialWindowOptions;
    // The caption and the numbered texts of the class record stay, whatever KeepTitle says.
    if (o.KeepDialogTexts) return;
    if (!o.KeepTitle) w.SetCaption("Serial Channel");
    w.SetControlText(IDC_SCON_LABEL, o.S0Labels ? "S0CON:" : "SCON:");
    w.SetControlText(IDC_SBUF_LABEL, o.S0Labels ? "S0BUF:" : "SBUF:");
    w.SetControlText(IDC_SADDR_LABEL, "SADDR:");
    w.SetControlText(IDC_SADEN_LABEL, "SADEN:");
    w.SetControlText(IDC_TI, "TI");
    w.SetControlText(IDC_RI, "RI");
    w.SetControlText(IDC_SM2, "SM2");
    w.SetControlText(IDC_TB8, "TB8");
    w.SetControlText(IDC_RB8, "RB8");
    w.SetControlText(IDC_SMOD, o.SmodLabel ? "SMOD" : "SMOD1");
    w.SetControlText(IDC_FE, "FE");
    w.SetControlText(IDC_REN, "REN");
}

const SerialWindowClass CSer0EX = {
    "Serial  Channel 0",
    IDC_MODE, true, SCON, PCON, 0x40, &StandardSerialState,
    IDC_FE, "FE_0",
    IDC_TX_BAUD, "Transmit Baudrate:", IDC_RX_BAUD, "Receive Baudrate:",
    Registers, int(sizeof Registers / sizeof Registers[0]),
    Bits, int(sizeof Bits / sizeof Bits[0]),
    Group, Baud, Prepare,
};

using Window = SerialWindowType<CSer0EX>;
// One state for both window lists below: their entries open the same dialog and differ only in
// menu text.
WindowState State = Window::InitialState();

}  // namespace

PeripheralWindow StandardSerialWindows[2] = {
    {WindowKind::Item, "&Serial", Window::Open, 0, 99, &State},
    {WindowKind::End, nullptr, nullptr, 0, 0, nullptr},
};
PeripheralWindow StandardSerialWindows0[2] = {
    {WindowKind::Item, "Serial &0", Window::Open, 0, 99, &State},
    {WindowKind::End, nullptr, nullptr, 0, 0, nullptr},
};

}  // namespace mavo
