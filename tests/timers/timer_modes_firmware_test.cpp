// Firmware built with sdcc running on the executor: Timer 0 and Timer 1 in their modes, as
// the program checks them itself.
#include "tests/e2e/firmware_fixture.h"

namespace mavo::test {
namespace {

class TimerModesFirmware : public FirmwareFixture {};

// Counter mode on edges the program makes on P3.4, gating by P3.2, mode 2 interrupts, the
// split mode 3, and Timer 1 with ET1 clear seen on time by a polling loop and by the
// interrupt once ET1 is set.
TEST_F(TimerModesFirmware, CounterGateReloadSplitAndTimer1WithoutEt1) {
    if (!FirmwareBuilt("timer0_modes")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("timer0_modes", "-P52", 12000000));
    const host::RunResult r = Run(1000000);
    EXPECT_EQ(r.reason, host::StopReason::JumpToSelf);
    ExpectAllChecksPassed(9);
    EXPECT_LT(r.cycles, 200000u);
}

}  // namespace
}  // namespace mavo::test
