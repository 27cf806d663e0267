// AT89LP2052/4052: one oscillator clock per cycle, the single-cycle instruction times, and
// the fast-core serial rules.
#include "core/clock.h"
#include "core/cores.h"
#include "core/cores_common.h"

namespace mavo {

namespace {

void LpStart() {
    Serial0ClockDivisor = 6;
    SerialFastCoreRules = 1;
}

void LpReset() {
    ClockDivider = 1;
    UpdateCoreClock();
}

constexpr CoreVariant VLp = {{}, {}, {}, StandardClockVtrs, &StandardClockVtrs[0],
                             &StandardClockVtrs[1], StandardVtrWatches, 1, 1,
                             &LpInstructionTimes, LpStart, LpReset};

}  // namespace

PeripheralModule CoreLP = MakeCoreModule<&VLp>();

}  // namespace mavo
