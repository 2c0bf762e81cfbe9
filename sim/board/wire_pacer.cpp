#include "board/wire_pacer.h"

#include <algorithm>
#include <cmath>

namespace velt {

void WirePacer::Resume(uint64_t nowUs) {
    FreeAt = std::max(FreeAt, static_cast<double>(nowUs));
}

size_t WirePacer::Allowance(size_t pending, uint64_t nowUs) const {
    if (ByteUs == 0)
        return pending;
    const double now = static_cast<double>(nowUs);
    if (now <= FreeAt)
        return 0;
    // A byte whose stop bit ends exactly now has arrived; the small margin keeps rounding
    // in the division from holding it back by a whole byte.
    auto over = static_cast<size_t>(std::floor((now - FreeAt) / ByteUs + 1e-9));
    return std::min(pending, over);
}

uint64_t WirePacer::NextLookUs(size_t pending, uint64_t nowUs, uint64_t burstUs) const {
    const auto first = static_cast<uint64_t>(std::ceil(ArrivalUs(1)));
    const auto last = static_cast<uint64_t>(std::ceil(ArrivalUs(pending)));
    return std::max(first, std::min(last, nowUs + burstUs));
}

uint64_t WirePacer::Occupy(size_t bytes) {
    FreeAt = ArrivalUs(bytes);
    return static_cast<uint64_t>(std::ceil(FreeAt));
}

} // namespace velt
