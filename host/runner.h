// Whole-program runs: the executor's run loop with host commands at given cycles, VTR
// tracing, and a poll hook between slices (the CLI feeds standard input through it).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/host_interface.h"
#include "host/cpu.h"

namespace mavo::host {

class Host;

struct RunResult {
    StopReason reason = StopReason::None;
    uint64_t cycles = 0;  // CycleCount at the stop
    uint16_t pc = 0;      // address of the next instruction
    std::string error;    // a command of At() that failed (the run stops there)
    bool ok() const { return error.empty(); }
};

class Runner {
public:
    Runner(Host& host, Cpu& cpu);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // A host command line ("PORT1=0x55", "AIN0 = 2.5") run when CycleCount reaches `cycle`,
    // before the instruction that starts there. Commands of one cycle run in the order given.
    void At(uint64_t cycle, const std::string& command);
    // Reports every change of the VTR to the trace sink: "<cycle> <NAME> = <value>".
    bool Trace(const std::string& vtrName, std::string* error);
    void SetTraceSink(std::function<void(const std::string&)> sink);
    // Called at least every `interval` cycles of the run and at every stop of a slice.
    void SetPoll(std::function<void()> poll, uint64_t interval);

    // Runs until a stop; `cycleLimit` is the CycleCount at which the run ends (UINT64_MAX:
    // none). A jump to itself or a halt with commands still pending skips to the next one.
    RunResult Run(uint64_t cycleLimit = UINT64_MAX);

    // The text of a VTR value as the trace prints it.
    static std::string FormatVtr(Host& host, VtrHandle handle);

private:
    Host& host_;
    Cpu& cpu_;
    std::multimap<uint64_t, std::string> commands_;
    std::vector<VtrHandle> traced_;
    std::function<void(const std::string&)> traceSink_;
    std::function<void()> poll_;
    uint64_t pollInterval_ = UINT64_MAX;
};

}  // namespace mavo::host
