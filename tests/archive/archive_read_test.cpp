#include "archive/archive_model.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace velt {
namespace {

// Plays the worker and the board: runs the queued requests one at a time, answers a
// record request unless `fails` says otherwise, and feeds everything back the way the
// window's dispatcher does. Returns the requests in the order they were run.
std::vector<std::string> RunRead(ArchiveModel& archive, std::vector<std::string> first,
                                 const std::function<bool(const std::string&)>& fails = {},
                                 size_t stopAfter = SIZE_MAX) {
    std::deque<std::string> queue(first.begin(), first.end());
    std::vector<std::string> sent;
    while (!queue.empty() && sent.size() < stopAfter) {
        const std::string request = queue.front();
        queue.pop_front();
        sent.push_back(request);
        if (!(fails && fails(request))) {
            // "@DR12?" is answered "$DR12=...".
            const std::string line = "$" + request.substr(1, request.size() - 2) + "=0,C=1";
            archive.TakeRecordAnswer(line);
        }
        for (std::string& next : archive.ExchangeEnded(request))
            queue.push_back(std::move(next));
    }
    return sent;
}

std::vector<std::string> Requests(const char* prefix, int from, int to) {
    std::vector<std::string> list;
    for (int n = from; n < to; ++n)
        list.push_back(prefix + std::to_string(n) + "?");
    return list;
}

TEST(ArchiveRead, AsksEveryRecordOnceInRisingOrderAndCountsThem) {
    ArchiveModel archive(ArchiveKind::Daily);
    archive.TakeCount("25");
    EXPECT_EQ(archive.CountRequest(), "@DA?");

    const std::vector<std::string> first = archive.StartRead();
    EXPECT_EQ(first, Requests("@DR", 0, ArchiveRead::RequestsAhead));
    EXPECT_TRUE(archive.Progress().Active());

    EXPECT_EQ(RunRead(archive, first), Requests("@DR", 0, 25));
    EXPECT_EQ(archive.Progress().Received(), 25);
    EXPECT_EQ(archive.Progress().ProgressText(), "Получено записей: 25 из 25");
    EXPECT_FALSE(archive.Progress().Active());
    EXPECT_EQ(archive.Records().Count(), 25);
}

TEST(ArchiveRead, FailedExchangesDoNotStallTheRead) {
    ArchiveModel archive(ArchiveKind::Monthly);
    archive.TakeCount("10");
    const auto fails = [](const std::string& r) { return r == "@MR3?" || r == "@MR9?"; };

    EXPECT_EQ(RunRead(archive, archive.StartRead(), fails), Requests("@MR", 0, 10));
    EXPECT_EQ(archive.Progress().Received(), 8);
    EXPECT_FALSE(archive.Progress().Active());
}

TEST(ArchiveRead, CancelStopsAskingAndEndsOnceQueuedRequestsEnd) {
    ArchiveModel archive(ArchiveKind::Daily);
    archive.TakeCount("2147483647"); // a count only garbage could give: asked lazily
    const std::vector<std::string> first = archive.StartRead();
    std::vector<std::string> queued = first;
    RunRead(archive, first, {}, 10);

    archive.CancelRead();
    EXPECT_TRUE(archive.Progress().WasCancelled());
    EXPECT_TRUE(archive.Progress().Active()); // requests still queued at the worker
    // The requests still queued end; none follows them.
    for (const std::string& request : Requests("@DR", 10, 10 + ArchiveRead::RequestsAhead))
        EXPECT_TRUE(archive.ExchangeEnded(request).empty());
    EXPECT_FALSE(archive.Progress().Active());
    EXPECT_EQ(archive.Progress().Received(), 10);
}

TEST(ArchiveRead, OnlyThisReadsRecordsCountTowardsProgress) {
    ArchiveModel archive(ArchiveKind::Daily);
    archive.TakeCount("3");
    archive.StartRead();

    archive.TakeRecordAnswer("$DR0=0");
    archive.TakeRecordAnswer("$DR0=0");  // repeated
    archive.TakeRecordAnswer("$DR3=0");  // not asked for
    archive.TakeRecordAnswer("$DR-1=0"); // nonsense
    EXPECT_EQ(archive.Progress().Received(), 1);
    EXPECT_EQ(archive.Records().Count(), 3); // all are still stored and shown

    // Requests of the other archive or of no read leave this one alone.
    EXPECT_TRUE(archive.ExchangeEnded("@MR0?").empty());
    EXPECT_TRUE(archive.ExchangeEnded("@ST?").empty());
    EXPECT_TRUE(archive.Progress().Active());
}

TEST(ArchiveRead, NoRecordsNoRequests) {
    for (const char* count : {"0", "-5", "", "abc"}) {
        SCOPED_TRACE(count);
        ArchiveModel archive(ArchiveKind::Daily);
        archive.TakeCount(count);
        EXPECT_TRUE(archive.StartRead().empty());
        EXPECT_FALSE(archive.Progress().Active());
    }
}

TEST(ArchiveRead, BoardResetForgetsCountRecordsAndRead) {
    ArchiveModel archive(ArchiveKind::Daily);
    archive.TakeCount("12abc");
    EXPECT_EQ(archive.Count(), 12);
    archive.StartRead();
    archive.TakeRecordAnswer("$DR0=0");

    archive.Reset();
    EXPECT_EQ(archive.Count(), 0);
    EXPECT_EQ(archive.Records().Count(), 0);
    EXPECT_FALSE(archive.Progress().Active());
    EXPECT_TRUE(archive.ExchangeEnded("@DR1?").empty());
}

TEST(ArchiveRead, ANewReadKeepsEarlierRecordsAndOverwritesByNumber) {
    ArchiveModel archive(ArchiveKind::Daily);
    archive.TakeCount("3");
    RunRead(archive, archive.StartRead());
    archive.TakeRecordAnswer("$DR7=0"); // a record the next read will not ask for

    archive.TakeCount("2");
    RunRead(archive, archive.StartRead());
    EXPECT_EQ(archive.Progress().Received(), 2);
    ASSERT_EQ(archive.Records().Count(), 4);
    EXPECT_EQ(archive.Records().Get(3)->Number, 7);
}

} // namespace
} // namespace velt
