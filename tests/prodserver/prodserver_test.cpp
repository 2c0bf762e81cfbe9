#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <sstream>

#include "prodserver_process.h"

namespace velt::test {
namespace {

constexpr const char* Script = "/production/numbers.php";

enum class Auth { None, Good, Wrong };

struct Reply {
    int Status = -1;
    std::string Body;
    std::string Location;
    std::string Challenge;
};

// The suite's certificate and a client of our own, independent of the program's.
class ProdServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Dir = new TempFolder;
        ASSERT_TRUE(MakeTestCert(Dir->Path(), "server"));
    }
    static void TearDownTestSuite() { delete Dir; }

    static std::vector<std::string> Args(const std::string& db,
                                         const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--cert", Dir->File("server.crt"),
                                         "--key",  Dir->File("server.key"),
                                         "--db",   Dir->File(db)};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    static Reply Send(int port, const std::string& method, const std::string& path,
                      const std::string& body, Auth auth = Auth::Good) {
        httplib::SSLClient client("127.0.0.1", port);
        client.set_ca_cert_path(Dir->File("server.crt").c_str());
        client.enable_server_certificate_verification(true);
        if (auth != Auth::None)
            client.set_basic_auth("quarro", auth == Auth::Good ? "Hb4tKs8eWq1u" : "wrong");
        const char* form = "application/x-www-form-urlencoded";
        httplib::Result result = method == "GET"   ? client.Get(path.c_str())
                                 : method == "PUT" ? client.Put(path.c_str(), body, form)
                                                   : client.Post(path.c_str(), body, form);
        if (!result)
            return {};
        return {result->status, result->body, result->get_header_value("Location"),
                result->get_header_value("WWW-Authenticate")};
    }
    static Reply Post(int port, const std::string& body) {
        return Send(port, "POST", Script, body);
    }

    static TempFolder* Dir;
};
TempFolder* ProdServer::Dir = nullptr;

struct StatusCase {
    const char* Name;
    const char* Method;
    const char* Path;
    Auth Authentication;
    const char* Body;
    int Status;
};

class ProdServerStatus : public ProdServer, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ProdServerStatus, AnswersWithTheCode) {
    ProdServerProcess server;
    ASSERT_TRUE(server.Start(Args(std::string(GetParam().Name) + ".db")));
    const StatusCase& c = GetParam();
    const Reply reply = Send(server.Port(), c.Method, c.Path, c.Body, c.Authentication);
    EXPECT_EQ(reply.Status, c.Status);
    if (c.Status == 401) {
        EXPECT_EQ(reply.Challenge, "Basic realm=\"production\"");
    }
}

