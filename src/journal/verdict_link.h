#pragma once

#include <optional>
#include <string>

#include "journal/journal_entries.h"
#include "records/verdict_outcome.h"

namespace velt {

// What one attempt to record a verdict brought.
struct AttemptResult {
    VerdictOutcome Outcome = VerdictOutcome::CanPass;
    std::string Error;    // the status text or the transport's message; empty when taken
    std::string ErrorBox; // the client's own message box, shown before the error (refusals)
};

// The production server as the sender sees it: recording one verdict and looking for it
// in the board's log. Called from the sender's thread only, one request at a time.
class VerdictLink {
public:
    virtual ~VerdictLink() = default;
    virtual AttemptResult Send(const VerdictEntry& entry) = 0;
    // Whether the board's log holds the entry as sent at `attempt`; nothing when the log
    // could not be read.
    virtual std::optional<bool> FindInLog(const VerdictEntry& entry,
                                          const LocalDateTime& attempt) = 0;
    // Ends the request in progress at once; with `closing`, every later one too.
    virtual void Interrupt(bool closing) = 0;
};

} // namespace velt
