// uPSD33 core: a CPU prescaler counted in oscillator clocks (CCON0); the units keep counting
// oscillator clocks whatever the prescaler.
#include "core/clock.h"
#include "core/cores.h"
#include "core/cores_common.h"
#include "core/modules.h"

namespace mavo {

namespace {

constexpr uint32_t Ccon0 = 0xF9;
constexpr uint32_t CpuPrescaler[8] = {4, 8, 16, 32, 64, 128, 4096, 8192};

void Ccon0Watch() {
    if (ResetInProgress) return;
    SfrValue ccon0 = ReadSfr(Ccon0);
    if (Accessing(Ccon0, 0x07) && !ccon0.Changed(0x07)) return;
    BeginClockChange();
    ClockDivider = CpuPrescaler[ccon0.Current & 0x07];
    EndClockChange();
}

void UpsdStart() {
    DivisorsInClocks = 1;
    ClockDivider = 4;
    Timer0ClockDivisor = Timer1ClockDivisor = Timer2ClockDivisor = 12;
    Serial0ClockDivisor = WatchdogClockDivisor = PcaClockDivisor = 12;
    Timer2BaudClockDivisor = 2;
}

// The prescaler follows CCON0, whose reset value selects four clocks per cycle.
void UpsdReset() {
    ClockMultiplier = 1;
    ClockDivider = CpuPrescaler[0x10 & 0x07];
    UpdateCoreClock();
}

constexpr CoreSymbol Symbols[] = {{"CCON0", Ccon0}};
constexpr CoreResetValue Reset[] = {{Ccon0, 0xFF, 0x10}};
constexpr CoreSfrWatch Watches[] = {{Ccon0Watch, Ccon0, 0x07}};

constexpr CoreVariant VUpsd = {Symbols, Reset, Watches, StandardClockVtrs, &StandardClockVtrs[0],
                               &StandardClockVtrs[1], StandardVtrWatches, 1, 4,
                               &StandardInstructionTimes, UpsdStart, UpsdReset};

}  // namespace

PeripheralModule CoreUpsd33 = MakeCoreModule<&VUpsd>();

}  // namespace mavo