const StatusCase StatusCases[] = {
    {"get", "POST", Script, Auth::Good, "cmd=get&devtype=VELT&testdevice=1&fio=", 200},
    {"addlog", "POST", Script, Auth::Good,
     "cmd=addlog&devtype=VELT&serial=1&comment=x&result=0&fio=", 200},
    {"getlog", "POST", Script, Auth::Good, "cmd=getlog&devtype=VELT&serial=1", 200},
    {"no_credentials", "POST", Script, Auth::None, "cmd=get&devtype=VELT&testdevice=1", 401},
    {"wrong_password", "POST", Script, Auth::Wrong, "cmd=get&devtype=VELT&testdevice=1", 401},
    {"get_method", "GET", Script, Auth::Good, "", 405},
    {"put_method", "PUT", Script, Auth::Good, "cmd=get&devtype=VELT&testdevice=1", 405},
    {"unknown_path", "POST", "/production/other.php", Auth::Good, "cmd=get", 404},
    {"no_cmd", "POST", Script, Auth::Good, "devtype=VELT&testdevice=1", 400},
    {"unknown_cmd", "POST", Script, Auth::Good, "cmd=put&devtype=VELT", 400},
    {"bad_escape", "POST", Script, Auth::Good, "cmd=get&devtype=VE%4", 400},
    {"other_devtype", "POST", Script, Auth::Good, "cmd=get&devtype=GAZ&testdevice=1", 523},
    {"no_devtype", "POST", Script, Auth::Good, "cmd=getlog&serial=1", 523},
    {"stand_zero", "POST", Script, Auth::Good, "cmd=get&devtype=VELT&testdevice=0", 523},
    {"stand_unknown", "POST", Script, Auth::Good, "cmd=get&devtype=VELT&testdevice=100", 523},
    {"stand_not_a_number", "POST", Script, Auth::Good, "cmd=get&devtype=VELT&testdevice=1a", 523},
    {"addlog_no_serial", "POST", Script, Auth::Good, "cmd=addlog&devtype=VELT&result=0", 400},
    {"addlog_bad_result", "POST", Script, Auth::Good, "cmd=addlog&devtype=VELT&serial=1&result=ok",
     400},
    {"getlog_no_serial", "POST", Script, Auth::Good, "cmd=getlog&devtype=VELT", 400},
};
INSTANTIATE_TEST_SUITE_P(Cases, ProdServerStatus, ::testing::ValuesIn(StatusCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ProdServer, IssuesSerialsInOrderUntilTheRangeIsUsedUp) {
    ProdServerProcess server;
    ASSERT_TRUE(server.Start(Args("range.db", {"--serials", "83700001-83700002"})));
    const std::string get = "cmd=get&devtype=VELT&testdevice=1&fio=";
    EXPECT_EQ(Post(server.Port(), get).Body, "83700001\r\n");
    EXPECT_EQ(Post(server.Port(), get).Body, "83700002\r\n");
    EXPECT_EQ(Post(server.Port(), get).Status, 503);
}

TEST_F(ProdServer, LogLinesKeepTheirFieldsAndOrder) {
    ProdServerProcess server;
    ASSERT_TRUE(server.Start(Args("log.db")));
    // "Нет связи<TAB>GSM" and "Пётр" percent-encoded; the TAB must not split the field.
    ASSERT_EQ(Post(server.Port(), "cmd=addlog&devtype=VELT&serial=83700005&comment="
                                  "%D0%9D%D0%B5%D1%82+%D1%81%D0%B2%D1%8F%D0%B7%D0%B8%09GSM"
                                  "&result=1&fio=%D0%9F%D1%91%D1%82%D1%80")
                  .Status,
              200);
    ASSERT_EQ(Post(server.Port(), "cmd=addlog&devtype=VELT&serial=83700006&comment=other"
                                  "&result=0&fio=")
                  .Status,
              200);
    ASSERT_EQ(Post(server.Port(), "cmd=addlog&devtype=VELT&serial=83700005&comment=ok"
                                  "&result=0&fio=B")
                  .Status,
              200);

    const Reply log = Post(server.Port(), "cmd=getlog&devtype=VELT&serial=83700005");
    ASSERT_EQ(log.Status, 200);
    std::istringstream lines(log.Body);
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_FALSE(std::getline(lines, third));
    // "dd.mm.yyyy hh:mm"
    ASSERT_GE(first.size(), 16u);
    EXPECT_EQ(first[2], '.');
    EXPECT_EQ(first[10], ' ');
    EXPECT_EQ(first.substr(16), "\tНет связи GSM\t1\tПётр\r");
    EXPECT_EQ(second.substr(16), "\tok\t0\tB\r");

    EXPECT_EQ(Post(server.Port(), "cmd=getlog&devtype=VELT&serial=unknown").Body, "");
}

TEST_F(ProdServer, DataSurvivesARestart) {
    const auto args = Args("restart.db", {"--serials", "100-200"});
    const std::string get = "cmd=get&devtype=VELT&testdevice=1&fio=";
    {
        ProdServerProcess server;
        ASSERT_TRUE(server.Start(args));
        EXPECT_EQ(Post(server.Port(), get).Body, "100\r\n");
        ASSERT_EQ(Post(server.Port(), "cmd=addlog&devtype=VELT&serial=100&comment=kept"
                                      "&result=0&fio=A")
                      .Status,
                  200);
        EXPECT_TRUE(server.Stop());
    }
    ProdServerProcess server;
    ASSERT_TRUE(server.Start(args));
    EXPECT_EQ(Post(server.Port(), get).Body, "101\r\n");
    EXPECT_NE(Post(server.Port(), "cmd=getlog&devtype=VELT&serial=100").Body.find("\tkept\t0\tA"),
              std::string::npos);
}

TEST_F(ProdServer, RedirectsTheOldPathToTheScript) {
    ProdServerProcess server;
    ASSERT_TRUE(server.Start(Args("redirect.db", {"--redirect-from", "/old/numbers.php"})));
    const Reply reply = Send(server.Port(), "POST", "/old/numbers.php", "cmd=get");
    EXPECT_EQ(reply.Status, 302);
    EXPECT_EQ(reply.Location, Script);
}

TEST_F(ProdServer, FaultsMisbehaveAsAsked) {
    ProdServerProcess server;
    ASSERT_TRUE(server.Start(Args("empty.db", {"--fault", "empty"})));
    const Reply empty = Post(server.Port(), "cmd=get&devtype=VELT&testdevice=1");
    EXPECT_EQ(empty.Status, 200);
    EXPECT_EQ(empty.Body, "");
    ASSERT_TRUE(server.Stop());

    ASSERT_TRUE(server.Start(Args("reset.db", {"--fault", "reset"})));
    EXPECT_EQ(Post(server.Port(), "cmd=get&devtype=VELT&testdevice=1").Status, -1);
    // A stalled request must not keep the server from stopping.
    ASSERT_TRUE(server.Start(Args("stall.db", {"--fault", "stall"})));
    std::thread stalled([port = server.Port()] { Post(port, "cmd=get"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(server.Stop());
    stalled.join();
}

TEST_F(ProdServer, CommandLine) {
    EXPECT_EQ(RunProdServer({"--help"}), 0);
    EXPECT_EQ(RunProdServer({"--cert", "a", "--key", "b"}), 2); // no --db
    EXPECT_EQ(RunProdServer({"--serials", "9-1"}), 2);
    EXPECT_EQ(RunProdServer({"--port", "http"}), 2);
    EXPECT_EQ(RunProdServer({"--fault", "often"}), 2);
    EXPECT_EQ(RunProdServer(Args("cmdline.db", {"--cert", Dir->File("missing.crt")})), 1);
}

} // namespace
} // namespace velt::test
