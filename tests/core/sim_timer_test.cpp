// SimTimer against the stand-in host's timer service.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/module_state.h"
#include "core/sim_timer.h"
#include "host/host.h"

namespace mavo {
namespace {

class SimTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Services = &host::Host::Get().Services();
        hostCreate = Services->CreateTimer;
        hostCancel = Services->CancelTimer;
        Services->CreateTimer = [](uint32_t low, uint32_t high, void (*cb)()) {
            ++creates;
            return hostCreate(low, high, cb);
        };
        Services->CancelTimer = [](uint16_t handle) {
            ++cancels;
            hostCancel(handle);
        };
        creates = cancels = 0;
        fired.clear();
        onFire = nullptr;
    }
    void TearDown() override {
        Services->CreateTimer = hostCreate;
        Services->CancelTimer = hostCancel;
    }

    static void Fired() {
        fired.push_back(Services->CycleCount);
        if (onFire) onFire();
    }
    static host::Host& Host() { return host::Host::Get(); }
    static void Arm(SimTimer& t, uint32_t delay) {
        t.Delay = delay;
        ArmSimTimer(&t);
    }

    static inline uint16_t (*hostCreate)(uint32_t, uint32_t, void (*)());
    static inline void (*hostCancel)(uint16_t);
    static inline int creates = 0;
    static inline int cancels = 0;
    static inline std::vector<uint64_t> fired;
    static inline void (*onFire)() = nullptr;
    static inline SimTimer timer{Fired};
};

TEST_F(SimTimerTest, FiresOnceAtItsDueCycle) {
    Host().Advance(100);
    Arm(timer, 250);
    EXPECT_TRUE(SimTimerArmed(timer));
    EXPECT_EQ(timer.Due, 350u);
    Host().Advance(249);
    EXPECT_TRUE(fired.empty());
    Host().Advance(1000);
    EXPECT_EQ(fired, (std::vector<uint64_t>{350}));
    EXPECT_FALSE(SimTimerArmed(timer));
}

TEST_F(SimTimerTest, DelayZeroIsDueAtTheCurrentCycle) {
    Host().Advance(40);
    Arm(timer, 0);
    EXPECT_EQ(Host().NextTimerDue(), 40u);
    Host().Advance(1);
    EXPECT_EQ(fired, (std::vector<uint64_t>{40}));
}

TEST_F(SimTimerTest, RearmingWithTheSameDueKeepsTheHostTimer) {
    Arm(timer, 500);
    Arm(timer, 500);
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(Host().PendingTimerCount(), 1u);

    Host().Advance(1);  // the same delay one cycle later moves the due
    Arm(timer, 500);
    EXPECT_EQ(creates, 2);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(Host().PendingTimerCount(), 1u);
    Host().Advance(1000);
    EXPECT_EQ(fired, (std::vector<uint64_t>{501}));
}

TEST_F(SimTimerTest, StoppingAndCancellingNeverFire) {
    Arm(timer, 100);
    Arm(timer, SimTimerStopped);
    EXPECT_FALSE(SimTimerArmed(timer));
    Arm(timer, 200);
    CancelSimTimer(&timer);
    EXPECT_EQ(timer.Delay, 200u);  // cancelling keeps the delay and the due
    EXPECT_EQ(timer.Due, 200u);
    Host().Advance(1000);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(Host().PendingTimerCount(), 0u);
}

TEST_F(SimTimerTest, PauseKeepsTheRemainderForResume) {
    Arm(timer, 1000);
    Host().Advance(700);  // 300 states before the due
    PauseSimTimer(&timer);
    EXPECT_EQ(timer.Delay, 300u);
    EXPECT_FALSE(SimTimerArmed(timer));
    Host().Advance(1000);
    ResumeSimTimer(&timer);
    Host().Advance(5000);
    EXPECT_EQ(fired, (std::vector<uint64_t>{700 + 1300}));
}

