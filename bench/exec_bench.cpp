// Whole-program speed of the executor, in simulated machine cycles per second of host time:
// a tight register loop on a bare host, and a program with a Timer 0 interrupt every 1000
// cycles and continuous serial output on device "52" with the module.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/cpu.h"
#include "host/host.h"

namespace {

using mavo::host::Cpu;
using mavo::host::Host;

void Poke(Host& host, uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) host.PokeMemory(mavo::Space::Code | address++, b);
}

Cpu& Executor() {
    static std::unique_ptr<Cpu> cpu;
    if (!cpu) cpu = std::make_unique<Cpu>(Host::Get());
    return *cpu;
}

void RunSlices(benchmark::State& state, Cpu& cpu) {
    mavo::HostServices& s = Host::Get().Services();
    const uint64_t slice = 10000000;
    uint64_t total = 0;
    for (auto _ : state) {
        const uint64_t start = s.CycleCount;
        cpu.Run(start + slice);
        total += s.CycleCount - start;
    }
    state.counters["cycles_per_second"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

// MOV R7,#0; L: MOV A,R7; ADD A,#3; MOV 30h,A; DJNZ R7,L; SJMP 0
void TightLoop(benchmark::State& state) {
    Host& host = Host::Get();
    Cpu& cpu = Executor();
    Poke(host, 0, {0x7F, 0x00, 0xEF, 0x24, 0x03, 0xF5, 0x30, 0xDF, 0xF9, 0x80, 0xF5});
    cpu.SetPc(0);
    RunSlices(state, cpu);
}
BENCHMARK(TightLoop)->Unit(benchmark::kMillisecond);

// Device "52": Timer 0 in mode 1 reloaded to interrupt every 1000 cycles, Timer 1 as the
// baud-rate generator, and the main loop sending 'A' over the serial port without end.
uint64_t SerialChars = 0;

void TimerAndUart(benchmark::State& state) {
    static bool started = false;
    Host& host = Host::Get();
    if (!started) {
        std::string error;
        if (!host.Load(MAVO_LIBRARY_PATH, &error) || host.Attach() != 1) {
            state.SkipWithError(("cannot load the module: " + error).c_str());
            return;
        }
        Executor();
        host.SetXtal(11059200);
        if (host.Start("-P52") != 1) {
            state.SkipWithError("the module did not start");
            return;
        }
        host.SetSerialOutput("WIN", [](uint32_t) { ++SerialChars; });
        host.SetOutputSink([](const std::string&) {});
        started = true;
    }
    Cpu& cpu = Executor();
    cpu.RefreshMemory();
    Poke(host, 0x0000, {0x02, 0x00, 0x30});
    Poke(host, 0x000B, {0x02, 0x00, 0x50});
    Poke(host, 0x0030, {0x75, 0x89, 0x21, 0x75, 0x8D, 0xFD, 0x75, 0x98, 0x50, 0x75, 0x8C, 0xFC,
                        0x75, 0x8A, 0x18, 0xD2, 0x8E, 0xD2, 0x8C, 0x75, 0xA8, 0x82,
                        0x75, 0x99, 0x41, 0x30, 0x99, 0xFD, 0xC2, 0x99, 0x80, 0xF6});
    Poke(host, 0x0050, {0x75, 0x8C, 0xFC, 0x75, 0x8A, 0x18, 0x05, 0x40, 0x32});
    host.ResetCpu();
    cpu.SetPc(0);
    const uint64_t charsBefore = SerialChars;
    RunSlices(state, cpu);
    // The interrupt routine counts in IRAM 40h, one byte: the counter shows the count modulo 256.
    state.counters["timer_interrupts_mod256"] = static_cast<double>(host.PeekSfr(0x40));
    state.counters["serial_chars"] = static_cast<double>(SerialChars - charsBefore);
}
BENCHMARK(TimerAndUart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
