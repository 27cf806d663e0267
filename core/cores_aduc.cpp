// Analog-microcontroller cores: the CPU clock comes from a PLL on a 32768 Hz crystal,
// divided by the CD bits of PLLCON (12-clock cores) or run one clock per cycle (ADuC84x).
#include "core/clock.h"
#include "core/cores.h"
#include "core/cores_common.h"
#include "core/instruction_times.h"
#include "core/module_state.h"
#include "core/modules.h"

namespace mavo {

namespace {

constexpr uint32_t Pllcon = 0xD7;
constexpr uint32_t Cfg814 = 0x9C;
constexpr uint32_t Ewait = 0x9F;

// AD814: its own crystal, the external clock input and CLOCK.
VtrRecord Ad814Vtrs[] = {
    {"XTAL", VtrType::Uint32, 0, nullptr, {.Dword = 32768}},
    {"EXTCLK", VtrType::Uint32, 0, nullptr, {.Dword = 16777216}},
    {"CLOCK", VtrType::Uint32, 0, nullptr, {.Dword = 1000000}},
    {nullptr, 0, 0, nullptr, {}},
};
// Either oscillator may be edited, and each edit recomputes the rate from whichever one is
// selected; CLOCK itself is put back to the computed value.
const CoreVtrWatch Ad814VtrWatches[] = {
    {&Ad814Vtrs[0], UpdateCoreClock},
    {&Ad814Vtrs[1], UpdateCoreClock},
    {&Ad814Vtrs[2], RefuseClockWrite},
};

// PLLCON: the lock bit (6) is read-only; CD (bits 2:0) divides the core clock.
void PllconWatch() {
    // Restoring the lock bit writes PLLCON, the very register this watch serves, so busy stops the
    // nested call. During a reset the reset callbacks set the divider instead.
    static bool busy = false;
    if (busy || ResetInProgress) return;
    SfrValue pllcon = ReadSfr(Pllcon);
    if (!pllcon.Changed()) return;
    busy = true;
    // Only bit 6 goes back to its previous value; the other bits keep what the program wrote.
    // Writing 00h over 43h thus leaves 40h.
    if (pllcon.Changed(0x40)) WriteSfr(Pllcon, pllcon.Previous, 0x40);
    BeginClockChange();
    // CD 3 gives 8 x 12 = 96 clocks per cycle on the 12-clock cores and 8 x 1 = 8 on the
    // single-cycle ones; CD 0 gives 12 and 1. AducCycleBase must therefore have been set by the
    // start hook.
    ClockDivider = (1u << (pllcon.Current & 0x07)) * AducCycleBase;
    EndClockChange();
    busy = false;
}

// CFG814 bit 1: the core runs from EXTCLK without the PLL.
void Cfg814Watch() {
    // Only a real change of bit 1 restarts the clock; a reset is left to Ad814Reset, which selects
    // the crystal.
    if (ResetInProgress || !ReadSfr(Cfg814).Changed(0x02)) return;
    BeginClockChange();
    // Oscillator and multiplier change together inside the bracket, so the rate is never computed
    // from EXTCLK with the PLL factor still applied. The divider stays as PLLCON set it. With the
    // default VTR values both sources give the same rate, since 32768 x 512 = 16777216.
    if (CurrentSfr(Cfg814) & 0x02) {
        ActiveOscillator = Ad814Vtrs[1].Handle;
        ClockMultiplier = 1;
    } else {
        ActiveOscillator = Ad814Vtrs[0].Handle;
        ClockMultiplier = PllMultiplier;
    }
    EndClockChange();
}

// EWAIT: external data memory wait states of the ADuC84x.
void EwaitWatch() { SetMovxTimes((CurrentSfr(Ewait) & 0x07) + 4u); }

// --- Starts and resets ---------------------------------------------------------------------

template <uint32_t Factor>
void PllStart() {
    // Only the factor is recorded here; the reset callback copies it into ClockMultiplier.
    PllMultiplier = Factor;
    WatchdogClockDivisor = Factor;
    AducCycleBase = 12;
}

// Same as PllStart except for the cycle base of 1, which makes PllconWatch compute dividers from 1
// to 128 instead of 12 to 1536.
template <uint32_t Factor>
void SingleCycleStart() {
    PllMultiplier = Factor;
    WatchdogClockDivisor = Factor;
    AducCycleBase = 1;
}

// No PLL here: the factor of 1 leaves the crystal frequency unmultiplied, and the watchdog divisor
// is given directly, not taken from the factor.
void Ad831Start() {
    PllMultiplier = 1;
    WatchdogClockDivisor = 512;
    AducCycleBase = 12;
}

// The single-cycle counterpart of Ad831Start: again no PLL factor, but a cycle base of 1.
void Ad841Start() {
    PllMultiplier = 1;
    WatchdogClockDivisor = 512;
    AducCycleBase = 1;
}

// 96 is the divider PllconWatch would compute for CD 3, the value in the PLLCON reset tables. It
// has to be set here because that watch ignores changes during a reset. If a reset value gets
// another CD, this number must follow. With a 32768 Hz crystal the rate is 131072 Hz at factor 384
// and 174762 Hz at 512.
void PllReset96() {
    ClockMultiplier = PllMultiplier;
    ClockDivider = 96;
    UpdateCoreClock();
}

// The same CD 3 with a cycle base of 1, so 8 clocks per cycle: 1572864 Hz at factor 384 and
// 2097152 Hz at 512, from a 32768 Hz crystal.
void PllReset8() {
    ClockMultiplier = PllMultiplier;
    ClockDivider = 8;
    UpdateCoreClock();
}

// The handles must be set before PllReset96, which reads the oscillator and writes CLOCK through
// them. Selecting the crystal again also undoes a switch to EXTCLK made before the reset, in line
// with the CFG814 reset value of 0.
void Ad814Reset() {
    ActiveOscillator = Ad814Vtrs[0].Handle;
    ClockVtr = Ad814Vtrs[2].Handle;
    PllReset96();
}

// Leaves ClockMultiplier alone; the 841 variant that uses this callback passes 1 as its start
// multiplier.
void SingleClockReset() {
    ClockDivider = 1;
    UpdateCoreClock();
}

// --- Variant tables ---------------------------------------------------------------------------

constexpr CoreSfrWatch WatchPllcon[] = {{PllconWatch, Pllcon, 0xFF}};
// The EWAIT mask covers the three wait-state bits that EwaitWatch reads.
constexpr CoreSfrWatch WatchPllconEwait[] = {{PllconWatch, Pllcon, 0xFF}, {EwaitWatch, Ewait, 0x07}};
// Cfg814Watch is tied to bit 1 alone, so other CFG814 bits do not disturb the clock.
constexpr CoreSfrWatch Watch814[] = {{PllconWatch, Pllcon, 0xFF}, {Cfg814Watch, Cfg814, 0x02}};

constexpr CoreSymbol Symbols814[] = {{"PLLCON", Pllcon}, {"CFG814", Cfg814}};
// Each entry is address, mask, value. PLLCON starts with CD 3, which agrees with the divider of 96
// set by Ad814Reset.
constexpr CoreResetValue Reset814[] = {{Pllcon, 0xFF, 0x03}, {Cfg814, 0xFF, 0}};

// The PLL cores of the 12-clock family: DPP, PLLCON and CHIPID, with SPH, DPCON and the
// configuration register on the later parts.
constexpr CoreSymbol Symbols824[] = {{"DPP", 0x84}, {"PLLCON", Pllcon}, {"CHIPID", 0xC2}};
constexpr CoreResetValue Reset824[] = {{0x84, 0xFF, 0}, {Pllcon, 0xFF, 0x43}, {0xC2, 0xFF, 0x06}};
// Differs from Reset824 only in CHIPID; the 816 shares the symbols and everything else with the
// 824.
constexpr CoreResetValue Reset816[] = {{0x84, 0xFF, 0}, {Pllcon, 0xFF, 0x43}, {0xC2, 0xFF, 0x16}};

// Expands to entries without outer braces, so that a table can append more, as the 84x tables do
// with EWAIT. Only the name of the configuration register at AFh varies.
#define ADUC_SYMBOLS(cfg) \
    {"DPP", 0x84}, {"PLLCON", Pllcon}, {"CHIPID", 0xC2}, {"SPH", 0xB7}, {"DPCON", 0xA7}, {cfg, 0xAF}
// Takes the two values that differ between parts. Both PLLCON values in use, 43h and 53h, have CD
// 3 and so fit PllReset96 and PllReset8.
#define ADUC_RESET(pllcon, chipid)                                                            \
    {0x84, 0xFF, 0}, {Pllcon, 0xFF, pllcon}, {0xC2, 0xFF, chipid}, {0xB7, 0xFF, 0},          \
        {0xA7, 0xFF, 0}, { 0xAF, 0xFF, 0 }

constexpr CoreSymbol Symbols831[] = {{"DPP", 0x84}, {"CHIPID", 0xC2}, {"SPH", 0xB7},
                                     {"DPCON", 0xA7}, {"CFG831", 0xAF}};
// Without a PLLCON entry, as this part has no PLL watch either.
constexpr CoreResetValue Reset831[] = {{0x84, 0xFF, 0}, {0xC2, 0xFF, 0x36}, {0xB7, 0xFF, 0},
                                       {0xA7, 0xFF, 0}, {0xAF, 0xFF, 0}};
constexpr CoreSymbol Symbols832[] = {ADUC_SYMBOLS("CFG832")};
constexpr CoreResetValue Reset832[] = {ADUC_RESET(0x53, 0x26)};
constexpr CoreSymbol Symbols834[] = {ADUC_SYMBOLS("CFG834")};
constexpr CoreResetValue Reset834[] = {ADUC_RESET(0x43, 0x26)};
constexpr CoreSymbol Symbols836[] = {ADUC_SYMBOLS("CFG836")};
constexpr CoreResetValue Reset836[] = {ADUC_RESET(0x43, 0x36)};

// Single-cycle ADuC84x: EWAIT as well.
constexpr CoreSymbol Symbols841[] = {{"DPP", 0x84},   {"CHIPID", 0xC2}, {"SPH", 0xB7},
                                     {"DPCON", 0xA7}, {"EWAIT", Ewait}, {"CFG841", 0xAF}};
constexpr CoreResetValue Reset841[] = {{0x84, 0xFF, 0}, {0xC2, 0xFF, 0x76}, {0xB7, 0xFF, 0},
                                       {0xA7, 0xFF, 0}, {Ewait, 0xFF, 0},   {0xAF, 0xFF, 0}};
constexpr CoreSymbol Symbols842[] = {ADUC_SYMBOLS("CFG842"), {"EWAIT", Ewait}};
constexpr CoreResetValue Reset842[] = {ADUC_RESET(0x53, 0x66), {Ewait, 0xFF, 0}};
constexpr CoreSymbol Symbols844[] = {ADUC_SYMBOLS("CFG844"), {"EWAIT", Ewait}};
constexpr CoreResetValue Reset844[] = {ADUC_RESET(0x43, 0x80), {Ewait, 0xFF, 0}};
constexpr CoreSymbol Symbols845[] = {ADUC_SYMBOLS("CFG845"), {"EWAIT", Ewait}};
constexpr CoreSymbol Symbols847[] = {ADUC_SYMBOLS("CFG847"), {"EWAIT", Ewait}};
constexpr CoreSymbol Symbols848[] = {ADUC_SYMBOLS("CFG848"), {"EWAIT", Ewait}};
// Shared by the 845, 847 and 848, which differ from one another only in the name of the
// configuration register.
constexpr CoreResetValue Reset845[] = {ADUC_RESET(0x43, 0xA0), {Ewait, 0xFF, 0}};

#undef ADUC_SYMBOLS
#undef ADUC_RESET

// Builds a variant on the standard XTAL and CLOCK records. The 814 is written out by hand because
// it brings its own VTR list and watches.
constexpr CoreVariant Aduc(std::span<const CoreSymbol> symbols,
                           std::span<const CoreResetValue> reset,
                           std::span<const CoreSfrWatch> watches, void (*start)(),
                           void (*resetCallback)(), uint32_t startMultiplier,
                           uint32_t startDivider, const InstructionTimeTable* times) {
    return {symbols, reset, watches, StandardClockVtrs, &StandardClockVtrs[0],
            &StandardClockVtrs[1], StandardVtrWatches, startMultiplier, startDivider, times,
            start, resetCallback};
}

// Std goes with the start hooks that set a cycle base of 12, Fast with those that set 1. Pairing
// them otherwise would count instruction cycles against the wrong divider.
constexpr auto* Std = &StandardInstructionTimes;
constexpr auto* Fast = &Aduc84xInstructionTimes;

// Start multiplier 0: the PLL factor set by the start hook.
constexpr CoreVariant V814 = {Symbols814, Reset814, Watch814, Ad814Vtrs, &Ad814Vtrs[0],
                              &Ad814Vtrs[2], Ad814VtrWatches, 0, 96, Std, PllStart<512>,
                              Ad814Reset};
constexpr CoreVariant V816 = Aduc(Symbols824, Reset816, WatchPllcon, PllStart<384>, PllReset96, 0, 96, Std);
constexpr CoreVariant V824 = Aduc(Symbols824, Reset824, WatchPllcon, PllStart<384>, PllReset96, 0, 96, Std);
constexpr CoreVariant V831 = Aduc(Symbols831, Reset831, {}, Ad831Start, TwelveClockReset, 1, 96, Std);
// The 832 uses factor 512 where the other PLL cores built here with 96 clocks use 384, so the same
// crystal gives a rate one third higher.
constexpr CoreVariant V832 = Aduc(Symbols832, Reset832, WatchPllcon, PllStart<512>, PllReset96, 0, 96, Std);
constexpr CoreVariant V834 = Aduc(Symbols834, Reset834, WatchPllcon, PllStart<384>, PllReset96, 0, 96, Std);
constexpr CoreVariant V836 = Aduc(Symbols836, Reset836, WatchPllcon, PllStart<384>, PllReset96, 0, 96, Std);
constexpr CoreVariant V841 = Aduc(Symbols841, Reset841, WatchPllconEwait, Ad841Start, SingleClockReset, 1, 8, Fast);
// Start divider 8 equals what PllReset8 sets, so the divider is the same before and after the
// first reset.
constexpr CoreVariant V842 = Aduc(Symbols842, Reset842, WatchPllconEwait, SingleCycleStart<512>, PllReset8, 0, 8, Fast);
constexpr CoreVariant V844 = Aduc(Symbols844, Reset844, WatchPllconEwait, SingleCycleStart<384>, PllReset8, 0, 8, Fast);
constexpr CoreVariant V845 = Aduc(Symbols845, Reset845, WatchPllconEwait, SingleCycleStart<384>, PllReset8, 0, 8, Fast);
constexpr CoreVariant V847 = Aduc(Symbols847, Reset845, WatchPllconEwait, SingleCycleStart<384>, PllReset8, 0, 8, Fast);
constexpr CoreVariant V848 = Aduc(Symbols848, Reset845, WatchPllconEwait, SingleCycleStart<384>, PllReset8, 0, 8, Fast);

}  // namespace

PeripheralModule CoreAD814 = MakeCoreModule<&V814>();
PeripheralModule CoreAD816 = MakeCoreModule<&V816>();
PeripheralModule CoreAD824 = MakeCoreModule<&V824>();
PeripheralModule CoreAD831 = MakeCoreModule<&V831>();
PeripheralModule CoreAD832 = MakeCoreModule<&V832>();
PeripheralModule CoreAD834 = MakeCoreModule<&V834>();
PeripheralModule CoreAD836 = MakeCoreModule<&V836>();
PeripheralModule CoreAD841 = MakeCoreModule<&V841>();
PeripheralModule CoreAD842 = MakeCoreModule<&V842>();
PeripheralModule CoreAD844 = MakeCoreModule<&V844>();
PeripheralModule CoreAD845 = MakeCoreModule<&V845>();
PeripheralModule CoreAD847 = MakeCoreModule<&V847>();
PeripheralModule CoreAD848 = MakeCoreModule<&V848>();

}  // namespace mavo
