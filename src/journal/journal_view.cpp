/*
 * Builds the Journal tab's texts and checks from lists of verdicts and labels: the summary line,
 * average run times, label-versus-verdict marks, a board's history line, configuration text and
 * CSV export. Boards groups the verdicts by serial, keeping the first and last by list position
 * and whether any was good. SummaryLine and Reconcile both rely on it. LastLabel finds a serial's
 * latest label by list position.
 */
#include "journal/journal_view.h"

#include "records/server_log.h"
#include "storage/csv_writer.h"

#include <cstdio>
#include <map>

namespace velt {
namespace {

// Each board's verdicts in order, boards in the order of their first verdict.
struct Board {
    // These pointers point into the verdicts vector given to Boards and are valid only while that
    // vector lives unchanged.
    const VerdictEntry* First = nullptr;
    const VerdictEntry* Last = nullptr;
    bool EverGood = false;
};

std::vector<std::pair<std::string, Board>> Boards(const std::vector<VerdictEntry>& verdicts) {
    std::vector<std::pair<std::string, Board>> boards;
    std::map<std::string, size_t> index;
    for (const VerdictEntry& entry : verdicts) {
        // `index` maps a serial to its slot in `boards`, so a board is created only on the
        // serial's first verdict.
        auto [at, added] = index.emplace(entry.Serial, boards.size());
        if (added)
            boards.push_back({entry.Serial, {&entry, &entry, false}});
        Board& board = boards[at->second].second;
        board.Last = &entry;
        board.EverGood = board.EverGood || entry.Result == 0;
    }
    return boards;
}

// Scans the whole list and keeps the last match; with printedOnly false, failed prints match too.
const LabelEntry* LastLabel(const std::string& serial, const std::vector<LabelEntry>& labels,
                            bool printedOnly) {
    const LabelEntry* last = nullptr;
    for (const LabelEntry& label : labels) {
        if (label.Serial == serial && (label.Printed() || !printedOnly))
            last = &label;
    }
    return last;
}

} // namespace

std::string ShowMinute(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", t.Day, t.Month, t.Year, t.Hour,
                  t.Minute);
    return text;
}

std::string ShowSecond(const LocalDateTime& t) {
    // Room for ":SS" and the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, ":%02d", t.Second);
    return ShowMinute(t) + text;
}

// `checked` counts distinct serials, `good` the boards whose last verdict is good, `firstTimeGood`
// those whose first one was. The percent is rounded: 2 of 3 gives (200 + 1) / 3 = 67.
std::string SummaryLine(const std::vector<VerdictEntry>& verdicts) {
    const auto boards = Boards(verdicts);
    int good = 0;
    int firstTimeGood = 0;
    for (const auto& [serial, board] : boards) {
        good += board.Last->Result == 0;
        firstTimeGood += board.First->Result == 0;
    }
    const int checked = static_cast<int>(boards.size());
    const int percent = checked > 0 ? (firstTimeGood * 100 + checked / 2) / checked : 0;
    std::string pace = "—";
    if (checked >= 2) {
        // The span runs from the first to the last verdict by list position. Example: 5 boards
        // over 7200 s give 4 * 3600 / 7200, shown as "2,0" with a decimal comma. A span of zero or
        // less leaves "—".
        const int64_t span =
            (CalendarMilliseconds(verdicts.back().At) - CalendarMilliseconds(verdicts.front().At)) /
            1000;
        if (span > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", (checked - 1) * 3600.0 / span);
            pace = text;
            const size_t point = pace.find('.');
            if (point != std::string::npos)
                pace[point] = ',';
        }
    }
    return "Проверено " + std::to_string(checked) + ", исправны " + std::to_string(good) +
           ", неисправны " + std::to_string(checked - good) + ", годных с первого раза " +
           std::to_string(percent) + " %, плат в час " + pace;
}

// Only runs that reached a verdict count. Averages are rounded to whole seconds: 25300 ms over 2
// runs gives (12650 + 500) / 1000 = 13 s. The text begins with ", ", and each average shows "—"
// when no run counts.
std::string RunSummary(const std::vector<RunEntry>& runs) {
    int64_t count = 0;
    int64_t boardMs = 0;
    int64_t operatorMs = 0;
    for (const RunEntry& run : runs) {
        if (run.Verdict) {
            ++count;
            boardMs += run.BoardMs;
            operatorMs += run.OperatorMs;
        }
    }
    const auto seconds = [count](int64_t ms) {
        return count == 0 ? std::string("—") : std::to_string((ms / count + 500) / 1000) + " с";
    };
    return ", среднее время платы " + seconds(boardMs) + ", ожидание оператора " +
           seconds(operatorMs);
}

