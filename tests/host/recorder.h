// Watch callbacks for bare-host tests: plain functions that log what they saw.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/host_interface.h"
#include "host/host.h"

namespace mavo::test {

// What a callback saw when it ran.
struct Seen {
    std::string who;
    uint16_t previous = 0;  // ReadSFR of `probe` during the call
    uint16_t current = 0;
    uint32_t flags = 0;
    uint64_t cycle = 0;
    uint32_t lastMemory = 0;
    uint32_t pc = 0;
};

inline std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}

// SFR the callbacks read with ReadSFR (tagged address), and an optional action per name.
inline uint32_t& Probe() {
    static uint32_t probe = 0;
    return probe;
}
inline std::function<void(const std::string&)>& Action() {
    static std::function<void(const std::string&)> action;
    return action;
}

inline void Record(const char* who) {
    HostServices& h = host::Host::Get().Services();
    Seen seen;
    seen.who = who;
    if (Probe()) {
        SfrGroupEntry group[2] = {{Probe(), 0xFF}, {0, 0}};
        h.ReadSFR(group, &seen.previous, &seen.current);
    }
    seen.flags = h.Flags;
    seen.cycle = h.CycleCount;
    seen.lastMemory = *h.LastMemoryAddress;
    seen.pc = h.ProgramCounter;
    Log().push_back(seen);
    if (Action()) Action()(who);
}

inline void CallbackA() { Record("A"); }
inline void CallbackB() { Record("B"); }
inline void CallbackC() { Record("C"); }
inline void CallbackD() { Record("D"); }

inline std::string Names() {
    std::string names;
    for (const Seen& s : Log()) names += s.who;
    return names;
}

inline WatchRecord Watch(void (*callback)(), uint32_t target, uint8_t access, uint16_t size = 1,
                         uint16_t mask = 0xFF) {
    return WatchRecord{{}, callback, target, access, size, 0, mask, 0};
}

}  // namespace mavo::test
