// The bench as the kill test sees it: records verdicts 1..count one after the other,
// journal first, and waits until the sender has them all at the server. Killed at any
// moment, a new run goes on where the journal says the last one stopped.
//
//   journal_kill_child DATA_FOLDER SERVER_URL CA_FILE COUNT

#include <cstdio>
#include <cstdlib>
#include <string>

#include "journal/production_link.h"
#include "journal/verdict_recorder.h"
#include "kill_test_verdicts.h"

int main(int argc, char** argv) {
    using namespace velt;
    if (argc != 5) {
        std::fprintf(stderr, "usage: journal_kill_child DATA_FOLDER SERVER_URL CA_FILE COUNT\n");
        return 2;
    }
    Journal journal;
    if (!journal.Open(std::string(argv[1]) + "/" + JournalFileName)) {
        std::fprintf(stderr, "journal_kill_child: %s\n", journal.LastError().c_str());
        return 1;
    }
    ServerConfig config;
    config.Url = argv[2];
    config.CaFile = argv[3];
    // Short, so that a stalled server costs little; long enough for a loaded machine.
    config.ConnectTimeoutMs = 1000;
    config.TotalTimeoutMs = 1500;
    ProductionLink link(config);
    ProductionServer direct(config);
    VerdictSender sender(journal, link, {50, 400});
    sender.Start();
    const int count = std::atoi(argv[4]);
    for (int i = 1; i <= count; ++i) {
        const VerdictEntry entry = test::KillTestVerdict(i);
        if (journal.VerdictsFor(entry.Serial).empty())
            RecordVerdict(journal, sender, direct, entry);
    }
    while (journal.UnsentCount() > 0)
        sender.WaitForPasses(sender.PassesEnded() + 1);
    return 0;
}
