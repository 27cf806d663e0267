// The counting arithmetic of the timers, compiled into this binary and tested directly: the
// four modes over spans of any length and the cycles to the next overflow.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/sim_timer.h"
#include "timing/lazy_count.cpp"

namespace mavo {
namespace {

struct AdvanceCase {
    const char* name;
    uint32_t mode;
    uint8_t th, tl;
    uint64_t n;
    uint8_t thAfter, tlAfter;
    uint32_t overflows;
};

class AdvanceTest : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(AdvanceTest, CountsAndOverflows) {
    const AdvanceCase& c = GetParam();
    uint8_t th = c.th, tl = c.tl;
    EXPECT_EQ(AdvanceCount(c.mode, th, tl, c.n), c.overflows);
    EXPECT_EQ(th, c.thAfter);
    EXPECT_EQ(tl, c.tlAfter);
}

// Mode 2 reload rule: TL = TH + ((TL + n - 100h) mod (100h - TH)) with one overflow however
// many reloads the span held.
constexpr uint8_t kReloadTh = 0x9C;  // period 100 counts
constexpr uint8_t kReloadTl = 0xF0;
constexpr uint64_t kReloadN = 1234;
constexpr uint8_t kReloadTlAfter = uint8_t(kReloadTh + (kReloadTl + kReloadN - 0x100) % (0x100 - kReloadTh));

INSTANTIATE_TEST_SUITE_P(
    Modes, AdvanceTest,
    ::testing::Values(
        // 13 bits: TL bits 4..0 count, TL bits 7..5 read 0 after any counting.
        AdvanceCase{"Mode0CarryIntoTh", 0, 0x00, 0x1F, 1, 0x01, 0x00, 0},
        AdvanceCase{"Mode0DropsTlHighBits", 0, 0x12, 0xE3, 2, 0x12, 0x05, 0},
        AdvanceCase{"Mode0Wrap", 0, 0xFF, 0x1F, 1, 0x00, 0x00, 1},
        AdvanceCase{"Mode0ManyWraps", 0, 0x00, 0x00, 0x2000 * 3 + 5, 0x00, 0x05, 3},
        // 16 bits.
        AdvanceCase{"Mode1NoWrap", 1, 0x03, 0xE7, 1, 0x03, 0xE8, 0},
        AdvanceCase{"Mode1ExactWrap", 1, 0x00, 0x00, 0x10000, 0x00, 0x00, 1},
        AdvanceCase{"Mode1ManyWraps", 1, 0xFF, 0xFF, 0x10000 * 7 + 1, 0x00, 0x00, 8},
        AdvanceCase{"Mode1HugeSpan", 1, 0x00, 0x00, (uint64_t(1) << 40) + 0x1234, 0x12, 0x34, 1u << 24},
        // 8-bit auto-reload.
        AdvanceCase{"Mode2NoReload", 2, 0x80, 0xFE, 1, 0x80, 0xFF, 0},
        AdvanceCase{"Mode2OneReload", 2, 0x80, 0xFF, 1, 0x80, 0x80, 1},
        AdvanceCase{"Mode2SeveralReloads", 2, kReloadTh, kReloadTl, kReloadN, kReloadTh, kReloadTlAfter, 1},
        AdvanceCase{"Mode2ThFFStaysFF", 2, 0xFF, 0xFF, 1000, 0xFF, 0xFF, 1},
        AdvanceCase{"Mode2ThZeroIsEightBitWrap", 2, 0x00, 0xF0, 0x120, 0x00, 0x10, 1},
        // Split mode: TL counts 8 bits, TH untouched.
        AdvanceCase{"Mode3TlWraps", 3, 0x55, 0xFF, 2, 0x55, 0x01, 1},
        AdvanceCase{"Mode3NoWrap", 3, 0x55, 0x10, 0x20, 0x55, 0x30, 0}),
    [](const ::testing::TestParamInfo<AdvanceCase>& info) { return std::string(info.param.name); });

TEST(CountsToOverflow, PerMode) {
    EXPECT_EQ(CountsToOverflow(0, 0x00, 0x00), 0x2000u);
    EXPECT_EQ(CountsToOverflow(0, 0xFF, 0x1F), 1u);
    EXPECT_EQ(CountsToOverflow(0, 0x00, 0xE0), 0x2000u);  // TL bits 7..5 are no count
    EXPECT_EQ(CountsToOverflow(1, 0x00, 0x00), 0x10000u);
    EXPECT_EQ(CountsToOverflow(1, 0xFC, 0x18), 1000u);
    EXPECT_EQ(CountsToOverflow(2, 0x00, 0xFD), 3u);
    EXPECT_EQ(CountsToOverflow(3, 0x12, 0x00), 0x100u);
}

TEST(ElapsedCounts, AlignedToTheDivisorGrid) {
    EXPECT_EQ(ElapsedCounts({1, 1}, 100, 1100), 1000u);
    EXPECT_EQ(ElapsedCounts({1, 2}, 1, 4), 2u);   // counts at cycles 2 and 4
    EXPECT_EQ(ElapsedCounts({1, 2}, 2, 3), 0u);
    EXPECT_EQ(ElapsedCounts({12, 13}, 0, 13), 12u);  // oscillator clocks / 13
    EXPECT_EQ(ElapsedCounts({1, 1}, 500, 400), 0u);  // never negative
    EXPECT_EQ(ElapsedCounts({1, 0}, 0, 10), 10u);    // a zero divisor counts as 1
}

// The delay to the next overflow lands on the first cycle at which the count has reached it,
// so the update at the expiry finds the overflow and none is detected early or late.
TEST(CountsDelay, FirstCycleThatReachesTheCount) {
    struct Case {
        CountClock clock;
        uint64_t now;
        uint32_t counts;
        uint32_t delay;
    } cases[] = {
        {{1, 1}, 0, 65536, 65536},
        {{1, 2}, 0, 65536, 131072},
        {{1, 2}, 1, 1, 1},          // the next count of the grid is one cycle away
        {{1, 12}, 5, 1, 7},
        {{12, 12}, 0, 1, 1},         // one count per cycle in oscillator clocks
        {{24, 12}, 0, 1, 1},         // two counts per cycle: still at least one cycle
        {{24, 12}, 0, 3, 2},
        {{4, 13}, 0, 1, 4},          // 4 clocks per cycle, divided by 13
        {{4, 13}, 3, 1, 1},          // cycle 4 holds 16 clocks: the first count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clock.Multiplier << "/" << c.clock.Divisor << " now " << c.now);
        const uint32_t delay = CountsDelay(c.clock, c.now, c.counts);
        EXPECT_EQ(delay, c.delay);
        EXPECT_GE(ElapsedCounts(c.clock, c.now, c.now + delay), c.counts);
        EXPECT_LT(ElapsedCounts(c.clock, c.now, c.now + delay - 1), c.counts);
    }
}

TEST(CountsDelay, NeverZeroNorWrapped) {
    // A count that is due now is due at the next cycle, never a wrapped huge delay.
    EXPECT_EQ(CountsDelay({1, 1}, 1000, 0), 1u);
    // Far beyond 32 bits: the longest delay a SimTimer takes, not a wrapped short one.
    EXPECT_EQ(CountsDelay({1, 0x10000}, 0, 0x10000), SimTimerStopped - 1);
    EXPECT_EQ(CountsDelay({0, 12}, 0, 1), SimTimerStopped - 1);
    // Near the top of the cycle counter the due still lies ahead.
    const uint64_t late = (uint64_t(1) << 62) + 3;
    EXPECT_EQ(CountsDelay({1, 4}, late, 1), 1u);
}

}  // namespace
}  // namespace mavo
