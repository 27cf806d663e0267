// Firmware built with sdcc running on the executor: Timer 2 as programs use it.
#include <string>
#include <vector>

#include "tests/e2e/firmware_fixture.h"

namespace mavo::test {
namespace {

using host::StopReason;

class Timer2Firmware : public FirmwareFixture {};

// Auto-reload interrupts (TF2 left set by vectoring), capture and reload on T2EX edges the
// program makes on P1.1; the firmware checks the registers itself.
TEST_F(Timer2Firmware, ReloadInterruptsCaptureAndT2exReload) {
    if (!FirmwareBuilt("timer2_modes")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("timer2_modes", "-P52", 12000000));
    const host::RunResult r = Run(2000000);
    EXPECT_EQ(r.reason, StopReason::JumpToSelf);
    ExpectAllChecksPassed(7);
    // Twenty periods of 1000 cycles and the few tests after them.
    EXPECT_GE(r.cycles, 20000u);
    EXPECT_LT(r.cycles, 25000u);
}

// DCEN: the program holds T2EX low and the count runs down to RCAP2, loads FFFFh, sets TF2
// and toggles EXF2 at each arrival; with T2EX high it counts up again. The firmware checks
// the registers and times a period on Timer 0.
TEST_F(Timer2Firmware, UpDownCountingWithDcen) {
    if (!FirmwareBuilt("timer2_updown")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("timer2_updown", "-P51R", 12000000));
    const host::RunResult r = Run(200000);
    EXPECT_EQ(r.reason, StopReason::JumpToSelf);
    ExpectAllChecksPassed(6);
    EXPECT_LT(r.cycles, 5000u);
}

// Clock-out on P1.0: the pin toggles at each reload, every 170 or 171 cycles (1024 counts of
// six per cycle), and returns to 1 when the program clears T2OE.
TEST_F(Timer2Firmware, ClockOutTogglesP10AtTheReloadRate) {
    if (!FirmwareBuilt("timer2_clockout")) GTEST_SKIP() << "sdcc firmware not built";
    ASSERT_TRUE(LoadWithModule("timer2_clockout", "-P51R", 12000000));
    std::vector<std::string> trace;
    runner().SetTraceSink([&](const std::string& line) { trace.push_back(line); });
    std::string error;
    ASSERT_TRUE(runner().Trace("PORT1", &error)) << error;
    const host::RunResult r = Run(1000000);
    EXPECT_EQ(r.reason, StopReason::JumpToSelf);
    ExpectAllChecksPassed(2);
    auto value = [](const std::string& line) { return std::stoul(line.substr(line.find('=') + 2), nullptr, 16); };
    auto cycle = [](const std::string& line) { return std::stoull(line.substr(0, line.find(' '))); };
    ASSERT_GE(trace.size(), 10u);
    for (size_t i = 0; i + 1 < trace.size(); ++i) {
        EXPECT_EQ(value(trace[i]) & 0xFE, 0xFEu) << trace[i];
        EXPECT_EQ(value(trace[i]) & 1, i % 2 == 0 ? 0u : 1u) << trace[i];
        if (i > 0) {
            const uint64_t period = cycle(trace[i]) - cycle(trace[i - 1]);
            EXPECT_GE(period, 170u) << trace[i];
            EXPECT_LE(period, 171u) << trace[i];
        }
    }
    // The last change is the release of the pin by clearing T2OE.
    EXPECT_EQ(value(trace.back()), 0xFFu);
}

}  // namespace
}  // namespace mavo::test
