// An archive tab fed with whatever the board answers: each input line is a count answer
// ("DA=" or "MA="), the end of an exchange ("!" and the request, or "!" alone for the
// oldest request the read queued), the start ("?") or cancel ("x") of a read, or a record
// answer. Progress must stay within its bounds.
#include "archive/archive_model.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

using namespace velt;

namespace {

void CheckRow(const ArchiveRow& row, const ArchiveModel& model) {
    if (row.Caption.empty() || row.Caption.back() != '.' || row.Events.empty())
        std::abort();
    if (model.Records().IndexOf(row.Number) < 0)
        std::abort();
    if (!row.Date.empty() && (row.Date.size() < 10 || row.Time.size() != 5))
        std::abort();
    if (row.Events != "-" && row.Events.size() != 9)
        std::abort();
}

void CheckProgress(const ArchiveModel& model) {
    const ArchiveRead& read = model.Progress();
    if (read.Received() < 0 || read.Received() > read.Expected() || read.Expected() < 0)
        std::abort();
    if (read.ProgressText().empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    ArchiveModel model(data[0] % 2 == 0 ? ArchiveKind::Daily : ArchiveKind::Monthly);
    std::deque<std::string> queued;
    const auto queue = [&queued](const std::vector<std::string>& requests) {
        queued.insert(queued.end(), requests.begin(), requests.end());
    };
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.starts_with("DA=") || line.starts_with("MA=")) {
            model.TakeCount(line.substr(3));
        } else if (line == "!") {
            if (!queued.empty()) {
                const std::string request = queued.front();
                queued.pop_front();
                queue(model.ExchangeEnded(request));
            }
        } else if (line.starts_with("!")) {
            queue(model.ExchangeEnded(line.substr(1)));
        } else if (line == "?") {
            queue(model.StartRead());
        } else if (line == "x") {
            model.CancelRead();
        } else {
            CheckRow(model.TakeRecordAnswer(line), model);
        }
        CheckProgress(model);
    }
    return 0;
}
