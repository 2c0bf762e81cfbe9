#include "diagnostics/diagnostics_bundle.h"

#include "bundle_reader.h"
#include "journal/journal.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velt {
namespace {

// Every secret the settings hold; none may appear anywhere in a bundle.
const char* const Secrets[] = {"Srv-Pa55-word", "bench-user-77", "Access-4321",
                               "url-user",      "url-pa55",      "Old-Pa55"};

const std::string SettingsIni = "[SETUP]\r\n"
                                "ServerUrl=https://url-user:url-pa55@127.0.0.1:8443\r\n"
                                "ServerUser=bench-user-77\r\n"
                                "ServerPassword=Srv-Pa55-word\r\n"
                                "Password=Access-4321\r\n"
                                ";Password=Old-Pa55\r\n"
                                "FIO=Иванова\r\n"
                                "ComDevice=/dev/ttyUSB0\r\n";

LocalDateTime At(int day, int hour) {
    return AddMilliseconds({2024, 3, day, hour, 0, 0}, 0);
}

class Bundle : public ::testing::Test {
protected:
    void SetUp() override {
        Data = Dir.Path() + "/data/";
        ASSERT_EQ(::mkdir(Data.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((Data + "logs").c_str(), 0700), 0);
        WriteWholeFile(Data + "VeltMaster.ini", SettingsIni);
        WriteWholeFile(Data + "Reports.ini", "[Reports]\r\nCount=0\r\n");
        WriteWholeFile(Data + "logs/veltmaster.log", "newest line\n");
        WriteWholeFile(Data + "logs/veltmaster.log.1", "older line\n");
        ASSERT_TRUE(Store.Open(Data + JournalFileName)) << Store.LastError();
        Input.DataFolder = Data;
        Input.FlushLog = [this] {
            return std::vector<std::string>{Data + "logs/veltmaster.log",
                                            Data + "logs/veltmaster.log.1"};
        };
        Input.About = {{"Program", "VeltMaster 1.0.0.0"}, {"Qt", "6.4.2"}};
        Input.JournalStore = &Store;
        Input.JournalState = "open";
    }

    std::map<std::string, std::string> Write() {
        std::string error;
        std::atomic<bool> stop{false};
        EXPECT_TRUE(WriteDiagnosticsBundle(Input, Target, stop, error)) << error;
        std::map<std::string, std::string> entries = ReadBundle(Target, error);
        EXPECT_FALSE(entries.empty()) << error;
        // One folder holds it all; the tests look at the paths inside it.
        std::map<std::string, std::string> inside;
        for (auto& [name, bytes] : entries) {
            EXPECT_EQ(name.rfind("veltmaster-diagnostics-", 0), 0u) << name;
            inside[name.substr(name.find('/') + 1)] = std::move(bytes);
        }
        return inside;
    }

    TempFolder Dir;
    std::string Data;
    std::string Target = Dir.File("bundle.tar.gz");
    Journal Store;
    DiagnosticsInput Input;
};

TEST_F(Bundle, HoldsLogsSettingsJournalAndDevicesWithoutSecrets) {
    for (int i = 1; i <= 510; ++i) {
        VerdictEntry entry;
        entry.At = At(1 + i / 24, i % 24);
        entry.Serial = "8370" + std::to_string(1000 + i);
        entry.Text = "Плата исправна";
        ASSERT_NE(Store.AddVerdict(entry), 0);
    }
    ASSERT_TRUE(Store.MarkSent(1, At(1, 1)));
    ASSERT_TRUE(Store.AddSelfCheck({0, At(2, 8), "Сервер: пароль", false, "отклонён"}));
    ASSERT_TRUE(Store.AddSelfCheck({0, At(3, 8), "Сервер: связь", true, "отвечает"}));
    ASSERT_TRUE(Store.AddSelfCheck({0, At(3, 8), "Папка данных", true, "запись возможна"}));
    WriteWholeFile(Data + "Velt.log", "08:00:00:0000:  Открытие порта...\r\n");

    const std::map<std::string, std::string> entries = Write();
    for (const char* name :
         {"about.txt", "logs/veltmaster.log", "logs/veltmaster.log.1", "logs/Velt.log",
          "settings/VeltMaster.ini", "settings/Reports.ini", "journal/summary.txt",
          "journal/verdicts.csv", "journal/self_check.txt", "system/serial_ports.txt",
          "system/printers.txt"})
        EXPECT_EQ(entries.count(name), 1u) << name;
    ASSERT_EQ(entries.size(), 11u);

    for (const auto& [name, bytes] : entries)
        for (const char* secret : Secrets)
            EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << name;

    const std::string& about = entries.at("about.txt");
    for (const char* line : {"Program: VeltMaster 1.0.0.0\n", "Qt: 6.4.2\n",
                             "\nOS: ", "\nKernel: Linux ", "\nData folder: "})
        EXPECT_NE(about.find(line), std::string::npos) << line << " in\n" << about;
    EXPECT_EQ(entries.at("logs/veltmaster.log"), "newest line\n");
    EXPECT_EQ(entries.at("logs/Velt.log"), "08:00:00:0000:  Открытие порта...\r\n");
    const std::string& ini = entries.at("settings/VeltMaster.ini");
    EXPECT_NE(ini.find("ServerPassword=******\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("FIO=Иванова\r\n"), std::string::npos) << ini;

    // The newest 500 verdicts under the Journal tab's header.
    const std::string& csv = entries.at("journal/verdicts.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 501);
    EXPECT_EQ(csv.find("83701010;"), std::string::npos) << "the oldest ten are left out";
    EXPECT_NE(csv.find("83701011;"), std::string::npos);
    EXPECT_NE(csv.find("83701510;"), std::string::npos);
    EXPECT_EQ(entries.at("journal/summary.txt"), "Journal: open\nUnsent verdicts: 509\n");
    const std::string& check = entries.at("journal/self_check.txt");
    EXPECT_NE(check.find("Сервер: связь"), std::string::npos) << check;
    EXPECT_NE(check.find("Папка данных"), std::string::npos) << check;
    EXPECT_EQ(check.find("Сервер: пароль"), std::string::npos) << "an older self-check";
}

TEST_F(Bundle, WithoutAJournalSaysWhy) {
    Input.JournalStore = nullptr;
    Input.JournalState = "not open: disk I/O error";
    const std::map<std::string, std::string> entries = Write();
    EXPECT_EQ(entries.at("journal/summary.txt"), "Journal: not open: disk I/O error\n");
    EXPECT_EQ(entries.count("journal/verdicts.csv"), 0u);
    EXPECT_EQ(entries.count("logs/Velt.log"), 0u) << "no exchange log was written";
}

TEST_F(Bundle, PrivateFileAndNothingLeftWhenItCannotBeWritten) {
    Write();
    struct stat st {};
    ASSERT_EQ(::stat(Target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string error;
    std::atomic<bool> stop{false};
    EXPECT_FALSE(WriteDiagnosticsBundle(Input, Dir.File("missing/bundle.tar.gz"), stop, error));
    EXPECT_FALSE(error.empty());

    // Stopped half-way: no bundle, and no temporary file beside it.
    stop = true;
    const std::string stopped = Dir.File("stopped.tar.gz");
    EXPECT_FALSE(WriteDiagnosticsBundle(Input, stopped, stop, error));
    EXPECT_FALSE(FileExists(stopped));
    EXPECT_FALSE(FileExists(stopped + "." + std::to_string(::getpid()) + ".tmp"));
}

} // namespace
} // namespace velt