// For each printed label, a serial with no verdict or never a good one gives
// LabelWithoutGoodVerdict (last id 0 when absent), and one once good but last faulty gives
// LabelOnFaultyBoard. Each printed label is checked on its own, so a serial with several labels
// can get several marks. With labelsExpected, a board whose last verdict is good and that has no
// printed label gets GoodWithoutLabel with label id 0.
std::vector<ReconcileMark> Reconcile(const std::vector<VerdictEntry>& verdicts,
                                     const std::vector<LabelEntry>& labels, bool labelsExpected) {
    std::vector<ReconcileMark> marks;
    const auto boards = Boards(verdicts);
    std::map<std::string, const Board*> bySerial;
    for (const auto& [serial, board] : boards)
        bySerial[serial] = &board;
    for (const LabelEntry& label : labels) {
        if (!label.Printed())
            continue;
        const auto found = bySerial.find(label.Serial);
        const Board* board = found != bySerial.end() ? found->second : nullptr;
        const int64_t lastId = board != nullptr ? board->Last->Id : 0;
        if (board == nullptr || !board->EverGood)
            marks.push_back({MarkKind::LabelWithoutGoodVerdict, label.Serial, lastId, label.Id,
                             "Этикетка без записи «Плата исправна»"});
        else if (board->Last->Result != 0)
            marks.push_back({MarkKind::LabelOnFaultyBoard, label.Serial, lastId, label.Id,
                             "Этикетка на неисправной плате"});
    }
    if (labelsExpected) {
        for (const auto& [serial, board] : boards) {
            if (board.Last->Result == 0 && LastLabel(serial, labels, true) == nullptr)
                marks.push_back({MarkKind::GoodWithoutLabel, serial, board.Last->Id, 0,
                                 "Плата исправна, этикетка не напечатана"});
        }
    }
    return marks;
}

// A printed label anywhere wins over failed ones; otherwise the last label's error is shown; with
// no label the text is empty.
std::string LabelColumn(const std::string& serial, const std::vector<LabelEntry>& labels) {
    if (LastLabel(serial, labels, true) != nullptr)
        return "напечатана";
    const LabelEntry* failed = LastLabel(serial, labels, false);
    return failed != nullptr ? "ошибка: " + failed->Error : std::string();
}

HistoryLine BoardHistory(const std::string& serial,
                         const std::optional<std::vector<std::string>>& serverLines,
                         const std::vector<VerdictEntry>& verdicts,
                         const std::vector<LabelEntry>& labels) {
    struct Item {
        std::string Sort; // JournalStamp, "" when the date is unreadable
        LocalDateTime At;
        std::string Text;
        bool Faulty;
        bool JournalOnly;
    };
    std::vector<Item> items;
    // Without server lines every journal verdict is listed; with them, only verdicts not yet Sent
    // are added beside them.
    if (serverLines) {
        for (const std::string& text : *serverLines) {
            const ServerLogLine line = ParseServerLogLine(text);
            const std::optional<LocalDateTime> at = ServerLogStamp(line);
            items.push_back({at ? JournalStamp(*at) : "", at.value_or(LocalDateTime{}), line.Text,
                             line.Code != 0, false});
        }
    }
    for (const VerdictEntry& entry : verdicts) {
        // What the server has is in its lines already.
        if (serverLines && entry.State == SendState::Sent)
            continue;
        items.push_back({JournalStamp(entry.At), entry.At, entry.Text, entry.Result != 0, true});
    }
    HistoryLine history;
    history.Text = "История: " + std::to_string(items.size()) + " записей";
    if (items.empty())
        return history;
    const Item* last = &items.front();
    bool everGood = false;
    for (const Item& item : items) {
        // Fixed-width stamps compare as times. `>=` lets later items win ties, and items with
        // unreadable dates ("") win only when every item has one.
        if (item.Sort >= last->Sort)
            last = &item;
        everGood = everGood || !item.Faulty;
    }
    history.Text += ", последняя " +
                    (last->Sort.empty() ? std::string("?") : ShowMinute(last->At)) + " — " +
                    last->Text + (last->JournalOnly ? " (журнал)" : "");
    // Amber when the latest item is faulty, or when any item was good and a printed label exists
    // for the serial.
    history.Amber = last->Faulty || (everGood && LastLabel(serial, labels, true) != nullptr);
    return history;
}

// Example: "VE=…; PO=…; часы: +5 с (не прочитано с платы)". A negative offset gets its minus from
// to_string, zero has no sign, and the read-back note follows after a space.
std::string BoardConfigText(const BoardConfig& config) {
    std::string text;
    for (const auto& [key, value] : config.Answers)
        text += (text.empty() ? "" : "; ") + key + "=" + value;
    if (config.ClockOffsetSeconds) {
        const int64_t offset = *config.ClockOffsetSeconds;
        text += std::string(text.empty() ? "" : "; ") + "часы: " + (offset > 0 ? "+" : "") +
                std::to_string(offset) + " с";
    }
    if (!config.ReadBack)
        text += std::string(text.empty() ? "" : " ") + "(не прочитано с платы)";
    return text;
}

std::vector<std::string> JournalCsvHeader() {
    return {"Время", "Серийный номер", "Результат", "Текст", "ФИО", "Отправка", "Этикетка"};
}

std::vector<std::string> JournalCsvFields(const VerdictEntry& entry,
                                          const std::vector<LabelEntry>& labels) {
    // Field order matches JournalCsvHeader.
    return {ShowSecond(entry.At),
            entry.Serial,
            entry.Result == 0 ? "исправна" : "неисправна",
            entry.Text,
            entry.Fio,
            SendStateText(entry.State),
            LabelColumn(entry.Serial, labels)};
}

// Returns false when the file cannot be created; otherwise the result is Close's.
bool WriteJournalCsv(const std::string& fileName, const std::vector<VerdictEntry>& verdicts,
                     const std::vector<LabelEntry>& labels) {
    CsvWriter writer;
    if (!writer.Create(fileName))
        return false;
    writer.WriteLine(JournalCsvHeader());
    for (const VerdictEntry& entry : verdicts)
        writer.WriteLine(JournalCsvFields(entry, labels));
    return writer.Close();
}

} // namespace velt
