#include "host/runner.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "host/host.h"

namespace mavo::host {

Runner::Runner(Host& host, Cpu& cpu) : host_(host), cpu_(cpu) {}

Runner::~Runner() {
    if (!traced_.empty()) host_.SetVtrObserver(nullptr);
}

void Runner::At(uint64_t cycle, const std::string& command) { commands_.emplace(cycle, command); }

std::string Runner::FormatVtr(Host& host, VtrHandle handle) {
    char text[64];
    const uint16_t type = host.VtrTypeOf(handle);
    if (type == VtrType::Float || type == VtrType::Double) {
        std::snprintf(text, sizeof text, "%g", host.ReadVtrNumber(handle));
    } else {
        const int digits = static_cast<int>(VtrTypeSize(type) * 2);
        std::snprintf(text, sizeof text, "0x%0*" PRIX64, digits, host.PeekVtrRaw(handle));
    }
    return text;
}

bool Runner::Trace(const std::string& vtrName, std::string* error) {
    VtrHandle handle = host_.FindVtr(vtrName);
    if (!handle) {
        if (error) *error = "no VTR named " + vtrName;
        return false;
    }
    if (std::find(traced_.begin(), traced_.end(), handle) == traced_.end()) traced_.push_back(handle);
    host_.SetVtrObserver([this](VtrHandle changed, uint64_t cycle) {
        if (std::find(traced_.begin(), traced_.end(), changed) == traced_.end()) return;
        const std::string line = std::to_string(cycle) + " " + host_.VtrName(changed) + " = " +
                                 FormatVtr(host_, changed);
        if (traceSink_)
            traceSink_(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    });
    return true;
}

void Runner::SetTraceSink(std::function<void(const std::string&)> sink) { traceSink_ = std::move(sink); }

void Runner::SetPoll(std::function<void()> poll, uint64_t interval) {
    poll_ = std::move(poll);
    pollInterval_ = std::max<uint64_t>(interval, 1);
}

RunResult Runner::Run(uint64_t cycleLimit) {
    HostServices& services = host_.Services();
    host_.ClearBreak();
    services.StopRequest &= 0x7F;
    RunResult result;
    for (;;) {
        // Commands due now run before the next instruction.
        while (!commands_.empty() && commands_.begin()->first <= services.CycleCount) {
            const std::string command = commands_.begin()->second;
            commands_.erase(commands_.begin());
            std::string message;
            if (!host_.ExecuteCommand(command, &message)) {
                result.error = "command \"" + command + "\": " + message;
                result.reason = StopReason::None;
                result.cycles = services.CycleCount;
                result.pc = cpu_.Pc();
                return result;
            }
        }
        uint64_t until = cycleLimit;
        if (!commands_.empty()) until = std::min(until, commands_.begin()->first);
        if (poll_ && pollInterval_ != UINT64_MAX) {
            const uint64_t slice = services.CycleCount + pollInterval_;
            if (slice > services.CycleCount) until = std::min(until, slice);
        }
        const StopReason reason = cpu_.Run(until);
        if (poll_) poll_();
        if (reason == StopReason::CycleLimit && services.CycleCount < cycleLimit) continue;
        if ((reason == StopReason::JumpToSelf || reason == StopReason::SleepForever) &&
            !commands_.empty()) {
            // Nothing changes until the next command: time moves straight there.
            const uint64_t next = std::min(commands_.begin()->first, cycleLimit);
            if (next > services.CycleCount) host_.Advance(next - services.CycleCount);
            if (services.CycleCount < cycleLimit) continue;
            result.reason = StopReason::CycleLimit;
        } else {
            result.reason = reason;
        }
        break;
    }
    result.cycles = services.CycleCount;
    result.pc = cpu_.Pc();
    return result;
}

}  // namespace mavo::host
