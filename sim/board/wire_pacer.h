#pragma once

#include <cstddef>
#include <cstdint>

namespace velt {

// One direction of a serial line at a given baud rate, 10 bits a byte: when bytes may start
// and when they have arrived. Time in microseconds; a baud rate of 0 makes the wire instant.
class WirePacer {
public:
    explicit WirePacer(uint32_t baud) : ByteUs(baud ? 10'000'000.0 / baud : 0.0) {}

    // The wire has had nothing to carry until now: what comes next starts no earlier.
    void Resume(uint64_t nowUs);
    // How many of `pending` bytes may have started by the end of the millisecond that began
    // at `nowUs`. Bytes waiting in a queue follow each other without a gap, however late
    // the caller looks.
    size_t Allowance(size_t pending, uint64_t nowUs) const;
    // Puts `bytes` on the wire after what is already on it; returns when the last one is over.
    uint64_t Occupy(size_t bytes);
    // When the wire is free again.
    uint64_t FreeAtUs() const { return static_cast<uint64_t>(FreeAt); }
    void Reset() { FreeAt = 0; }

private:
    double ByteUs;
    double FreeAt = 0;
};

} // namespace velt
