// Speed of serial output: a whole-program run of firmware that prints a greeting and 200
// numbered lines at 9600 baud (examples/demo.c, 11.0592 MHz), polling TI
// between characters. The figure is simulated machine cycles per host second; after the
// benchmark the program measures the best of several runs, prints it and fails below
// 50 million (a 12 MHz 8051 runs 1 million).
//
// The firmware image is looked up in MAVO_FIRMWARE_DIR (environment), else in
// tests/firmware next to the module library.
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

constexpr double kLimit = 50e6;
constexpr size_t kExpectedCharacters = 18 + 9 * 3 + 90 * 4 + 101 * 5;  // "Hello from Mavo!", 1..200 with CR LF

std::unique_ptr<mavo::host::Cpu> gCpu;
size_t gSent = 0;

bool Setup() {
    gCpu = mavo::bench::StartFirmware("demo", "-P52", 11059200);
    Host& host = Host::Get();
    if (!gCpu || !host.FindVtr("SOUT")) {
        std::fprintf(stderr, "the module did not start with a serial channel\n");
        return false;
    }
    host.SetSerialOutput("WIN", [](uint32_t) { ++gSent; });
    return true;
}

// Runs the firmware once from reset; answers the simulated cycles of the run.
uint64_t RunFirmware() {
    Host& host = Host::Get();
    gSent = 0;
    host.ResetCpu();
    const uint64_t start = host.Cycles();
    mavo::host::Runner runner(host, *gCpu);
    const mavo::host::RunResult r = runner.Run(start + 100000000);
    if (r.reason != mavo::host::StopReason::JumpToSelf || gSent != kExpectedCharacters) {
        std::fprintf(stderr, "the firmware stopped with %zu of %zu characters sent\n", gSent, kExpectedCharacters);
        std::exit(2);
    }
    return r.cycles - start;
}

void BM_SerialNumbersAt9600(benchmark::State& state) {
    uint64_t cycles = 0;
    for (auto _ : state) cycles += RunFirmware();
    state.counters["cycles_per_s"] = benchmark::Counter(double(cycles), benchmark::Counter::kIsRate);
    state.counters["chars_per_s"] =
        benchmark::Counter(double(state.iterations() * kExpectedCharacters), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SerialNumbersAt9600)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!Setup()) return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double best = 0;
    for (int i = 0; i < 7; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        const uint64_t cycles = RunFirmware();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
        best = std::max(best, double(cycles) / spent.count());
    }
    std::printf("serial output at 9600 baud: %.1f million machine cycles per second (limit %.0f million)\n",
                best / 1e6, kLimit / 1e6);
    gCpu.reset();
    return best >= kLimit ? 0 : 1;
}