TEST_F(SimTimerTest, ResumeDoesNothingWhenArmedOrStopped) {
    Arm(timer, 100);
    ResumeSimTimer(&timer);
    EXPECT_EQ(creates, 1);
    Arm(timer, SimTimerStopped);
    ResumeSimTimer(&timer);
    EXPECT_EQ(creates, 1);
    EXPECT_FALSE(SimTimerArmed(timer));
    Host().Advance(1000);
    EXPECT_TRUE(fired.empty());
}

// The due's high word takes the carry of CycleCount + delay.
TEST_F(SimTimerTest, DueCrossesThe32BitBoundary) {
    struct Case {
        uint64_t now;
        uint32_t delay;
    };
    const Case cases[] = {{5, 0xFFFFFFFEu}, {0x1FFFFFFF0ull, 0x20}};
    for (const Case& c : cases) {
        Host().Advance(c.now - Host().Cycles());
        fired.clear();
        Arm(timer, c.delay);
        const uint64_t due = c.now + c.delay;
        EXPECT_GT(due, 0xFFFFFFFFull);
        EXPECT_EQ(timer.Due, due);
        EXPECT_EQ(Host().NextTimerDue(), due);
        Host().Advance(due + 1 - Host().Cycles());
        EXPECT_EQ(fired, (std::vector<uint64_t>{due}));
    }
}

// A fired timer is no longer armed: its callback can arm it again for the very cycle it
// fired at, and pausing or cancelling it afterwards neither touches the spent host timer
// nor invents a remainder.
TEST_F(SimTimerTest, FiredTimerCountsAsNotArmed) {
    static int rounds;
    rounds = 0;
    onFire = [] {
        EXPECT_FALSE(SimTimerArmed(timer));
        if (++rounds < 3) Arm(timer, 0);
    };
    Arm(timer, 10);
    Host().Advance(100);
    EXPECT_EQ(fired, (std::vector<uint64_t>{10, 10, 10}));
    EXPECT_EQ(cancels, 0);

    PauseSimTimer(&timer);
    EXPECT_EQ(timer.Delay, 0u);  // the delay of the last arming, not a wrapped remainder
    ResumeSimTimer(&timer);      // nothing was pending, so nothing resumes
    CancelSimTimer(&timer);
    EXPECT_EQ(cancels, 0);
    Host().Advance(100);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(Host().PendingTimerCount(), 0u);
}

TEST_F(SimTimerTest, FiredTimerRearmsWithItsDelayFromTheCallback) {
    onFire = [] {
        if (fired.size() < 4) ArmSimTimer(&timer);
    };
    Arm(timer, 256);
    Host().Advance(10000);
    EXPECT_EQ(fired, (std::vector<uint64_t>{256, 512, 768, 1024}));
}

constexpr int Count = 700;

// More timers armed at once than there are dispatch slots: every one still fires once,
// at its own due, and cancelled ones do not.
TEST_F(SimTimerTest, ManyTimersArmedAtOnce) {
    static SimTimer timers[Count];
    static int hits[Count];
    for (int i = 0; i < Count; ++i) {
        timers[i] = SimTimer{[] {}};
        hits[i] = 0;
    }
    // One callback for all: the due cycle tells which timer fired (dues are distinct).
    auto cb = [] {
        int i = int(Services->CycleCount) - 1000;
        ASSERT_GE(i, 0);
        ASSERT_LT(i, Count);
        ++hits[i];
    };
    for (int i = 0; i < Count; ++i) {
        timers[i].Callback = cb;
        Arm(timers[i], uint32_t(1000 + i));
    }
    for (int i = 0; i < Count; i += 7) CancelSimTimer(&timers[i]);
    Host().Advance(5000);
    for (int i = 0; i < Count; ++i) EXPECT_EQ(hits[i], i % 7 == 0 ? 0 : 1) << i;
}

}  // namespace
}  // namespace mavo
