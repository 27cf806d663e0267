// Lazy counting of the timers: counts elapsed between two host cycle counts, the cycles to
// a later count, and the 8051 timer modes applied to a TH:TL pair.
#pragma once

#include <cstdint>

namespace mavo {

// A count clock: counts(t) = floor(t x Multiplier / Divisor) at host cycle t.
struct CountClock {
    uint32_t Multiplier;
    uint32_t Divisor;
};
// Counts between two cycle counts.
uint64_t ElapsedCounts(CountClock clock, uint64_t last, uint64_t now);
// Cycles from `now` until `counts` more counts have elapsed: the SimTimer delay of the next
// overflow. Always at least 1, never more than the largest delay a SimTimer takes.
uint32_t CountsDelay(CountClock clock, uint64_t now, uint32_t counts);

// The 8051 timer modes: 0 13-bit, 1 16-bit, 2 8-bit auto-reload, 3 split (TL counts 8 bits,
// TH belongs elsewhere). AdvanceCount adds `n` counts to TH:TL and answers the number of
// overflows: the exact number of wraps in modes 0 and 1, at most 1 in modes 2 and 3.
// In mode 3 TH is left untouched.
uint32_t AdvanceCount(uint32_t mode, uint8_t& th, uint8_t& tl, uint64_t n);
// Counts left to the next overflow in a mode.
uint32_t CountsToOverflow(uint32_t mode, uint8_t th, uint8_t tl);

}  // namespace mavo
