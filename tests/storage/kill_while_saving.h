#pragma once

#include <functional>
#include <string>

namespace velt {

// What killing a saving process left behind, over all rounds.
struct KillRounds {
    int Kills = 0;
    int MidSave = 0;       // kills that found a temporary file: the save was halfway
    int MostLeftovers = 0; // most temporary files of the target seen after one kill
};

// Forks a child that calls `saveOnce` with 0, 1, 2... without end and kills it with SIGKILL
// at a random moment within about two of its saves, `rounds` times, each time only once it
// has finished a save; after each kill, `check` looks at the file in this process. Stops
// at the first failure. The child must not need threads of this process.
KillRounds KillWhileSaving(const std::string& target, int rounds,
                           const std::function<void(int)>& saveOnce,
                           const std::function<void()>& check);

} // namespace velt
