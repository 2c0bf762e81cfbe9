#pragma once

#include <string>

#include "journal/journal.h"
#include "platform/clock.h"

namespace velt {

// How the journal came up at start.
struct JournalStart {
    enum class Outcome {
        Opened,   // the journal in the data folder, whole
        SetAside, // it was damaged: renamed, a new one started, its unsent verdicts copied
        Off,      // no journal can be written (read-only folder, full disk ...)
    };
    Outcome State = Outcome::Opened;
    std::string DamagedName; // the set-aside file's name in the folder, when there is one
    int Carried = 0;         // unsent verdicts copied from it
    std::string Error;       // what failed (SetAside: the damage; Off: the last failure)
};

// "Journal.damaged-YYYYMMDD-HHMMSS.sqlite" for the given moment.
std::string DamagedJournalName(const LocalDateTime& at);

// Opens the journal "Journal.sqlite" in `folder` (with a trailing "/"). A journal that
// cannot be opened for its content or fails SQLite's quick_check is renamed to the
// damaged name of `now` (its -wal and -shm files with it) and kept; a new one starts, and
// the verdicts not yet sent that can still be read from the damaged file are copied over
// with their send state. A journal that cannot be opened for another reason is left as it
// is: the journal is off and the caller may try again later (Journal::EnsureOpen).
JournalStart OpenJournalSettingAside(Journal& journal, const std::string& folder,
                                     const LocalDateTime& now);

} // namespace velt
