// Costs of the host's hot paths: SFR write dispatch and the timer queue.
#include <benchmark/benchmark.h>

#include "core/module_state.h"
#include "core/sim_timer.h"
#include "host/host.h"

namespace mavo {
HostServices* Services = nullptr;  // the module's pointer, for the SimTimer code built in here
}

namespace {

using mavo::host::Accessor;
using mavo::host::Host;

int watchRuns = 0;
void CountingWatch() { ++watchRuns; }

void BM_SfrWriteNoWatch(benchmark::State& state) {
    Host& host = Host::Get();
    uint8_t value = 0;
    for (auto _ : state) {
        host.WriteSfr(0xF1, value++, 0xFF, Accessor::Program);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SfrWriteNoWatch);

void BM_SfrWriteOneWatch(benchmark::State& state) {
    Host& host = Host::Get();
    static mavo::WatchRecord watch{{}, CountingWatch, mavo::SfrAddress(0xF2), mavo::WatchAccess::Write, 1, 0, 0xFF, 0};
    host.Services().SetWatch(&watch);
    uint8_t value = 0;
    for (auto _ : state) {
        host.WriteSfr(0xF2, value++, 0xFF, Accessor::Program);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(watchRuns);
}
BENCHMARK(BM_SfrWriteOneWatch);

void BM_ServiceWriteSfrOneWatch(benchmark::State& state) {
    Host& host = Host::Get();
    static mavo::WatchRecord watch{{}, CountingWatch, mavo::SfrAddress(0xF3), mavo::WatchAccess::Write, 1, 0, 0xFF, 0};
    host.Services().SetWatch(&watch);
    const mavo::SfrGroupEntry group[] = {{mavo::SfrAddress(0xF3), 0xFF}, {0, 0}};
    uint16_t value = 0;
    for (auto _ : state) {
        ++value;
        host.Services().WriteSFR(group, &value);
    }
}
BENCHMARK(BM_ServiceWriteSfrOneWatch);

void Nothing() {}

// A host timer created and cancelled through the service table, with 64 others pending.
void BM_CreateCancelTimer(benchmark::State& state) {
    mavo::HostServices& h = Host::Get().Services();
    for (int i = 0; i < 64; ++i) h.CreateTimer(1000000 + i * 10, 0, Nothing);
    uint32_t due = 5000;
    for (auto _ : state) {
        uint16_t handle = h.CreateTimer(due++, 0, Nothing);
        h.CancelTimer(handle);
    }
}
BENCHMARK(BM_CreateCancelTimer);

// A SimTimer re-armed with a new due each time (cancel + create), and cancelled.
void BM_SimTimerArmCancel(benchmark::State& state) {
    mavo::Services = &Host::Get().Services();
    static mavo::SimTimer timer{Nothing};
    uint32_t delay = 100;
    for (auto _ : state) {
        timer.Delay = delay++;
        mavo::ArmSimTimer(&timer);
        mavo::CancelSimTimer(&timer);
    }
}
BENCHMARK(BM_SimTimerArmCancel);

// A timer that fires and re-arms itself every 10 cycles, advanced 10 cycles at a time.
mavo::SimTimer* selfTimer = nullptr;
void Rearm() { mavo::ArmSimTimer(selfTimer); }

void BM_SimTimerFireAndRearm(benchmark::State& state) {
    mavo::Services = &Host::Get().Services();
    static mavo::SimTimer timer{Rearm};
    selfTimer = &timer;
    timer.Delay = 10;
    mavo::ArmSimTimer(&timer);
    Host& host = Host::Get();
    for (auto _ : state) host.Advance(10);
    timer.Delay = mavo::SimTimerStopped;
    mavo::ArmSimTimer(&timer);
}
BENCHMARK(BM_SimTimerFireAndRearm);

}  // namespace

BENCHMARK_MAIN();
