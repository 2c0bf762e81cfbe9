#pragma once

#include <string>

#include "journal/journal_entries.h"

namespace velt::test {

// Verdict i of the kill test: its own serial number, every third one faulty with its own
// text, so that the server's log shows which verdict each entry is.
inline VerdictEntry KillTestVerdict(int i) {
    VerdictEntry entry;
    entry.At = LocalNow();
    entry.Stand = 7;
    entry.Fio = "Испытатель";
    entry.Serial = std::to_string(91000000 + i);
    entry.Result = i % 3 == 0 ? 1 : 0;
    entry.Text = entry.Result == 0 ? "Плата исправна" : "Неисправность " + std::to_string(i);
    return entry;
}

} // namespace velt::test
