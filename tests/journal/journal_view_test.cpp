/*
 * Tests the pure functions that turn journal entries into what the journal view shows. These cover
 * where a shift or period starts, the shift summary and run timings, reconciliation of verdicts
 * against printed labels, a board's history merged from the server log and the journal, the board
 * config text, and CSV export. The Shift list gives four boards with five verdicts and is shared
 * by several tests. The Label helper makes a print at 12:00, successful unless an error text is
 * given.
 */
#include <gtest/gtest.h>

#include "journal/journal_period.h"
#include "journal/journal_view.h"
#include "temp_folder.h"

namespace velt {
namespace {

// Built the same way as in the journal tests. The month defaults to March so that one case can
// reach back into February.
LocalDateTime At(int day, int hour, int minute, int month = 3) {
    return AddMilliseconds({2024, month, day, hour, minute, 0}, 0);
}

// The cases show ShiftStart picking the latest start at or before now, and stepping back a day
// when none has come yet. At 1 March 07:00 the default starts give 29 February 20:00, since 2024
// is a leap year. Blanks and order in the list do not matter, and a list with nothing readable
// falls back to the default starts.
TEST(ShiftStart, TheLastStartAtOrBeforeNow) {
    struct Case {
        const char* Name;
        const char* Starts;
        LocalDateTime Now;
        LocalDateTime Start;
    } cases[] = {
        {"night shift after midnight", DefaultShiftStarts, At(12, 7, 59), At(11, 20, 0)},
        {"at the start", DefaultShiftStarts, At(12, 8, 0), At(12, 8, 0)},
        {"day shift", DefaultShiftStarts, At(12, 19, 59), At(12, 8, 0)},
        {"night shift before midnight", DefaultShiftStarts, At(12, 23, 0), At(12, 20, 0)},
        {"three shifts, unordered, blanks", "22:00, 06:00,14:00", At(12, 5, 0), At(11, 22, 0)},
        {"one shift a day", "07:30", At(12, 7, 0), At(11, 7, 30)},
        {"across a month", DefaultShiftStarts, At(1, 7, 0), At(29, 20, 0, 2)},
        {"nothing readable: the default", "x,25:00,", At(12, 9, 0), At(12, 8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ShiftStart(c.Starts, c.Now), c.Start);
    }
    // An empty starts string gives the default shift. Today starts at midnight, and All has no
    // start at all.
    EXPECT_EQ(PeriodStart(JournalPeriod::Shift, "", At(12, 9, 0)), At(12, 8, 0));
    EXPECT_EQ(PeriodStart(JournalPeriod::Today, "", At(12, 9, 0)), At(12, 0, 0));
    EXPECT_FALSE(PeriodStart(JournalPeriod::All, "", At(12, 9, 0)));
}

// The text follows the result, and the state defaults to Sent, so tests only spell out queued or
// refused entries.
VerdictEntry Verdict(int64_t id, const std::string& serial, int result, LocalDateTime at,
                     SendState state = SendState::Sent) {
    VerdictEntry entry;
    entry.Id = id;
    entry.Serial = serial;
    entry.Result = result;
    entry.Text = result == 0 ? "Плата исправна" : "Модем";
    entry.Fio = "Иванова";
    entry.At = at;
    entry.State = state;
    return entry;
}

LabelEntry Label(int64_t id, const std::string& serial, const std::string& error = "") {
    return {id, At(12, 12, 0), serial, "Шильдик.fr3", "Label70x40", error};
}

// A: good; B: faulty, then good after repair; C: faulty; D: good.
const std::vector<VerdictEntry> Shift = {
    Verdict(1, "A", 0, At(12, 8, 0)),  Verdict(2, "B", 1, At(12, 8, 10)),
    Verdict(3, "B", 0, At(12, 8, 20)), Verdict(4, "C", 1, At(12, 8, 30)),
    Verdict(5, "D", 0, At(12, 8, 40)),
};

// Boards are counted by their last verdict. Here A, B and D end good and C faulty, which gives 3
// and 1. Only A and D were good the first time, so 2 of 4 makes 50 %. With no verdicts or only
// one, the rate per hour is shown as a dash.
TEST(SummaryLine, CountsBoardsByTheirLastVerdict) {
    EXPECT_EQ(SummaryLine(Shift), "Проверено 4, исправны 3, неисправны 1, годных с первого "
                                  "раза 50 %, плат в час 4,5");
    EXPECT_EQ(SummaryLine({}),
              "Проверено 0, исправны 0, неисправны 0, годных с первого раза 0 %, плат в час —");
    EXPECT_EQ(SummaryLine({Shift[0]}),
              "Проверено 1, исправны 1, неисправны 0, годных с первого раза 100 %, плат в час —");
}

// Only runs that reached their verdict count; a run that ended on a bench fault does not.
TEST(RunSummary, MeanBoardTimeAndOperatorWait) {
    // Only runs with a verdict count, so run C is left out. The board mean is (40000 + 21000) / 2
    // = 30500 ms, shown as 31 s. The operator wait is (5000 + 0) / 2 = 2500 ms, shown as 3 s.
    EXPECT_EQ(RunSummary({}), ", среднее время платы —, ожидание оператора —");
    const std::vector<RunEntry> runs = {
        {1, {}, "A", true, true, "", 40000, 5000, {}},
        {2, {}, "B", true, false, "Батарея", 21000, 0, {}},
        {3, {}, "C", false, false, "", 90000, 60000, {}},
    };
    EXPECT_EQ(RunSummary(runs), ", среднее время платы 31 с, ожидание оператора 3 с");
}

TEST(Reconcile, MarksWhatDoesNotAddUp) {
    const std::vector<LabelEntry> labels = {
        Label(1, "A"),
        Label(2, "C"),
        Label(3, "X"),
        Label(4, "B", "нет бумаги"),
    };
    std::vector<VerdictEntry> verdicts = Shift;
    // Verdict 6 becomes A's last verdict, and it is faulty.
    verdicts.push_back(Verdict(6, "A", 1, At(12, 9, 0))); // A failed after its label

    struct Expected {
        MarkKind Kind;
        const char* Serial;
        int64_t VerdictId;
        int64_t LabelId;
    };
    // Marks are compared in order, count first. ASSERT_EQ inside the lambda only leaves the
    // lambda, not the test.
    const auto check = [](const std::vector<ReconcileMark>& marks,
                          const std::vector<Expected>& expected) {
        ASSERT_EQ(marks.size(), expected.size());
        for (size_t i = 0; i < marks.size(); ++i) {
            SCOPED_TRACE(marks[i].Text);
            EXPECT_EQ(marks[i].Kind, expected[i].Kind);
            EXPECT_EQ(marks[i].Serial, expected[i].Serial);
            EXPECT_EQ(marks[i].VerdictId, expected[i].VerdictId);
            EXPECT_EQ(marks[i].LabelId, expected[i].LabelId);
        }
    };
    // The failed print for B counts as no label; without marked templates no label is
    // expected.
    check(Reconcile(verdicts, labels, false), {
                                                  {MarkKind::LabelOnFaultyBoard, "A", 6, 1},
                                                  {MarkKind::LabelWithoutGoodVerdict, "C", 4, 2},
                                                  {MarkKind::LabelWithoutGoodVerdict, "X", 0, 3},
                                              });
    // With true, good boards that have no printed label are marked too. B ends good on verdict 3,
    // and its only print failed; D ends good on verdict 5. A label mark gives the label's id, and
    // an X label with no verdict gives verdict id 0.
    check(Reconcile(verdicts, labels, true), {
                                                 {MarkKind::LabelOnFaultyBoard, "A", 6, 1},
                                                 {MarkKind::LabelWithoutGoodVerdict, "C", 4, 2},
                                                 {MarkKind::LabelWithoutGoodVerdict, "X", 0, 3},
                                                 {MarkKind::GoodWithoutLabel, "B", 3, 0},
                                                 {MarkKind::GoodWithoutLabel, "D", 5, 0},
                                             });
    // The column reads "printed", the failed print's error text, or nothing when the serial has no
    // label.
    EXPECT_EQ(LabelColumn("A", labels), "напечатана");
    EXPECT_EQ(LabelColumn("B", labels), "ошибка: нет бумаги");
    EXPECT_EQ(LabelColumn("D", labels), "");
}

TEST(BoardHistory, ServerLogAndJournalTogether) {
    using Lines = std::vector<std::string>;
    // Server lines are tab-separated: time, text, result and operator.
    const Lines serverLog = {"11.03.2024 17:05\tМодем\t1\tПетров",
                             "12.03.2024 08:00\tПлата исправна\t0\tИванова"};
    // The sent verdict matches the server's 08:00 line, so it is not counted twice; the history
    // stays at 2. The queued one adds a third entry and, being newest, is shown with the journal
    // mark.
    const VerdictEntry sent = Verdict(1, "A", 0, At(12, 8, 0));
    const VerdictEntry queued = Verdict(2, "A", 1, At(12, 9, 30), SendState::Queued);
    struct Case {
        const char* Name;
        std::optional<Lines> Server;
        std::vector<VerdictEntry> Verdicts;
        std::vector<LabelEntry> Labels;
        const char* Text;
        bool Amber;
    } cases[] = {
        {"nothing anywhere", Lines{}, {}, {}, "История: 0 записей", false},
        {"server only",
         serverLog,
         {sent},
         {},
         "История: 2 записей, последняя 12.03.2024 08:00 — Плата исправна",
         false},
        {"good and labelled",
         serverLog,
         {sent},
         {Label(1, "A")},
         "История: 2 записей, последняя 12.03.2024 08:00 — Плата исправна",
         true},
        {"failed print is no label",
         serverLog,
         {sent},
         {Label(1, "A", "нет бумаги")},
         "История: 2 записей, последняя 12.03.2024 08:00 — Плата исправна",
         false},
        {"a queued verdict is newer",
         serverLog,
         {sent, queued},
         {},
         "История: 3 записей, последняя 12.03.2024 09:30 — Модем (журнал)",
         true},
        {"server unreachable",
         std::nullopt,
         {sent},
         {},
         "История: 1 записей, последняя 12.03.2024 08:00 — Плата исправна (журнал)",
         false},
        {"newest first on the server",
         Lines{serverLog[1], serverLog[0]},
         {},
         {},
         "История: 2 записей, последняя 12.03.2024 08:00 — Плата исправна",
         false},
    };
    // Without the server log only the journal counts. The newest entry is picked by time, whatever
    // order the server lists them in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const HistoryLine line = BoardHistory("A", c.Server, c.Verdicts, c.Labels);
        EXPECT_EQ(line.Text, c.Text);
        EXPECT_EQ(line.Amber, c.Amber);
    }
}

TEST(BoardConfig, FromTheBoardsBytesAndShown) {
    // The VE answer comes back as the Cyrillic text the test expects. Answers keep their order in
    // the text, and the clock offset is shown signed, as -3 and +12.
    const BoardConfig read =
        BoardConfigFromAnswers({{"VE", "\xc3\xd2\xd0\xd5-101"}, {"SP", "5000"}}, -3, true);
    EXPECT_EQ(read.Answers[0].second, "ГТРХ-101");
    EXPECT_EQ(BoardConfigText(read), "VE=ГТРХ-101; SP=5000; часы: -3 с");
    // Answers not read from the board are marked as such, and with no offset no clock part
    // appears.
    const BoardConfig kept = BoardConfigFromAnswers({{"SP", "5000"}}, std::nullopt, false);
    EXPECT_EQ(BoardConfigText(kept), "SP=5000 (не прочитано с платы)");
    EXPECT_EQ(BoardConfigText(BoardConfigFromAnswers({}, 12, true)), "часы: +12 с");
}

TEST(JournalCsv, ByteForByte) {
    TempFolder dir;
    const std::string file = dir.File("journal.csv");
    std::vector<VerdictEntry> verdicts = {Shift[0], Shift[1]};
    verdicts[1].Text = "Модем; нет ответа";
    verdicts[1].State = SendState::Refused;
    ASSERT_TRUE(WriteJournalCsv(file, verdicts, {Label(1, "A")}));
    // Fields are separated by semicolons, each line ends with a semicolon and CRLF, and a text
    // containing a semicolon is quoted. B has no label, so its label column is empty.
    EXPECT_EQ(ReadWholeFile(file),
              "Время;Серийный номер;Результат;Текст;ФИО;Отправка;Этикетка;\r\n"
              "12.03.2024 08:00:00;A;исправна;Плата исправна;Иванова;отправлено;напечатана;\r\n"
              "12.03.2024 08:10:00;B;неисправна;\"Модем; нет ответа\";Иванова;отклонено;;\r\n");
    // A path into a folder that does not exist makes the write return false.
    EXPECT_FALSE(WriteJournalCsv(dir.File("no/such/folder.csv"), verdicts, {}));
}

} // namespace
} // namespace velt
