#pragma once

#include <optional>
#include <string>
#include <vector>

#include "journal/journal_entries.h"

namespace velt {

// What the Journal tab and the Setup tab show of the journal, as plain functions of its
// entries. Lists are oldest first, as Journal returns them.

// "Проверено N, исправны G, неисправны F, годных с первого раза X %, плат в час Y":
// N boards (serial numbers) with a verdict, G and F by each board's last verdict, X the
// share whose first verdict was good, Y the pace from the first verdict to the last
// ("—" with fewer than two).
std::string SummaryLine(const std::vector<VerdictEntry>& verdicts);
// ", среднее время платы S с, ожидание оператора W с": the mean of the runs that reached
// their verdict, announcement to release and the operator's part of it ("—" for none).
std::string RunSummary(const std::vector<RunEntry>& runs);

enum class MarkKind {
    LabelWithoutGoodVerdict, // a label printed for a board never recorded good
    LabelOnFaultyBoard,      // a label printed for a board whose last verdict is faulty
    GoodWithoutLabel,        // a good board without a printed label (labels expected)
};

struct ReconcileMark {
    MarkKind Kind;
    std::string Serial;
    int64_t VerdictId = 0; // the board's last verdict, 0 when none
    int64_t LabelId = 0;   // the label concerned, 0 for GoodWithoutLabel
    std::string Text;
};

// What does not add up among the entries given (the shown period's). `labelsExpected`:
// label templates are marked for printing, so a good board should have its label.
std::vector<ReconcileMark> Reconcile(const std::vector<VerdictEntry>& verdicts,
                                     const std::vector<LabelEntry>& labels, bool labelsExpected);

// The label column for a board: "напечатана", "ошибка: <text>" for the last attempt, or
// "" when none was printed.
std::string LabelColumn(const std::string& serial, const std::vector<LabelEntry>& labels);

struct HistoryLine {
    std::string Text;
    bool Amber = false;
};

// "История: N записей, последняя DD.MM.YYYY ЧЧ:ММ — <text>" for a board: the server's
// log lines (nothing when it could not be read) and the journal's entries for it, those
// the server has already counted only once. A last entry known only to the journal is
// marked "(журнал)". Amber when the last verdict was faulty, or the board already has a
// good verdict and a printed label.
HistoryLine BoardHistory(const std::string& serial,
                         const std::optional<std::vector<std::string>>& serverLines,
                         const std::vector<VerdictEntry>& verdicts,
                         const std::vector<LabelEntry>& labels);

// The journal's CSV export: a header, then one row per verdict.
std::vector<std::string> JournalCsvHeader();
std::vector<std::string> JournalCsvFields(const VerdictEntry& entry,
                                          const std::vector<LabelEntry>& labels);
// Writes header and rows through the shared CSV writer; false when the file could not be
// written whole.
bool WriteJournalCsv(const std::string& fileName, const std::vector<VerdictEntry>& verdicts,
                     const std::vector<LabelEntry>& labels);

// The configuration as left, for the journal's details: "VE=...; PO=...; ...; часы: +3 с",
// with " (не прочитано с платы)" when the board did not answer.
std::string BoardConfigText(const BoardConfig& config);

// "DD.MM.YYYY ЧЧ:ММ" and "DD.MM.YYYY ЧЧ:ММ:СС" of a journal time.
std::string ShowMinute(const LocalDateTime& t);
std::string ShowSecond(const LocalDateTime& t);

} // namespace velt
