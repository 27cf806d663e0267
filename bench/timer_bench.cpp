// Cost of a running timer: a whole-program run of firmware with a Timer 0 interrupt every
// 1000 cycles against the same firmware with Timer 0 stopped, per simulated second.
//
// The firmware (tests/firmware/timer0_bench.c) starts Timer 0 only when P1.0 reads 1 at
// reset. Its image is looked up in MAVO_FIRMWARE_DIR (environment), else in tests/firmware
// next to the module library. After the benchmarks the program measures both runs again,
// prints the ratio and fails when it exceeds 1.2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/firmware_run.h"
#include "host/cpu.h"
#include "host/host.h"
#include "host/runner.h"

namespace {

using mavo::host::Host;

constexpr uint64_t kCyclesPerSecond = 1000000;  // 12 MHz, 12 clocks per cycle
constexpr double kLimit = 1.2;

std::unique_ptr<mavo::host::Cpu> gCpu;

bool Setup() {
    gCpu = mavo::bench::StartFirmware("timer0_bench", "-P52");
    return gCpu != nullptr;
}

// Restarts the firmware with Timer 0 running or stopped and runs `seconds` simulated seconds.
void RunFirmware(bool timerRunning, uint64_t seconds) {
    Host& host = Host::Get();
    host.WriteVtrNumber(host.FindVtr("PORT1"), timerRunning ? 0xFF : 0xFE);
    host.ResetCpu();
    mavo::host::Runner runner(host, *gCpu);
    runner.Run(host.Cycles() + seconds * kCyclesPerSecond);
    const bool running = (host.PeekSfr(0x88) & 0x10) != 0;
    if (running != timerRunning) {
        std::fprintf(stderr, "Timer 0 is %s, expected %s\n", running ? "running" : "stopped",
                     timerRunning ? "running" : "stopped");
        std::exit(2);
    }
}

void BM_FirmwareTimerRunning(benchmark::State& state) {
    for (auto _ : state) RunFirmware(true, 1);
    state.counters["sim_seconds_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirmwareTimerRunning)->Unit(benchmark::kMillisecond);

void BM_FirmwareTimerStopped(benchmark::State& state) {
    for (auto _ : state) RunFirmware(false, 1);
    state.counters["sim_seconds_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirmwareTimerStopped)->Unit(benchmark::kMillisecond);

// Wall time of one run of a few simulated seconds, per simulated second.
double CostPerSimulatedSecond(bool timerRunning) {
    constexpr uint64_t kSeconds = 3;
    const auto begin = std::chrono::steady_clock::now();
    RunFirmware(timerRunning, kSeconds);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
    return spent.count() / kSeconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (!Setup()) return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Alternating runs, best of each, so that a busy machine slows both alike.
    double stopped = 1e30, running = 1e30;
    for (int i = 0; i < 7; ++i) {
        stopped = std::min(stopped, CostPerSimulatedSecond(false));
        running = std::min(running, CostPerSimulatedSecond(true));
    }
    const double ratio = running / stopped;
    std::printf("per simulated second: timer stopped %.3f ms, interrupt every 1000 cycles %.3f ms, ratio %.3f (limit %.1f)\n",
                stopped * 1e3, running * 1e3, ratio, kLimit);
    gCpu.reset();
    return ratio <= kLimit ? 0 : 1;
}
