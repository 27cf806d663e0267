// Clock-control cores: a reload prescaler (CKRL), oscillator selection (CKSEL, OSCCON) and
// PLLs, on top of the per-unit X2 bits.
#include "core/clock.h"
#include "core/cores.h"
#include "core/cores_common.h"
#include "core/module_state.h"
#include "core/modules.h"
#include "platform/ui/message_box.h"

namespace mavo {

// Other code addresses these records by position: 0 and 1 are the oscillators, 2 is CLOCK. The
// start event overwrites the initial values of XTAL_A and CLOCK, while XTAL_B keeps 32768. The
// null name ends the list.
VtrRecord Ic2ClockVtrs[] = {
    {"XTAL_A", VtrType::Uint32, 0, nullptr, {.Dword = 12000000}},
    {"XTAL_B", VtrType::Uint32, 0, nullptr, {.Dword = 32768}},
    {"CLOCK", VtrType::Uint32, 0, nullptr, {.Dword = 1000000}},
    {nullptr, 0, 0, nullptr, {}},
};
// CLOCK is at index 3 here, not 2, and CONFIG at index 4 is read by the reset callback. Only
// XTAL_A and CLOCK get new initial values at start.
VtrRecord Osc3ClockVtrs[] = {
    {"XTAL_A", VtrType::Uint32, 0, nullptr, {.Dword = 12000000}},
    {"XTAL_B", VtrType::Uint32, 0, nullptr, {.Dword = 12000000}},
    {"XTAL_C", VtrType::Uint32, 0, nullptr, {.Dword = 200000}},
    {"CLOCK", VtrType::Uint32, 0, nullptr, {.Dword = 1000000}},
    {"CONFIG", VtrType::Byte, 0, nullptr, {.Byte = 0xFF}},
    {nullptr, 0, 0, nullptr, {}},
};

namespace {

constexpr uint32_t Ckcon0 = 0x8F;
constexpr uint32_t Ckcon1 = 0xAF;
constexpr uint32_t Ckrl = 0x97;
constexpr uint32_t Cksel = 0x85;
constexpr uint32_t Osccon = 0x86;
constexpr uint32_t Auxr = 0x8E;
constexpr uint32_t Auxr1 = 0xA2;
constexpr uint32_t Bmsel = 0x92;
constexpr uint32_t Conf = 0xEF;
constexpr uint32_t PllconA3 = 0xA3;
constexpr uint32_t Plldiv = 0xA4;
constexpr uint32_t PllconE9 = 0xE9;
constexpr uint32_t Pllndiv = 0xEE;
// The same address as Conf. The two names belong to different variants, so no symbol table lists
// both.
constexpr uint32_t Pllrdiv = 0xEF;

// Used by both the 5131 and the 5132 variants. PLLCLK at index 2 is an output that the PLL watches
// compute.
VtrRecord PllClockVtrs[] = {
    {"XTAL", VtrType::Uint32, 0, nullptr, {.Dword = 12000000}},
    {"CLOCK", VtrType::Uint32, 0, nullptr, {.Dword = 1000000}},
    {"PLLCLK", VtrType::Uint32, 0, nullptr, {.Dword = 48000000}},
    {nullptr, 0, 0, nullptr, {}},
};

// These references fix the positions in the VTR tables, so a record inserted before them would
// silently redirect them.
VtrRecord& XtalA = Ic2ClockVtrs[0];
VtrRecord& XtalB = Ic2ClockVtrs[1];
VtrRecord& Osc3A = Osc3ClockVtrs[0];
VtrRecord& Osc3B = Osc3ClockVtrs[1];
VtrRecord& Osc3C = Osc3ClockVtrs[2];
VtrRecord& ConfigVtr = Osc3ClockVtrs[4];

// CKCON0 unit bits (bit 1 Timer 0 ... bit 7 I2C) and the CKCON1 bits of each family.
const UnitBit UnitsA[] = {
    {0, 1, &Timer0ClockDivisor},   {0, 2, &Timer1ClockDivisor},
    {0, 3, &Timer2ClockDivisor, &Timer2BaudClockDivisor},
    {0, 4, &Serial0ClockDivisor},  {0, 5, &PcaClockDivisor},
    {0, 6, &WatchdogClockDivisor}, {0, 7, &I2cClockDivisor},
    {1, 0, &SpiClockDivisor},
};
// UnitsA plus the second serial unit on CKCON1 bit 1. ResetDivisors also uses this table, as it
// covers most of the divisors.
const UnitBit UnitsC[] = {
    {0, 1, &Timer0ClockDivisor},   {0, 2, &Timer1ClockDivisor},
    {0, 3, &Timer2ClockDivisor, &Timer2BaudClockDivisor},
    {0, 4, &Serial0ClockDivisor},  {0, 5, &PcaClockDivisor},
    {0, 6, &WatchdogClockDivisor}, {0, 7, &I2cClockDivisor},
    {1, 0, &SpiClockDivisor},      {1, 1, &Serial1ExClockDivisor},
};
// I2C is switched by CKCON1 bit 1 here, and CKCON0 bit 7 has no unit.
const UnitBit UnitsD[] = {
    {0, 1, &Timer0ClockDivisor},   {0, 2, &Timer1ClockDivisor},
    {0, 3, &Timer2ClockDivisor, &Timer2BaudClockDivisor},
    {0, 4, &Serial0ClockDivisor},  {0, 5, &PcaClockDivisor},
    {0, 6, &WatchdogClockDivisor}, {1, 0, &SpiClockDivisor},
    {1, 1, &I2cClockDivisor},
};
const UnitBit UnitsE[] = {
    {0, 1, &Timer0ClockDivisor},  {0, 2, &Timer1ClockDivisor}, {0, 4, &Serial0ClockDivisor},
    {0, 5, &PcaClockDivisor},     {0, 6, &WatchdogClockDivisor}, {1, 0, &SpiClockDivisor},
};
// No entry uses the second register; the smart-card divisor is set separately by the watch.
const UnitBit UnitsF[] = {
    {0, 1, &Timer0ClockDivisor}, {0, 2, &Timer1ClockDivisor}, {0, 4, &Serial0ClockDivisor},
    {0, 6, &WatchdogClockDivisor},
};
// The units are given the prescaler value as divisor instead of the usual 2.
const UnitBit UnitsG[] = {
    {0, 1, &Timer0ClockDivisor},  {0, 2, &Timer1ClockDivisor}, {0, 4, &Serial0ClockDivisor},
    {0, 6, &WatchdogClockDivisor}, {1, 0, &SpiClockDivisor},
};
// Per-unit form of the 5132 (as the one-register CKCON of the X2 cores).
const UnitBit Units5132[] = {
    {0, 1, &Timer0ClockDivisor},   {0, 2, &Timer1ClockDivisor},
    {0, 3, &Timer2ClockDivisor, &Timer2BaudClockDivisor},
    {0, 4, &Serial0ClockDivisor},  {0, 5, &PcaClockDivisor},
    {0, 6, &WatchdogClockDivisor}, {0, 7, &CanClockDivisor, &I2cClockDivisor},
};

// A reload of 0xFF would give 0, which must not become a divider, so callers handle that value
// first. With base 12, 0xFE gives 12 and 0xF0 gives 12 x 15 = 180.
uint32_t Prescaled(uint32_t base, uint8_t ckrl) { return base * (255u - ckrl); }

void WarnClock(const char* text) {
    ui::ShowMessageBox(nullptr, text, "Warning", ui::Icon::Warning);
}

bool SelectedOscillatorStopped(uint8_t cksel, uint8_t osccon) {
    // CKSEL bit 0 set selects oscillator A, enabled by OSCCON bit 0; clear selects B, enabled by
    // OSCCON bit 1. CKSEL 0 with OSCCON 1 therefore counts as stopped.
    return (cksel & 1) ? !(osccon & 0x01) : !(osccon & 0x02);
}

// --- Clock watches -----------------------------------------------------------------------

// 51IC2 and ATxD2: oscillators A and B, prescaler on oscillator A.
void ClockWatchA() {
    // Registers and masks match the ClockWatchA entries in WatchesIc2. Keep both in step, or a
    // write may trigger the watch and then be judged by the wrong bits.
    static constexpr WatchedRegister group[] = {
        {Ckcon0, 0xFF}, {Ckcon1, 0x01}, {Ckrl, 0xFF}, {Cksel, 0x01}, {Osccon, 0x03}};
    if (ResetInProgress || !AccessedRegisterChanged(group)) return;
    SfrValue cksel = ReadSfr(Cksel), osccon = ReadSfr(Osccon);
    // Tests for a change in the selection itself, so that later writes to CKRL or CKCON0 do not
    // repeat the message. The new clock setting is still applied after the warning.
    if ((cksel.Changed(0x01) || osccon.Changed(0x03)) &&
        SelectedOscillatorStopped(cksel.Current, osccon.Current))
        WarnClock("Invalid Clock Configuraton !\nSelected Oscillator is stopped.\n(must be enabled)");
    BeginClockChange();
    uint8_t ckcon0 = CurrentSfr(Ckcon0), ckrl = CurrentSfr(Ckrl);
    bool x2 = ckcon0 & 0x01, oscA = cksel.Current & 0x01;
    // 0xFF means no prescaling, and oscillator B bypasses the prescaler whatever CKRL holds.
    bool prescaled = oscA && ckrl != 0xFF;
    // On oscillator A in X1 mode, CKRL 0xFF gives 12, 0xFE gives 24 and 0xFD gives 48. X2 mode
    // halves each of these. Oscillator B gives 6 in both modes.
    if (x2)
        ClockDivider = prescaled ? Prescaled(12, ckrl) : 6;
    else
        ClockDivider = prescaled ? Prescaled(24, ckrl) : (oscA ? 12 : 6);
    ApplyUnitBits(UnitsA, x2, ckcon0, CurrentSfr(Ckcon1));
    // Switched before EndClockChange, so that divider and oscillator change within the same clock
    // change.
    ActiveOscillator = oscA ? XtalA.Handle : XtalB.Handle;
    EndClockChange();
}

// 51RB2/51RC2 (B) and ATRE2/ATIE2 (C): one oscillator with the prescaler.
void PrescalerWatch(std::span<const UnitBit> units, uint8_t ckcon1Mask) {
    // Built on each call because the CKCON1 mask comes from the caller; it must match the mask in
    // that family's watch table.
    const WatchedRegister group[] = {{Ckcon0, 0xFF}, {Ckcon1, ckcon1Mask}, {Ckrl, 0xFF}};
    if (ResetInProgress || !AccessedRegisterChanged(group)) return;
    BeginClockChange();
    uint8_t ckcon0 = CurrentSfr(Ckcon0), ckrl = CurrentSfr(Ckrl);
    bool x2 = ckcon0 & 0x01;
    // 0xFF is taken out first since Prescaled would return 0 for it. A reload of 0xFE gives 12 in
    // X2 mode and 24 in X1 mode.
    if (x2)
        ClockDivider = ckrl == 0xFF ? 6 : Prescaled(12, ckrl);
    else
        ClockDivider = ckrl == 0xFF ? 12 : Prescaled(24, ckrl);
    ApplyUnitBits(units, x2, ckcon0, CurrentSfr(Ckcon1));
    EndClockChange();
}
void ClockWatchB() { PrescalerWatch(UnitsA, 0x01); }
// The wider mask takes in CKCON1 bit 1, which UnitsC uses for the second serial unit.
void ClockWatchC() { PrescalerWatch(UnitsC, 0x03); }

// 5103 and 5131: X2 with per-unit bits, no prescaler.
void ClockWatchD() {
    static constexpr WatchedRegister group[] = {{Ckcon0, 0xFF}, {Ckcon1, 0x01}};
    if (ResetInProgress || !AccessedRegisterChanged(group)) return;
    BeginClockChange();
    uint8_t ckcon0 = CurrentSfr(Ckcon0);
    bool x2 = ckcon0 & 0x01;
    ClockDivider = x2 ? 6 : 12;
    ApplyUnitBits(UnitsD, x2, ckcon0, CurrentSfr(Ckcon1));
    EndClockChange();
}

// 5111/5112: oscillators A and B with the internal fall-back oscillator C.
void ClockWatchE() {
    static constexpr WatchedRegister group[] = {
        {Ckcon0, 0x77}, {Ckcon1, 0x03}, {Ckrl, 0xFF}, {Cksel, 0xFF}, {Osccon, 0x03}};
    if (ResetInProgress || !AccessedRegisterChanged(group)) return;
    SfrValue cksel = ReadSfr(Cksel), osccon = ReadSfr(Osccon);
    // Evaluated once for two uses: the warning below and the switch to oscillator C at the end.
    bool stopped = SelectedOscillatorStopped(cksel.Current, osccon.Current);
    // CONFIG bit 1, as latched at the last reset, only enables the message. The fall-back to
    // oscillator C takes place with or without it.
    if ((ConfigVtrValue & 0x02) && (cksel.Changed() || osccon.Changed(0x03)) && stopped)
        WarnClock("Invalid Clock Configuraton !\nNo active Clock.");
    BeginClockChange();
    uint8_t ckcon0 = CurrentSfr(Ckcon0);
    bool x2 = ckcon0 & 0x01;
    // Counts from 256, so 0xFF needs no special case: it gives 12, 0xFE gives 24 and 0x00 gives
    // 3072. In X2 mode CKRL has no effect on the CPU clock.
    ClockDivider = x2 ? 6 : 12 * (256u - CurrentSfr(Ckrl));
    ApplyUnitBits(UnitsE, x2, ckcon0, CurrentSfr(Ckcon1));
    ActiveOscillator = (cksel.Current & 1) ? Osc3A.Handle : Osc3B.Handle;
    // Must follow the normal selection, because it overrides both the oscillator and the divider.
    // The unit divisors set above stay as they are.
    if (stopped) {
        ActiveOscillator = Osc3C.Handle;
        ClockDivider = 6;
    }
    EndClockChange();
}

// 5121: 4-bit prescaler and the smart-card clock bit.
void ClockWatchF() {
    static constexpr WatchedRegister group[] = {{Ckcon0, 0x57}, {Ckcon1, 0x08}, {Ckrl, 0x0F}};
    if (ResetInProgress || !AccessedRegisterChanged(group)) return;
    BeginClockChange();
    uint8_t ckcon0 = CurrentSfr(Ckcon0), ckcon1 = CurrentSfr(Ckcon1);
    // Bit 0 is dropped, so 0x0E and 0x0F act alike and the reload takes even values from 0 to 14.
    uint8_t reload = CurrentSfr(Ckrl) & 0x0E;
    bool x2 = ckcon0 & 0x01;
    uint32_t base = x2 ? 6 : 12;
    ApplyUnitBits(UnitsF, x2, ckcon0, ckcon1);
    // Unlike the units in the table, this bit counts in X1 mode too.
    SmartCardClockDivisor = (ckcon1 & 0x08) ? 2 : 1;
    // 0x0E stands for no prescaling, as the formula would give 0 there. In X1 mode 0x0C gives 2 x
    // 12 = 24 and 0x00 gives 14 x 12 = 168.
    ClockDivider = reload == 0x0E ? base : (14u - reload) * base;
    EndClockChange();
}

// 5122: prescaler on the units in X2 mode, on the CPU in X1 mode, and the PLL.
void ClockWatchG() {
    static bool busy = false;
    static constexpr WatchedRegister group[] = {{Ckcon0, 0xFF}, {Ckcon1, 0x01}, {Ckrl, 0x0F},
                                                {Cksel, 0xFF},  {PllconA3, 0x07}, {Plldiv, 0xFF}};
    // The watch writes PLLCON, which it also watches; busy stops a nested run from starting a
    // second clock change inside this one.
    if (busy || ResetInProgress || !AccessedRegisterChanged(group)) return;
    busy = true;
    BeginClockChange();
    // The lock bit follows the enable bit.
    uint8_t pllcon = CurrentSfr(PllconA3);
    // Copies bit 1 into bit 0 and keeps the rest: 0x02 becomes 0x03, and 0x01 becomes 0x00.
    uint8_t locked = uint8_t((pllcon & ~0x01) | ((pllcon >> 1) & 0x01));
    if (locked != pllcon) WriteSfr(PllconA3, locked, 0x01);
    uint8_t ckcon0 = CurrentSfr(Ckcon0);
    // Ranges from 2 for a reload of 0x0F to 32 for 0x00, so it is never zero.
    uint32_t d = 2 * (16u - (CurrentSfr(Ckrl) & 0x0F));
    bool x2 = ckcon0 & 0x01;
    // In X1 mode a reload of 0x0F gives 6 x 2 = 12, the plain 12-clock rate, and 0x0E gives 24. In
    // X2 mode the CPU stays at 6 and d goes to the units instead.
    ClockDivider = x2 ? 6 : 6 * d;
    ApplyUnitBits(UnitsG, x2, ckcon0, CurrentSfr(Ckcon1), d);
    // The PLL drives the CPU only when it is both selected and locked, and the lock bit tested is
    // the one just computed. PLLDIV 0x31 multiplies by 4 and divides by 2, so an X2 divider of 6
    // becomes 12.
    if ((CurrentSfr(Cksel) & 0x01) && (locked & 0x01)) {
        uint8_t plldiv = CurrentSfr(Plldiv);
        ClockMultiplier = (plldiv >> 4) + 1u;
        ClockDivider *= (plldiv & 0x0F) + 1u;
    } else {
        // The multiplier outlives the call, so leaving the PLL has to put it back to 1.
        ClockMultiplier = 1;
    }
    EndClockChange();
    busy = false;
}

// 5131 (A) and 5132/51SND1 (B): the PLL output VTR; the CPU clock does not depend on it.
bool pllBusy = false;

void WritePllClock(uint64_t hz) {
    VtrValue value{};
    value.Dword = hz > UINT32_MAX ? UINT32_MAX : uint32_t(hz);
    // Without a handle or a write service the value is dropped. Values beyond 32 bits are held at
    // the maximum, not wrapped.
    if (PllClockVtrs[2].Handle && Services && Services->WriteVTR)
        Services->WriteVTR(PllClockVtrs[2].Handle, &value);
}

void PllWatchA() {
    // Writing PLLCON or PLLCLK below can trigger this watch again, as both are in its watch
    // tables. Each path must clear the flag before leaving.
    if (pllBusy) return;
    pllBusy = true;
    uint8_t plldiv = CurrentSfr(Plldiv), pllcon = CurrentSfr(PllconA3);
    // Held in 64 bits because the frequency is multiplied by up to 16 before the division.
    uint64_t f = OscillatorHz();
    if (pllcon & 0x02) {
        // Bit 0 reports lock as soon as bit 1 enables the PLL; there is no lock delay.
        WriteSfr(PllconA3, uint8_t(pllcon | 0x01), 0x03);
        // High nibble plus one multiplies, low nibble plus one divides: PLLDIV 0x30 at 12 MHz
        // gives 4 x 12 / 1 = 48 MHz.
        WritePllClock(((plldiv >> 4) + 1u) * f / ((plldiv & 0x0F) + 1u));
    } else {
        WriteSfr(PllconA3, uint8_t(pllcon & ~0x01), 0x03);
        WritePllClock(0);
    }
    pllBusy = false;
}

void PllWatchB() {
    if (pllBusy) return;
    pllBusy = true;
    uint8_t pllcon = CurrentSfr(PllconE9);
    uint64_t f = OscillatorHz();
    // Runs only with bit 1 set and bit 3 clear. The reset value 0x08 therefore leaves the PLL off.
    if ((pllcon & 0x0A) == 0x02) {
        // A 10-bit value: PLLRDIV holds the upper eight bits and PLLCON bits 7 and 6 the lower
        // two, for a range of 0 to 1023.
        uint64_t r = CurrentSfr(Pllrdiv) * 4u + (pllcon >> 6);
        WriteSfr(PllconE9, uint8_t(pllcon | 0x01), 0xCB);
        // With PLLRDIV 1 and both upper PLLCON bits set, r is 7; at 12 MHz and PLLNDIV 1 the
        // output is 8 x 12 / 2 = 48 MHz.
        WritePllClock((r + 1) * f / (CurrentSfr(Pllndiv) + 1u));
    } else {
        WriteSfr(PllconE9, uint8_t(pllcon & ~0x01), 0xCB);
        WritePllClock(0);
    }
    pllBusy = false;
}

// 5111/5112: CONF shows the CONFIG byte latched at reset.
void ConfWatch() {
    static bool busy = false;
    if (busy || ResetInProgress) return;
    busy = true;
    // Puts the latched byte back after a write to CONF, so the program cannot change what it reads
    // there.
    WriteSfr(Conf, uint8_t(ConfigVtrValue));
    busy = false;
}

// ATRE2/ATIE2: AUXR1 bit 5 is the boot flag the host reads from its device state block.
void BootFlagWatch() {
    if (Services && Services->DeviceStateBlock)
        Services->DeviceStateBlock[192] = (CurrentSfr(Auxr1) & 0x20) ? 1 : 0;
}

// --- Starts and resets ---------------------------------------------------------------------

// The unit divisors follow the clock registers' reset values (unit bits clear).
void ResetDivisors() {
    // With x2 false every listed divisor becomes 1 whatever the register values are. UnitsC and
    // Units5132 together cover all units in the tables above, and the smart-card divisor is in
    // neither. A divisor added to another table needs to be reset here as well.
    ApplyUnitBits(UnitsC, false, 0, 0);
    ApplyUnitBits(Units5132, false, 0, 0);
    SmartCardClockDivisor = 1;
}

// Hardware byte bit 7 (X2 at reset), bit 6 (AUXR1 bit 5), bit 3 (AUXR bit 1).
void ApplyHardwareByte(uint8_t hwb, bool auxr1Bit, bool auxrBit) {
    // Bit 7 is active low: 0xFF starts in X1 mode with divider 12, 0x7F in X2 mode with divider 6.
    // The CKCON0 reset value and the divider are set together so that they agree.
    bool x2 = !(hwb & 0x80);
    SetResetBit(Ckcon0, 0, x2);
    ClockDivider = x2 ? 6 : 12;
    // AUXR1 bit 5 takes the inverse of its hardware bit, while AUXR bit 1 below takes its bit
    // unchanged.
    if (auxr1Bit) SetResetBit(Auxr1, 5, !(hwb & 0x40));
    if (auxrBit) SetResetBit(Auxr, 1, hwb & 0x08);
}

void ResetIc2() {
    ClockMultiplier = 1;
    ResetDivisors();
    uint8_t hwb = ReadHardwareByte();
    // Sets the divider for oscillator A, so it must run before the correction for oscillator B
    // further down.
    ApplyHardwareByte(hwb, true, true);
    bool oscA = hwb & 0x20;
    SetResetValue(Cksel, oscA ? 1 : 0);
    // Enables just the selected oscillator, so the clock watch does not find the selected one
    // stopped after reset.
    SetResetValue(Osccon, oscA ? 1 : 2);
    ActiveOscillator = oscA ? XtalA.Handle : XtalB.Handle;
    // Oscillator B runs six clocks per cycle in X1 as well (as the clock watch computes).
    if (!oscA) ClockDivider = 6;
    UpdateCoreClock();
}

void Reset51RB2() {
    ClockMultiplier = 1;
    ResetDivisors();
    ApplyHardwareByte(ReadHardwareByte(), true, true);
    UpdateCoreClock();
}

void ResetATRE2() {
    ClockMultiplier = 1;
    ResetDivisors();
    uint8_t hwb = ReadHardwareByte();
    // AUXR1 bit 5 is left at its table value in this family, where that bit is the boot flag.
    ApplyHardwareByte(hwb, false, true);
    SetResetValue(Bmsel, hwb & 0x07);
    UpdateCoreClock();
}

void Reset5131() {
    ResetDivisors();
    // AUXR keeps the reset value from the table. The 5132 variant uses this callback too.
    ApplyHardwareByte(ReadHardwareByte(), true, false);
    UpdateCoreClock();
}

void Reset5111() {
    // Zeroed first: if CONFIG cannot be read, the byte is 0 and oscillator B is selected.
    VtrValue config{};
    if (ConfigVtr.Handle && Services && Services->ReadVTR)
        Services->ReadVTR(ConfigVtr.Handle, &config);
    // The watches work from this copy, so a new CONFIG value takes effect at the next reset and
    // not before.
    ConfigVtrValue = config.Byte;
    SetResetValue(Conf, config.Byte);
    bool oscA = config.Byte & 0x10;
    SetResetValue(Cksel, oscA ? 1 : 0);
    SetResetValue(Osccon, oscA ? 1 : 2);
    ActiveOscillator = oscA ? Osc3A.Handle : Osc3B.Handle;
    ClockVtr = Osc3ClockVtrs[3].Handle;
    ClockMultiplier = 1;
    ClockDivider = 12;
    ResetDivisors();
    UpdateCoreClock();
}

void ResetTwelveClock() {
    ResetDivisors();
    TwelveClockReset();
}

// --- Variant tables ---------------------------------------------------------------------------

constexpr CoreSfrWatch Auxr1Bit2 = {Auxr1Bit2Watch, Auxr1, 0x04};
constexpr CoreSfrWatch AuxrMovx = {AuxrMovxWatch, Auxr, 0x20};

constexpr CoreSymbol SymbolsIc2[] = {{"CKCON0", Ckcon0}, {"CKCON1", Ckcon1}, {"CKRL", Ckrl},
                                     {"CKSEL", Cksel},   {"OSCCON", Osccon}, {"AUXR", Auxr},
                                     {"AUXR1", Auxr1}};
constexpr CoreSymbol Symbols51RB2[] = {{"CKCON0", Ckcon0}, {"CKCON1", Ckcon1}, {"CKRL", Ckrl},
                                       {"AUXR", Auxr},     {"AUXR1", Auxr1}};
constexpr CoreSymbol SymbolsATRE2[] = {{"CKCON0", Ckcon0}, {"CKCON1", Ckcon1}, {"CKRL", Ckrl},
                                       {"AUXR", Auxr},     {"AUXR1", Auxr1},   {"BMSEL", Bmsel}};
constexpr CoreSymbol Symbols5103[] = {{"CKCON0", Ckcon0}, {"CKCON1", Ckcon1}, {"AUXR1", Auxr1}};
constexpr CoreSymbol Symbols5111[] = {{"CKCON0", Ckcon0}, {"CKCON1", Ckcon1}, {"CKRL", Ckrl},
                                      {"CKSEL", Cksel},   {"OSCCON", Osccon}, {"CONF", Conf},
                                      {"AUXR", Auxr},     {"AUXR1", Auxr1}};
constexpr CoreSymbol Symbols5121[] = {{"CKCON0", Ckcon0}, {"CKCON1", Ckcon1}, {"CKRL", Ckrl},
                                      {"DCCKPS", 0xBF},   {"AUXR", Auxr},     {"AUXR1", Auxr1},
                                      {"RCON", 0xD1}};
constexpr CoreSymbol Symbols5122[] = {{"CKCON0", Ckcon0}, {"CKCON1", Ckcon1}, {"CKRL", Ckrl},
                                      {"DCCKPS", 0xBF},   {"AUXR", Auxr},     {"AUXR1", Auxr1},
                                      {"RCON", 0xD1},     {"CKSEL", Cksel},   {"PLLCON", PllconA3},
                                      {"PLLDIV", Plldiv}};
constexpr CoreSymbol Symbols5131[] = {{"CKCON0", Ckcon0},     {"CKCON1", Ckcon1},
                                      {"PLLCON", PllconA3},   {"PLLDIV", Plldiv},
                                      {"AUXR", Auxr},         {"AUXR1", Auxr1}};
// Address 0x8F carries the name CKCON here, as this variant has one clock register and no CKCON1.
constexpr CoreSymbol Symbols5132[] = {{"CKCON", Ckcon0},      {"PLLCON", PllconE9},
                                      {"PLLNDIV", Pllndiv},   {"PLLRDIV", Pllrdiv},
                                      {"AUXR", Auxr},         {"AUXR1", Auxr1}};

// CKRL 0xFF means no prescaling. The CKSEL and OSCCON values are only defaults that ResetIc2
// replaces, but the entries must stay, since SetResetValue ignores unlisted registers.
constexpr CoreResetValue ResetValuesIc2[] = {
    {Ckcon0, 0xFF, 0},    {Ckcon1, 0x01, 0}, {Ckrl, 0xFF, 0xFF}, {Cksel, 0x01, 1},
    {Osccon, 0x07, 1},    {Auxr, 0xFF, 0},   {Auxr1, 0xFF, 0}};
// Differs from ResetValuesIc2 in AUXR alone. Bit 3 stays set, because the hardware byte changes
// only bit 1.
constexpr CoreResetValue ResetValuesATxD2[] = {
    {Ckcon0, 0xFF, 0},    {Ckcon1, 0x01, 0}, {Ckrl, 0xFF, 0xFF}, {Cksel, 0x01, 1},
    {Osccon, 0x07, 1},    {Auxr, 0xFF, 0x08}, {Auxr1, 0xFF, 0}};
constexpr CoreResetValue ResetValues51RB2[] = {
    {Ckcon0, 0xFF, 0}, {Ckcon1, 0x01, 0}, {Ckrl, 0xFF, 0xFF}, {Auxr, 0xFF, 0}, {Auxr1, 0xFF, 0}};
constexpr CoreResetValue ResetValuesATRE2[] = {
    {Ckcon0, 0xFF, 0}, {Ckcon1, 0x03, 0}, {Ckrl, 0xFF, 0xFF}, {Auxr, 0xFF, 0}, {Auxr1, 0xFF, 0},
    {Bmsel, 0xFF, 0}};
constexpr CoreResetValue ResetValues5103[] = {{Ckcon0, 0xFF, 0}, {Ckcon1, 0x01, 0}, {Auxr1, 0xFF, 0}};
// CKSEL, OSCCON and CONF are placeholders that Reset5111 fills from the CONFIG byte.
constexpr CoreResetValue ResetValues5111[] = {
    {Ckcon0, 0x77, 0}, {Ckcon1, 0x03, 0}, {Ckrl, 0xFF, 0xFF}, {Cksel, 0xFF, 1},
    {Osccon, 0x07, 1}, {Conf, 0xFF, 0xFF}, {Auxr, 0x01, 0},   {Auxr1, 0x01, 0}};
constexpr CoreResetValue ResetValues5121[] = {
    {Ckcon0, 0x57, 0}, {Ckcon1, 0x08, 0}, {Ckrl, 0x0F, 0x0F}, {0xBF, 0x03, 3},
    {Auxr, 0x43, 0},   {Auxr1, 0x01, 0},  {0xD1, 0x08, 0}};
// CKRL 0x0F and a cleared CKSEL match the 12-clock reset: d is 2, so the X1 divider is 6 x 2 = 12,
// and the PLL is not selected.
constexpr CoreResetValue ResetValues5122[] = {
    {Ckcon0, 0x57, 0}, {Ckcon1, 0x08, 0},   {Ckrl, 0x0F, 0x0F}, {0xBF, 0xFF, 0},
    {Auxr, 0x87, 0},   {Auxr1, 0x29, 0x20}, {0xD1, 0x08, 0},    {Cksel, 0xFF, 0},
    {PllconA3, 0x07, 0}, {Plldiv, 0xFF, 0}};
constexpr CoreResetValue ResetValues5131[] = {
    {Ckcon0, 0x7F, 0}, {Ckcon1, 0x01, 0}, {PllconA3, 0x03, 0}, {Plldiv, 0xFF, 0},
    {Auxr, 0xAF, 0x0C}, {Auxr1, 0x29, 0}};
constexpr CoreResetValue ResetValues5132[] = {
    {Ckcon0, 0x47, 0},  {PllconE9, 0xCB, 0x08}, {Pllndiv, 0x7F, 0}, {Pllrdiv, 0xFF, 0},
    {Auxr, 0x7F, 0x0D}, {Auxr1, 0x29, 0}};

constexpr CoreSfrWatch WatchesIc2[] = {
    {ClockWatchA, Ckcon0, 0xFF}, {ClockWatchA, Ckcon1, 0x01}, {ClockWatchA, Ckrl, 0xFF},
    {ClockWatchA, Cksel, 0x01},  {ClockWatchA, Osccon, 0x03}, AuxrMovx, Auxr1Bit2};
constexpr CoreSfrWatch Watches51RB2[] = {
    {ClockWatchB, Ckcon0, 0xFF}, {ClockWatchB, Ckcon1, 0x01}, {ClockWatchB, Ckrl, 0xFF},
    AuxrMovx, Auxr1Bit2};
// AUXR1 has two watches on separate bits: bit 5 for the boot flag and bit 2, which is forced to 0.
constexpr CoreSfrWatch WatchesATRE2[] = {
    {ClockWatchC, Ckcon0, 0xFF}, {ClockWatchC, Ckcon1, 0x03}, {ClockWatchC, Ckrl, 0xFF},
    AuxrMovx, {BootFlagWatch, Auxr1, 0x20}, Auxr1Bit2};
constexpr CoreSfrWatch Watches5103[] = {
    {ClockWatchD, Ckcon0, 0xFF}, {ClockWatchD, Ckcon1, 0x01}, Auxr1Bit2};
constexpr CoreSfrWatch Watches5111[] = {
    {ClockWatchE, Ckcon0, 0x77}, {ClockWatchE, Ckcon1, 0x03}, {ClockWatchE, Ckrl, 0xFF},
    {ClockWatchE, Cksel, 0xFF},  {ClockWatchE, Osccon, 0x03}, {ConfWatch, Conf, 0xFF},
    Auxr1Bit2};
constexpr CoreSfrWatch Watches5121[] = {
    {ClockWatchF, Ckcon0, 0x57}, {ClockWatchF, Ckcon1, 0x08}, {ClockWatchF, Ckrl, 0x0F}};
constexpr CoreSfrWatch Watches5122[] = {
    {ClockWatchG, Ckcon0, 0xFF}, {ClockWatchG, Ckcon1, 0x01}, {ClockWatchG, Ckrl, 0x0F},
    {ClockWatchG, Cksel, 0xFF},  {ClockWatchG, PllconA3, 0x07}, {ClockWatchG, Plldiv, 0xFF}};
constexpr CoreSfrWatch Watches5131[] = {
    {ClockWatchD, Ckcon0, 0xFF}, {ClockWatchD, Ckcon1, 0x01}, {PllWatchA, PllconA3, 0x03},
    {PllWatchA, Plldiv, 0xFF},   Auxr1Bit2};
// Declared ahead because the watch table needs its address before the definition.
void PerUnitWatch5132();
constexpr CoreSfrWatch Watches5132[] = {
    {PerUnitWatch5132, Ckcon0, 0xFF}, {PllWatchB, PllconE9, 0xFF}, {PllWatchB, Pllndiv, 0xFF},
    {PllWatchB, Pllrdiv, 0xFF},       Auxr1Bit2};

const CoreVtrWatch VtrWatchesIc2[] = {
    {&Ic2ClockVtrs[0], UpdateCoreClock}, {&Ic2ClockVtrs[1], UpdateCoreClock},
    {&Ic2ClockVtrs[2], RefuseClockWrite}};
// CONFIG has no watch, since it is read at reset only.
const CoreVtrWatch VtrWatches5111[] = {
    {&Osc3ClockVtrs[0], UpdateCoreClock}, {&Osc3ClockVtrs[1], UpdateCoreClock},
    {&Osc3ClockVtrs[2], UpdateCoreClock}, {&Osc3ClockVtrs[3], RefuseClockWrite}};
// XTAL has two watches because both CLOCK and PLLCLK depend on it. The watch on PLLCLK replaces a
// value written from outside with the computed one.
const CoreVtrWatch VtrWatchesPllA[] = {
    {&PllClockVtrs[0], UpdateCoreClock}, {&PllClockVtrs[1], RefuseClockWrite},
    {&PllClockVtrs[0], PllWatchA},       {&PllClockVtrs[2], PllWatchA}};
const CoreVtrWatch VtrWatchesPllB[] = {
    {&PllClockVtrs[0], UpdateCoreClock}, {&PllClockVtrs[1], RefuseClockWrite},
    {&PllClockVtrs[0], PllWatchB},       {&PllClockVtrs[2], PllWatchB}};

// CKCON of the 5132, one-register per-unit form.
void PerUnitWatch5132() {
    if (ResetInProgress) return;
    // One register drives this clock, so its own change is tested directly instead of through a
    // register group.
    SfrValue ckcon = ReadSfr(Ckcon0);
    if (!ckcon.Changed()) return;
    BeginClockChange();
    bool x2 = ckcon.Current & 0x01;
    ClockDivider = x2 ? 6 : 12;
    // The second register is passed as 0, since no entry in Units5132 refers to it.
    ApplyUnitBits(Units5132, x2, ckcon.Current, 0);
    EndClockChange();
}

constexpr CoreVariant OnStandardPair(std::span<const CoreSymbol> symbols,
                                     std::span<const CoreResetValue> reset,
                                     std::span<const CoreSfrWatch> watches, void (*resetCallback)()) {
    // The initialisers follow the field order of CoreVariant. CLOCK starts at oscillator x 1 / 12,
    // and there is no start hook.
    return {symbols, reset, watches, StandardClockVtrs, &StandardClockVtrs[0],
            &StandardClockVtrs[1], StandardVtrWatches, 1, 12, &StandardInstructionTimes, nullptr,
            resetCallback};
}

constexpr CoreVariant VIc2 = {SymbolsIc2, ResetValuesIc2, WatchesIc2, Ic2ClockVtrs,
                              &Ic2ClockVtrs[0], &Ic2ClockVtrs[2], VtrWatchesIc2, 1, 12,
                              &StandardInstructionTimes, nullptr, ResetIc2};
// Shares everything with VIc2 except the reset values, so a change to those tables or to ResetIc2
// affects both.
constexpr CoreVariant VATxD2 = {SymbolsIc2, ResetValuesATxD2, WatchesIc2, Ic2ClockVtrs,
                                &Ic2ClockVtrs[0], &Ic2ClockVtrs[2], VtrWatchesIc2, 1, 12,
                                &StandardInstructionTimes, nullptr, ResetIc2};
constexpr CoreVariant V51RB2 = OnStandardPair(Symbols51RB2, ResetValues51RB2, Watches51RB2, Reset51RB2);
constexpr CoreVariant VATRE2 = OnStandardPair(SymbolsATRE2, ResetValuesATRE2, WatchesATRE2, ResetATRE2);
constexpr CoreVariant V5103 = OnStandardPair(Symbols5103, ResetValues5103, Watches5103, ResetTwelveClock);
// Has its own VTR list, so the StartComplete event publishes the handles of XTAL_A and CLOCK.
// Reset5111 then picks the oscillator that CONFIG asks for.
constexpr CoreVariant V5111 = {Symbols5111, ResetValues5111, Watches5111, Osc3ClockVtrs,
                               &Osc3ClockVtrs[0], &Osc3ClockVtrs[3], VtrWatches5111, 1, 12,
                               &StandardInstructionTimes, nullptr, Reset5111};
constexpr CoreVariant V5121 = OnStandardPair(Symbols5121, ResetValues5121, Watches5121, ResetTwelveClock);
constexpr CoreVariant V5122 = OnStandardPair(Symbols5122, ResetValues5122, Watches5122, ResetTwelveClock);
constexpr CoreVariant V5131 = {Symbols5131, ResetValues5131, Watches5131, PllClockVtrs,
                               &PllClockVtrs[0], &PllClockVtrs[1], VtrWatchesPllA, 1, 12,
                               &StandardInstructionTimes, nullptr, Reset5131};
constexpr CoreVariant V5132 = {Symbols5132, ResetValues5132, Watches5132, PllClockVtrs,
                               &PllClockVtrs[0], &PllClockVtrs[1], VtrWatchesPllB, 1, 12,
                               &StandardInstructionTimes, nullptr, Reset5131};

}  // namespace

// The variant is a template argument, so each module gets its own event function while the list
// buffers are the same for all of them.
PeripheralModule Core51IC2 = MakeCoreModule<&VIc2>();
PeripheralModule CoreATxD2 = MakeCoreModule<&VATxD2>();
PeripheralModule Core51RB2 = MakeCoreModule<&V51RB2>();
PeripheralModule CoreATRE2 = MakeCoreModule<&VATRE2>();
PeripheralModule Core5103 = MakeCoreModule<&V5103>();
PeripheralModule Core5111 = MakeCoreModule<&V5111>();
PeripheralModule Core5121 = MakeCoreModule<&V5121>();
PeripheralModule Core5122 = MakeCoreModule<&V5122>();
PeripheralModule Core5131 = MakeCoreModule<&V5131>();
PeripheralModule Core5132 = MakeCoreModule<&V5132>();

}  // namespace mavo
