#include <gtest/gtest.h>

#include "records/verdict_outcome.h"
#include "records/verdict_taken.h"

namespace velt {
namespace {

using Lines = std::vector<std::string>;

// The attempt at 12.03.2024 10:15:30; the window reaches back to 10:10:30.
TEST(LogHoldsVerdict, AnywhereInTheLogAndNoOlderThanTheWindow) {
    const LocalDateTime attempt{2024, 3, 12, 10, 15, 30};
    const std::string entry = "\tБатарея\t1\tAnn";
    struct Case {
        const char* Name;
        Lines Log;
        bool Held;
    } cases[] = {
        {"last line",
         {"12.03.2024 09:00\tПлата исправна\t0\tAnn", "12.03.2024 10:15" + entry},
         true},
        {"newest first", {"12.03.2024 10:16" + entry, "12.03.2024 09:00\tДругое\t1\tAnn"}, true},
        {"at the window's edge", {"12.03.2024 10:10:30" + entry}, true},
        {"minute stamp inside", {"12.03.2024 10:11" + entry}, true},
        {"too old", {"12.03.2024 10:10" + entry}, false},
        {"yesterday", {"11.03.2024 10:15" + entry}, false},
        {"other text", {"12.03.2024 10:15\tМодем\t1\tAnn"}, false},
        {"other result", {"12.03.2024 10:15\tБатарея\t0\tAnn"}, false},
        {"other operator", {"12.03.2024 10:15\tБатарея\t1\tBob"}, false},
        {"no date", {"" + entry}, false},
        {"date unreadable", {"вчера 10:15" + entry}, false},
        {"empty log", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(LogHoldsVerdict(c.Log, 1, "Ann", "Батарея", attempt), c.Held);
    }
}

TEST(ClassifyAddLog, SortsRepliesIntoTakenOpenPassingAndRefused) {
    struct Case {
        const char* Name;
        int Code;
        const char* Text;
        bool Sent;
        VerdictOutcome Outcome;
    } cases[] = {
        {"OK", 200, "OK", true, VerdictOutcome::Taken},
        {"success without OK", 200, "", true, VerdictOutcome::Unknown},
        {"no connection", -1, "", false, VerdictOutcome::CanPass},
        {"sent, no reply", -1, "", true, VerdictOutcome::Unknown},
        {"server error", 500, "", true, VerdictOutcome::Unknown},
        {"busy", 503, "", true, VerdictOutcome::Unknown},
        {"bad request", 400, "", true, VerdictOutcome::Refused},
        {"wrong password", 401, "", true, VerdictOutcome::Refused},
        {"not a post", 405, "", true, VerdictOutcome::Refused},
        {"wrong device type", 523, "", true, VerdictOutcome::Refused},
        {"redirect not followed", 302, "", true, VerdictOutcome::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SERVER_SER_NUM reply{c.Text, c.Code};
        const bool ok = c.Code >= 0 && c.Code < 400;
        EXPECT_EQ(ClassifyAddLog(ok, reply, c.Sent), c.Outcome);
    }
}

} // namespace
} // namespace velt
