// Timer queue on CycleCount.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "host/host.h"
#include "host/timer_queue.h"
#include "tests/host/recorder.h"

namespace mavo::test {
namespace {

using host::Host;
using host::TimerQueue;

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        Action() = nullptr;
    }
    uint16_t Create(uint64_t due, void (*callback)()) {
        return h.CreateTimer(static_cast<uint32_t>(due), static_cast<uint32_t>(due >> 32), callback);
    }
    Host& host = Host::Get();
    HostServices& h = Host::Get().Services();
};

TEST_F(Timers, RunInDueOrderTiesInCreationOrderEachAtItsDue) {
    Create(300, CallbackC);
    Create(100, CallbackA);
    Create(300, CallbackD);
    Create(200, CallbackB);
    Create(1000, CallbackA);  // beyond the target
    host.Advance(500);
    EXPECT_EQ(Names(), "ABCD");
    ASSERT_EQ(Log().size(), 4u);
    EXPECT_EQ(Log()[0].cycle, 100u);
    EXPECT_EQ(Log()[1].cycle, 200u);
    EXPECT_EQ(Log()[2].cycle, 300u);
    EXPECT_EQ(Log()[3].cycle, 300u);
    EXPECT_EQ(host.Cycles(), 500u);
    EXPECT_EQ(host.NextTimerDue(), 1000u);
    EXPECT_EQ(host.NextTimerDueRef(), 1000u);
}

TEST_F(Timers, TimersArmedMeanwhileRunWhenDue) {
    // A's callback arms B at +10 (due in this advance) and C beyond the target.
    Action() = [&](const std::string& who) {
        if (who == "A") {
            Create(h.CycleCount + 10, CallbackB);
            Create(h.CycleCount + 1000, CallbackC);
        }
        if (who == "B") Create(h.CycleCount, CallbackD);  // due now: runs too
    };
    Create(50, CallbackA);
    host.Advance(100);
    EXPECT_EQ(Names(), "ABD");
    EXPECT_EQ(Log()[1].cycle, 60u);
    EXPECT_EQ(Log()[2].cycle, 60u);
    EXPECT_EQ(host.Cycles(), 100u);
    host.Advance(1000);
    EXPECT_EQ(Names(), "ABDC");
    EXPECT_EQ(Log()[3].cycle, 1050u);
}

TEST_F(Timers, CancelledTimerNeverRunsAndPastDueRunsWithoutGoingBack) {
    host.Advance(1000);
    uint16_t cancelled = Create(1500, CallbackA);
    Create(10, CallbackB);  // already past
    h.CancelTimer(cancelled);
    host.Advance(0);
    EXPECT_EQ(Names(), "B");
    EXPECT_EQ(Log()[0].cycle, 1000u);
    host.Advance(1000);
    EXPECT_EQ(Names(), "B");
    EXPECT_EQ(host.NextTimerDue(), UINT64_MAX);
}

TEST_F(Timers, DueAcrossThe32BitBoundary) {
    const uint64_t due = 0x1'0000'0005ull;
    uint16_t handle = h.CreateTimer(0x00000005u, 0x1u, CallbackA);
    EXPECT_NE(handle, 0xFFFF);
    host.Advance(0xFFFF'FFFFull);
    EXPECT_EQ(Names(), "");
    host.Advance(100);
    ASSERT_EQ(Names(), "A");
    EXPECT_EQ(Log()[0].cycle, due);
}

// A fired timer's owner keeps the spent handle and cancels it only when it arms again.
// A dormant owner's late cancel must never hit a newer timer, however many came and went.
int ownerFires[40];
template <int N>
void OwnerCallback() {
    ++ownerFires[N];
}
template <int... N>
constexpr std::array<void (*)(), sizeof...(N)> MakeOwners(std::integer_sequence<int, N...>) {
    return {OwnerCallback<N>...};
}

TEST_F(Timers, CancellingASpentHandleNeverCancelsANewerTimer) {
    const auto owners = MakeOwners(std::make_integer_sequence<int, 40>{});
    uint16_t dormant = Create(5, CallbackA);
    host.Advance(10);
    ASSERT_EQ(Names(), "A");  // fired: the dormant owner still holds this spent handle
    uint16_t handles[40];
    for (int k = 0; k < 40; ++k) handles[k] = Create(h.CycleCount + 1 + k, owners[static_cast<size_t>(k)]);
    // Owners re-arm as SimTimers do: cancel the held handle (pending or spent), create anew.
    for (int i = 0; i < 300000; ++i) {
        int k = i % 40;
        h.CancelTimer(handles[k]);
        handles[k] = Create(h.CycleCount + 1 + (i % 13), owners[static_cast<size_t>(k)]);
        ASSERT_NE(handles[k], 0xFFFF);
        ASSERT_NE(handles[k], dormant) << "a spent handle was reused while free ones were left";
        if (i % 7 == 0) host.Advance(3);
    }
    for (int k = 0; k < 40; ++k) {
        h.CancelTimer(handles[k]);
        handles[k] = Create(h.CycleCount + 50, owners[static_cast<size_t>(k)]);
    }
    for (int& f : ownerFires) f = 0;
    h.CancelTimer(dormant);  // the late cancel
    host.Advance(100);
    for (int k = 0; k < 40; ++k) EXPECT_EQ(ownerFires[k], 1) << "owner " << k;
}

TEST_F(Timers, CancelOfUnknownOrSpentHandleIsHarmless) {
    h.CancelTimer(0xFFFF);
    h.CancelTimer(12345);
    uint16_t t = Create(1, CallbackA);
    host.Advance(5);
    h.CancelTimer(t);
    h.CancelTimer(t);
    Create(10, CallbackB);
    host.Advance(10);
    EXPECT_EQ(Names(), "AB");
}

TEST(TimerQueue, HandlesAreRecycledOnlyAfterTheFreeOnesAreUsed) {
    TimerQueue q;
    uint16_t first = q.Create(1, nullptr);
    q.Cancel(first);
    // The freed handle goes to the back: the next handles are all different from it.
    for (int i = 0; i < 1000; ++i) {
        uint16_t h = q.Create(1, nullptr);
        ASSERT_NE(h, first);
        q.Cancel(h);
    }
    // Fill every handle: creation fails cleanly at capacity, never hands out 0xFFFF.
    TimerQueue full;
    for (uint32_t i = 0; i < TimerQueue::Capacity; ++i) ASSERT_NE(full.Create(i, nullptr), 0xFFFF);
    EXPECT_EQ(full.Create(1, nullptr), TimerQueue::InvalidHandle);
    EXPECT_EQ(full.Pending(), TimerQueue::Capacity);
    // With every handle spent, the oldest spent one is reused.
    uint64_t due;
    TimerQueue::Callback cb;
    int fired = 0;
    while (full.PopDue(UINT64_MAX, &due, &cb)) ++fired;
    EXPECT_EQ(fired, static_cast<int>(TimerQueue::Capacity));
    EXPECT_NE(full.Create(5, nullptr), TimerQueue::InvalidHandle);
}

TEST_F(Timers, RunawayRearmAtOneCycleDoesNotHang) {
    static uint16_t* handle = new uint16_t(0);
    struct Loop {
        static void Again() {
            HostServices& h = Host::Get().Services();
            *handle = h.CreateTimer(static_cast<uint32_t>(h.CycleCount), 0, Again);
        }
    };
    Create(10, Loop::Again);
    host.Advance(100);
    EXPECT_EQ(host.Cycles(), 100u);
    EXPECT_NE(host.DiagnosticLog().find("re-arming"), std::string::npos);
}

}  // namespace
}  // namespace mavo::test
