#pragma once

#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <string>

namespace velt {

// Counts by kind, as the fault injector and the operator keep them.
using KindCounts = std::map<std::string, uint64_t>;

inline uint64_t Sum(const KindCounts& counts) {
    return std::accumulate(counts.begin(), counts.end(), uint64_t{0},
                           [](uint64_t sum, const auto& kind) { return sum + kind.second; });
}

inline int Uniform(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

} // namespace velt
