#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "prodserver_process.h"
#include "records/production_server.h"
#include "records/server_log.h"
#include "records/server_texts.h"
#include "records/verdict_outcome.h"
#include "records/verdict_taken.h"

namespace velt {
namespace {

using test::ProdServerProcess;
using Lines = std::vector<std::string>;

// Each test starts its own prodserver with the suite's certificates; "server" is the
// one the client trusts, "stranger" one it has never seen.
class ProductionServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Dir = new TempFolder;
        ASSERT_TRUE(test::MakeTestCert(Dir->Path(), "server"));
        ASSERT_TRUE(test::MakeTestCert(Dir->Path(), "stranger"));
    }
    static void TearDownTestSuite() { delete Dir; }

    void SetUp() override {
        Name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    // Starts prodserver with its database and trace named after the test.
    bool StartServer(const std::vector<std::string>& extra = {}, const char* cert = "server") {
        std::vector<std::string> args = {"--cert",  Dir->File(std::string(cert) + ".crt"),
                                         "--key",   Dir->File(std::string(cert) + ".key"),
                                         "--db",    Dir->File(Name + ".db"),
                                         "--trace", Dir->File(Name + ".trace")};
        args.insert(args.end(), extra.begin(), extra.end());
        return Server.Start(args);
    }

    ServerConfig Config() const {
        ServerConfig config;
        config.Url = Server.Url();
        config.CaFile = Dir->File("server.crt");
        config.ConnectTimeoutMs = 2000;
        config.TotalTimeoutMs = 5000;
        return config;
    }

    // What reached the server: "METHOD PATH FORM" per request.
    Lines Trace() const { return SplitReplyLines(ReadWholeFile(Dir->File(Name + ".trace"))); }

    static TempFolder* Dir;
    std::string Name;
    ProdServerProcess Server;
};
TempFolder* ProductionServerTest::Dir = nullptr;

TEST_F(ProductionServerTest, SendsTheFieldsInOrder) {
    ASSERT_TRUE(StartServer());
    ProductionServer client(Config());
    SERVER_SER_NUM reply;
    EXPECT_TRUE(client.Get(reply, "", 1));
    EXPECT_TRUE(client.AddLog(reply, DeviceType, "83700001", 0, "Ann", "Плата исправна"));
    Lines log;
    EXPECT_TRUE(client.GetLog(reply, DeviceType, "83700001", log));
    EXPECT_EQ(Trace(),
              Lines({"POST /production/numbers.php cmd=get&devtype=VELT&testdevice=1&fio=",
                     "POST /production/numbers.php cmd=addlog&devtype=VELT&serial=83700001"
                     "&comment=%D0%9F%D0%BB%D0%B0%D1%82%D0%B0%20%D0%B8%D1%81%D0%BF%D1%80%D0%B0"
                     "%D0%B2%D0%BD%D0%B0&result=0&fio=Ann",
                     "POST /production/numbers.php cmd=getlog&devtype=VELT&serial=83700001"}));
}

TEST_F(ProductionServerTest, GetTakesTheFirstLineThenFailsWhenNumbersRunOut) {
    ASSERT_TRUE(StartServer({"--serials", "12345-12345"}));
    ProductionServer client(Config());
    SERVER_SER_NUM reply;
    EXPECT_TRUE(client.Get(reply, "Ann", 1)); // the body is "12345" CR LF
    EXPECT_EQ(reply.Text, "12345");
    EXPECT_EQ(reply.Code, 200);
    EXPECT_EQ(client.ErrorBox(), "");

    SERVER_SER_NUM second;
    EXPECT_FALSE(client.Get(second, "Ann", 1));
    EXPECT_EQ(second.Code, 503);
    EXPECT_EQ(StatusText(second), "Нет доступных серийных номеров");
    EXPECT_EQ(client.ErrorBox(),
              "Ошибка:\n\"" + std::string("HTTP/1.1 503 Service Unavailable") + "\"");
}

TEST_F(ProductionServerTest, CyrillicTextsRoundTrip) {
    ASSERT_TRUE(StartServer());
    ProductionServer client(Config());
    SERVER_SER_NUM reply;
    const std::string fio = "Ёлкина Щ. Ъ.";
    const std::string fault = "Нет связи с модемом; «ошибка» №7 & 100% = плохо";
    ASSERT_TRUE(client.AddLog(reply, DeviceType, "83700042", 1, fio, fault));
    Lines log;
    ASSERT_TRUE(client.GetLog(reply, DeviceType, "83700042", log));
    ASSERT_EQ(log.size(), 1u);
    const ServerLogLine line = ParseServerLogLine(log[0]);
    EXPECT_EQ(line.Text, fault);
    EXPECT_EQ(line.Name, fio);
    EXPECT_EQ(line.RawCode, "1");
    EXPECT_EQ(reply.Text, log[0]);
}

TEST_F(ProductionServerTest, FollowsARedirectAndKeepsThePost) {
    ASSERT_TRUE(StartServer({"--redirect-from", "/old/production/numbers.php"}));
    ServerConfig config = Config();
    config.Url += "/old/";
    ProductionServer client(config);
    SERVER_SER_NUM reply;
    EXPECT_TRUE(client.Get(reply, "Ann", 2));
    EXPECT_EQ(reply.Code, 200);
    EXPECT_EQ(reply.Text, "83700001");
    const std::string form = " cmd=get&devtype=VELT&testdevice=2&fio=Ann";
    EXPECT_EQ(Trace(), Lines({"POST /old/production/numbers.php" + form,
                              "POST /production/numbers.php" + form}));
}

TEST_F(ProductionServerTest, WrongPasswordIsError401) {
    ASSERT_TRUE(StartServer());
    ServerConfig config = Config();
    config.Password = "wrong";
    ProductionServer client(config);
    SERVER_SER_NUM reply;
    EXPECT_FALSE(client.AddLog(reply, DeviceType, "1", 0, "Ann", "x"));
    EXPECT_EQ(reply.Code, 401);
    EXPECT_EQ(StatusText(reply), "Ошибка 401");
    EXPECT_NE(client.ErrorBox().find("401"), std::string::npos);
}

TEST_F(ProductionServerTest, GetlogErrorBoxAddsTheStatusLine) {
    ASSERT_TRUE(StartServer());
    ProductionServer client(Config());
    SERVER_SER_NUM reply;
    Lines log;
    EXPECT_FALSE(client.GetLog(reply, "GAZ", "1", log));
    EXPECT_EQ(reply.Code, 523);
    EXPECT_EQ(StatusText(reply), "Неправильный тип устройства или тестовый стенд недоступен");
    const std::string box = client.ErrorBox();
    const std::string statusLine = box.substr(box.rfind('\n') + 1);
    EXPECT_EQ(statusLine.rfind("HTTP/1.1 523", 0), 0u) << box;
    EXPECT_EQ(box, ErrorBoxText(statusLine, statusLine));
    EXPECT_TRUE(log.empty());
}

// The client must never send the credentials to a server it cannot verify.
TEST_F(ProductionServerTest, RefusesAServerItDoesNotTrust) {
    ASSERT_TRUE(StartServer({}, "stranger"));
    for (const std::string& caFile : {Dir->File("server.crt"), std::string()}) {
        SCOPED_TRACE("CA file: " + caFile);
        ServerConfig config = Config();
        config.CaFile = caFile;
        ProductionServer client(config);
        SERVER_SER_NUM reply;
        EXPECT_FALSE(client.Get(reply, "Ann", 1));
        EXPECT_EQ(reply.Code, -1);
        EXPECT_EQ(StatusText(reply), "Ошибка -1");
        EXPECT_NE(client.ErrorBox().find("защищённое соединение"), std::string::npos)
            << client.ErrorBox();
    }
    EXPECT_EQ(Trace(), Lines());
}

TEST_F(ProductionServerTest, RefusesPlainHttp) {
    ASSERT_TRUE(StartServer());
    ServerConfig config = Config();
    config.Url = "http://127.0.0.1:" + std::to_string(Server.Port());
    ProductionServer client(config);
    SERVER_SER_NUM reply;
    EXPECT_FALSE(client.Get(reply, "Ann", 1));
    EXPECT_EQ(reply.Code, -1);
    EXPECT_EQ(Trace(), Lines());
}

TEST_F(ProductionServerTest, NoServerGivesMinusOne) {
    ServerConfig config;
    config.Url = "https://quarro:secret@127.0.0.1:" + std::to_string(test::UnusedPort());
    config.ConnectTimeoutMs = 500;
    config.TotalTimeoutMs = 1000;
    ProductionServer client(config);
    SERVER_SER_NUM reply;
    reply.Text = "kept";
    Lines log;
    EXPECT_FALSE(client.GetLog(reply, DeviceType, "1", log));
    EXPECT_EQ(reply.Code, -1);
    EXPECT_EQ(reply.Text, "kept");
    EXPECT_EQ(client.ErrorBox().rfind("Ошибка:\n\"Нет связи с сервером", 0), 0u)
        << client.ErrorBox();
    EXPECT_EQ(client.ErrorBox().find("secret"), std::string::npos);
    EXPECT_FALSE(client.RequestSent());
}

// Every request against each fault: it ends within its time-out, and only a reply that
// carries a status counts, with no box for a success status.
TEST_F(ProductionServerTest, FaultyServerRepliesAreHandled) {
    const std::string garbageLine("\xff\xfe\x00\x01garbage\x80\x1b", 13);
    struct Case {
        const char* Fault;
        int Code;
        std::string Text;
        const char* Box; // what the error box starts with
    } cases[] = {
        {"stall", -1, "kept", "Ошибка:\n\"Сервер не ответил вовремя"},
        {"reset", -1, "kept", "Ошибка:\n\"Ошибка связи с сервером"},
        {"garbage", 200, garbageLine, ""},
        {"empty", 200, "kept", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fault);
        ASSERT_TRUE(StartServer({"--fault", c.Fault}));
        ServerConfig config = Config();
        // Short only where it runs out: a loaded machine may need longer for the others.
        if (std::string(c.Fault) == "stall")
            config.TotalTimeoutMs = 500;
        ProductionServer client(config);
        const std::function<bool(SERVER_SER_NUM&)> requests[] = {
            [&](SERVER_SER_NUM& reply) { return client.Get(reply, "Ann", 1); },
            [&](SERVER_SER_NUM& reply) {
                return client.AddLog(reply, DeviceType, "1", 0, "Ann", "x");
            },
            [&](SERVER_SER_NUM& reply) {
                Lines log;
                return client.GetLog(reply, DeviceType, "1", log);
            },
        };
        for (const auto& request : requests) {
            SERVER_SER_NUM reply;
            reply.Text = "kept";
            EXPECT_EQ(request(reply), c.Code == 200);
            EXPECT_EQ(reply.Code, c.Code);
            EXPECT_EQ(reply.Text, c.Text);
            EXPECT_EQ(StatusText(reply), c.Code == 200 ? "" : "Ошибка -1");
            EXPECT_EQ(client.ErrorBox().rfind(c.Box, 0), 0u) << client.ErrorBox();
            EXPECT_EQ(client.ErrorBox().empty(), c.Code == 200);
            // The server had the whole request: a missing reply leaves it open. (A stall's
            // short time-out may run out in the handshake on a loaded machine.)
            if (std::string(c.Fault) != "stall") {
                EXPECT_TRUE(client.RequestSent());
            }
        }
        ASSERT_TRUE(Server.Stop());
    }
}

// The abort flag ends a request that a stalled server would hold for its whole time-out.
TEST_F(ProductionServerTest, AbortFlagEndsAStalledRequestAtOnce) {
    ASSERT_TRUE(StartServer({"--fault", "stall"}));
    ServerConfig config = Config();
    config.TotalTimeoutMs = 600000;
    config.Abort = std::make_shared<std::atomic<bool>>(false);
    std::thread aborter([flag = config.Abort] { flag->store(true); });
    const HttpReply reply = PostForm(config, "/production/numbers.php", {{"cmd", "get"}});
    aborter.join();
    EXPECT_TRUE(reply.Aborted);
    EXPECT_EQ(reply.Code, -1);
    EXPECT_EQ(reply.Error, RequestAbortedText);
}

// The server records the verdict and drops the connection unanswered: the client cannot
// tell, and the log read back settles it.
TEST_F(ProductionServerTest, CommitThenResetRecordsTheVerdictWithoutAReply) {
    ASSERT_TRUE(StartServer({"--fault", "commit-then-reset"}));
    ProductionServer client(Config());
    SERVER_SER_NUM reply;
    const bool ok = client.AddLog(reply, DeviceType, "7", 1, "Ann", "Батарея");
    EXPECT_FALSE(ok);
    EXPECT_EQ(reply.Code, -1);
    EXPECT_EQ(ClassifyAddLog(ok, reply, client.RequestSent()), VerdictOutcome::Unknown);
    ASSERT_TRUE(Server.Stop());

    ASSERT_TRUE(StartServer());
    Lines log;
    ASSERT_TRUE(ProductionServer(Config()).GetLog(reply, DeviceType, "7", log));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(LogHoldsVerdict(log, 1, "Ann", "Батарея", LocalNow()));
}

// A success status alone does not show that the server took a verdict: without the
// server's "OK" the board's log must hold the entry.
TEST_F(ProductionServerTest, VerdictIsTakenWhenAcknowledgedOrFoundInTheLog) {
    ASSERT_TRUE(StartServer());
    ProductionServer client(Config());
    SERVER_SER_NUM reply;
    ASSERT_TRUE(client.AddLog(reply, DeviceType, "7", 1, "Ann", "Батарея"));
    EXPECT_EQ(reply.Text, "OK");
    EXPECT_TRUE(VerdictTaken(client, reply, "7", 1, "Ann", "Батарея"));
    EXPECT_EQ(Trace().size(), 1u); // acknowledged: nothing read back

    SERVER_SER_NUM unacknowledged;
    unacknowledged.Code = 200;
    struct Case {
        const char* Serial;
        int Result;
        const char* Fio;
        const char* Comment;
        bool Taken;
    } cases[] = {
        {"7", 1, "Ann", "Батарея", true},  {"8", 1, "Ann", "Батарея", false}, // no log at all
        {"7", 0, "Ann", "Батарея", false}, {"7", 1, "Bob", "Батарея", false},
        {"7", 1, "Ann", "Модем", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Serial) + " " + c.Fio + " " + c.Comment);
        EXPECT_EQ(VerdictTaken(client, unacknowledged, c.Serial, c.Result, c.Fio, c.Comment),
                  c.Taken);
    }
    // Not only the last entry: a later one does not hide it.
    ASSERT_TRUE(client.AddLog(reply, DeviceType, "7", 0, "Ann", "Плата исправна"));
    EXPECT_TRUE(VerdictTaken(client, unacknowledged, "7", 1, "Ann", "Батарея"));
    ASSERT_TRUE(Server.Stop());

    ASSERT_TRUE(StartServer({"--fault", "empty"}));
    ProductionServer faulty(Config());
    EXPECT_FALSE(VerdictTaken(faulty, unacknowledged, "7", 0, "Ann", "Плата исправна"));
}

} // namespace
} // namespace velt
