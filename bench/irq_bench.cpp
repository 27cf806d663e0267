// Cost of one interrupt round: a program write of a request flag (whose watch recomputes every
// source state) followed by the host's interrupt check that selects and takes the source.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "host/host.h"

namespace {

using mavo::host::Accessor;
using mavo::host::Host;

bool StartDevice(const char* line) {
    Host& host = Host::Get();
    std::string error;
    if (!host.Loaded() && !host.Load(MAVO_LIBRARY_PATH, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    host.Attach();
    return host.Start(line) == 1;
}

// Device 320: INT0..INT5 with EIE/EIP/EXIF; INT2 (EXIF bit 4) is requested and taken.
void BM_RecomputeAndSelect(benchmark::State& state) {
    if (!StartDevice("-P320")) {
        state.SkipWithError("start failed");
        return;
    }
    Host& host = Host::Get();
    mavo::HostServices& services = host.Services();
    host.WriteSfr(0xE8, 0x0F, 0xFF, Accessor::Program);
    host.WriteSfr(0xA8, 0x85, 0xFF, Accessor::Program);
    int sources = 0;
    for (auto _ : state) {
        host.WriteSfr(0x91, 0x10, 0x10, Accessor::Program);  // IE2: the watch recomputes
        services.InterruptGate = 0;
        services.ActiveInterruptLevels = 0;
        services.InterruptCallback();
        sources += services.InterruptTaken;
        services.InterruptTaken = 0;
    }
    benchmark::DoNotOptimize(sources);
}
BENCHMARK(BM_RecomputeAndSelect);

}  // namespace

BENCHMARK_MAIN();
