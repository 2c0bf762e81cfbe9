#pragma once

#include <cstddef>
#include <cstdint>

namespace velt {

// One direction of a serial line at a given baud rate, 10 bits a byte: when bytes have
// arrived at the far end. Time in microseconds; a baud rate of 0 makes the wire instant.
class WirePacer {
public:
    explicit WirePacer(uint32_t baud) : ByteUs(baud ? 10'000'000.0 / baud : 0.0) {}

    // The wire has had nothing to carry until now: what comes next starts no earlier.
    void Resume(uint64_t nowUs);
    // How many of `pending` bytes have arrived by `nowUs`. Bytes waiting in a queue follow
    // each other without a gap, however late the caller looks.
    size_t Allowance(size_t pending, uint64_t nowUs) const;
    // When to look again for `pending` bytes: once the last has arrived, and in between at
    // most every `burstUs` so that a long answer flows, but never before the first is over.
    uint64_t NextLookUs(size_t pending, uint64_t nowUs, uint64_t burstUs) const;
    // Puts `bytes` on the wire after what is already on it; returns when the last one is over.
    uint64_t Occupy(size_t bytes);
    void Reset() { FreeAt = 0; }

private:
    double ArrivalUs(size_t byte) const { return FreeAt + ByteUs * static_cast<double>(byte); }

    double ByteUs;
    double FreeAt = 0;
};

} // namespace velt
