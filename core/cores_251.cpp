// 80C251 cores: one state is two oscillator clocks; on the 251G/251A the state clock can
// pass the reload prescaler CKRL (POWM bit 7).
#include "core/clock.h"
#include "core/cores.h"
#include "core/cores_common.h"
#include "core/modules.h"

namespace mavo {

namespace {

constexpr uint32_t Ckrl = 0x8E;
constexpr uint32_t Powm = 0x8F;

// Runs on writes to CKRL and POWM. Changes during a reset are ignored because Reset251 sets the
// divider itself.
void PrescalerWatch() {
    if (ResetInProgress) return;
    SfrValue powm = ReadSfr(Powm), ckrl = ReadSfr(Ckrl);
    // Go on only if the prescaler was switched on or off, or if CKRL changed while it is on. A new
    // CKRL with POWM bit 7 clear has no effect until that bit is set.
    if (!powm.Changed(0x80) && (!(powm.Current & 0x80) || !ckrl.Changed())) return;
    BeginClockChange();
    // CKRL 0 gives 4 clocks per state, 8 gives 36 and FFh gives 1024; without the prescaler it is
    // 2.
    ClockDivider = (powm.Current & 0x80) ? 4u * (ckrl.Current + 1u) : 2u;
    EndClockChange();
}

// Units count every 6 states, which is 12 oscillator clocks at divider 2: a 12 MHz crystal gives 6
// MHz states and 1 MHz counts.
void Start251() {
    ClockDivider = 2;
    Timer0ClockDivisor = Timer1ClockDivisor = Timer2ClockDivisor = Timer2BaudClockDivisor = 6;
    Serial0ClockDivisor = Serial1ExClockDivisor = PcaClockDivisor = WatchdogClockDivisor = 6;
}

// Drops a prescaler setting left from the previous run, matching the POWM reset value with bit 7
// clear.
void Reset251() {
    ClockDivider = 2;
    UpdateCoreClock();
}

constexpr CoreSymbol Symbols251S[] = {{"SPH", 0xBE}, {"DPXL", 0x84}, {"PSW1", 0xD1},
                                      {"WCON", 0xA7}};
constexpr CoreSymbol Symbols251G[] = {{"SPH", 0xBE},  {"DPXL", 0x84}, {"PSW1", 0xD1},
                                      {"WCON", 0xA7}, {"CKRL", Ckrl}, {"POWM", Powm}};
constexpr CoreResetValue Reset251S[] = {{0xA7, 0x03, 0}};
constexpr CoreResetValue Reset251G[] = {{0xA7, 0x03, 0}, {Ckrl, 0xFF, 0x08}, {Powm, 0x8F, 0}};
// Of POWM only bit 7 matters to the divider, so its other bits do not trigger the watch.
constexpr CoreSfrWatch Watches251G[] = {{PrescalerWatch, Ckrl, 0xFF}, {PrescalerWatch, Powm, 0x80}};

// The 8051 instructions keep the standard table (counted in states here).
constexpr CoreVariant V251S = {Symbols251S, Reset251S, {}, StandardClockVtrs, &StandardClockVtrs[0],
                               &StandardClockVtrs[1], StandardVtrWatches, 1, 2,
                               &StandardInstructionTimes, Start251, Reset251};
constexpr CoreVariant V251G = {Symbols251G, Reset251G, Watches251G, StandardClockVtrs,
                               &StandardClockVtrs[0], &StandardClockVtrs[1], StandardVtrWatches, 1, 2,
                               &StandardInstructionTimes, Start251, Reset251};

}  // namespace

PeripheralModule Core251S = MakeCoreModule<&V251S>();
PeripheralModule Core251G = MakeCoreModule<&V251G>();

}  // namespace mavo
