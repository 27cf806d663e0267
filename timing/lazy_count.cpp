// Lazy counting arithmetic shared by the timers.
#include "timing/lazy_count.h"

#include <algorithm>

#include "core/sim_timer.h"

namespace mavo {

namespace {

uint64_t CountsAt(CountClock clock, uint64_t cycle) {
    const uint32_t divisor = clock.Divisor ? clock.Divisor : 1;
    if (clock.Multiplier == 1) return cycle / divisor;
    return static_cast<uint64_t>(static_cast<unsigned __int128>(cycle) * clock.Multiplier / divisor);
}

}  // namespace

uint64_t ElapsedCounts(CountClock clock, uint64_t last, uint64_t now) {
    if (now <= last) return 0;
    return CountsAt(clock, now) - CountsAt(clock, last);
}

uint32_t CountsDelay(CountClock clock, uint64_t now, uint32_t counts) {
    // The first cycle t at which counts(t) reaches counts(now) + counts; a count that is
    // already due (or a zero multiplier) is due at the next cycle, never a wrapped delay.
    const uint32_t divisor = clock.Divisor ? clock.Divisor : 1;
    if (clock.Multiplier == 0) return SimTimerStopped - 1;
    if (clock.Multiplier == 1) {  // machine-cycle clocks: counts fall on multiples of the divisor
        const uint64_t due = (now / divisor + counts) * uint64_t(divisor);
        if (due <= now) return 1;
        const uint64_t delay = due - now;
        return delay >= SimTimerStopped ? SimTimerStopped - 1 : static_cast<uint32_t>(delay);
    }
    using Wide = unsigned __int128;
    const Wide target = Wide(CountsAt(clock, now)) + counts;
    const Wide due = (target * divisor + clock.Multiplier - 1) / clock.Multiplier;
    if (due <= now) return 1;
    const Wide delay = due - now;
    return delay >= SimTimerStopped ? SimTimerStopped - 1 : static_cast<uint32_t>(delay);
}

uint32_t AdvanceCount(uint32_t mode, uint8_t& th, uint8_t& tl, uint64_t n) {
    switch (mode & 3) {
    case 0: {  // 13 bits: TH:TL(4..0); TL bits 7..5 read 0 after counting
        const uint64_t v = uint64_t(th) * 256 + ((uint64_t(tl) * 8) & 0xFF) + 8 * n;
        th = uint8_t(v >> 8);
        tl = uint8_t((v & 0xFF) >> 3);
        return uint32_t(std::min<uint64_t>(v >> 16, 0xFFFFFFFFu));
    }
    case 1: {
        const uint64_t v = uint64_t(th) * 256 + tl + n;
        th = uint8_t(v >> 8);
        tl = uint8_t(v);
        return uint32_t(std::min<uint64_t>(v >> 16, 0xFFFFFFFFu));
    }
    case 2: {  // reload from TH at every wrap
        const uint64_t t = uint64_t(tl) + n;
        if (t < 0x100) {
            tl = uint8_t(t);
            return 0;
        }
        tl = uint8_t(th + (t - 0x100) % (0x100 - th));
        return 1;
    }
    default: {
        const uint64_t t = uint64_t(tl) + n;
        tl = uint8_t(t);
        return t > 0xFF ? 1 : 0;
    }
    }
}

uint32_t CountsToOverflow(uint32_t mode, uint8_t th, uint8_t tl) {
    switch (mode & 3) {
    case 0: return 0x2000 - (uint32_t(th) * 32 + (tl & 0x1F));
    case 1: return 0x10000 - (uint32_t(th) * 256 + tl);
    default: return 0x100 - uint32_t(tl);
    }
}

}  // namespace mavo
