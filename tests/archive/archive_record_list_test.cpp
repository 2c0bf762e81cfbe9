#include "archive/archive_record_list.h"

#include <gtest/gtest.h>

namespace velt {
namespace {

TEST(ArchiveRecordList, FindOrAddKeepsOneRecordPerNumberInArrivalOrder) {
    ARCHIVE_RECORD_LIST list;
    list.FindOrAdd(7).Counter = 70;
    list.FindOrAdd(2);
    ARCHIVE_RECORD& again = list.FindOrAdd(7);

    EXPECT_EQ(again.Counter, 70);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0)->Number, 7);
    EXPECT_EQ(list.Get(1)->Number, 2);
    EXPECT_EQ(list.IndexOf(2), 1);
    EXPECT_EQ(list.IndexOf(3), -1);

    const ARCHIVE_RECORD& fresh = *list.Get(1);
    EXPECT_EQ(fresh.Time, 0u);
    EXPECT_EQ(fresh.Counter, 0);
    EXPECT_EQ(fresh.State, 0);
}

TEST(ArchiveRecordList, BadPositionsAreHarmless) {
    ARCHIVE_RECORD_LIST list;
    list.FindOrAdd(0);
    list.FindOrAdd(1);

    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(2), nullptr);
    list.Delete(-1);
    list.Delete(2);
    EXPECT_EQ(list.Count(), 2);

    list.Delete(0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0)->Number, 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
} // namespace velt
