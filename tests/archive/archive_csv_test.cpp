#include "archive/archive_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace velt {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ArchiveCsv : public ::testing::Test {
protected:
    void SetUp() override {
        Folder =
            fs::temp_directory_path() /
            ("archive_csv_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    fs::path Folder;
};

// Answers as a board gives them, with a repeated record and a gap in the numbers:
// the file keeps arrival order and the last value of each field.
TEST_F(ArchiveCsv, ExportMatchesExpectedFileByteForByte) {
    ArchiveModel archive(ArchiveKind::Daily);
    std::ifstream answers(fs::path(ARCHIVE_TEST_DATA) / "daily_answers.txt");
    for (std::string line; std::getline(answers, line);)
        archive.TakeRecordAnswer(line);
    ASSERT_EQ(archive.Records().Count(), 5);

    const fs::path file = Folder / "daily.csv";
    ASSERT_TRUE(archive.ExportCsv(file.string()));
    EXPECT_EQ(ReadBytes(file), ReadBytes(fs::path(ARCHIVE_TEST_DATA) / "daily_expected.csv"));
}

TEST_F(ArchiveCsv, EmptyListGivesHeaderOnlyAndReplacesOldFile) {
    const fs::path file = Folder / "empty.csv";
    std::ofstream(file) << "old content that is longer than the header line\n";

    ASSERT_TRUE(ArchiveModel(ArchiveKind::Monthly).ExportCsv(file.string()));
    EXPECT_EQ(ReadBytes(file), "N;Date;Time;Counter;Temperature;PCorr;State;\r\n");
}

TEST_F(ArchiveCsv, FileThatCannotBeCreatedIsReported) {
    ArchiveModel archive(ArchiveKind::Daily);
    archive.TakeRecordAnswer("$DR0=0");
    EXPECT_FALSE(archive.ExportCsv((Folder / "missing" / "x.csv").string()));
}

} // namespace
} // namespace velt
