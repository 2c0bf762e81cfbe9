// What one keystroke in the password dialog costs: the typed text checked against the
// stored hash. Prints the median and the slowest of a number of checks, in ms; the goal
// is well under 20 ms.
#include "storage/password_hash.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 50;
    const std::string stored = velt::HashPassword("Секрет 1");
    std::vector<double> ms;
    for (int i = 0; i < std::max(count, 1); ++i) {
        const auto start = std::chrono::steady_clock::now();
        velt::PasswordMatches(stored, "Секрет " + std::to_string(i));
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("password check: iterations %d, checks %zu, median %.1f ms, slowest %.1f ms\n",
                velt::PasswordIterations, ms.size(), ms[ms.size() / 2], ms.back());
    return 0;
}
