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
    // The tick counter has millisecond steps: the true time lies somewhere in this one.
    double windowEnd = static_cast<double>(nowUs) + 1000.0;
    if (FreeAt >= windowEnd)
        return 0;
    auto fits = static_cast<size_t>(std::ceil((windowEnd - FreeAt) / ByteUs));
    return std::min(pending, fits);
}

uint64_t WirePacer::Occupy(size_t bytes) {
    FreeAt += ByteUs * static_cast<double>(bytes);
    return static_cast<uint64_t>(FreeAt);
}

} // namespace velt
