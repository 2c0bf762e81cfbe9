// veltsim's command line.

#include "board/board_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace velt {
namespace {

// argv[0] is prepended because the parser expects the program name first; the help flag is
// dropped. args is taken by value, so the insert never reaches the caller.
bool Parse(std::vector<const char*> args, BoardOptions& o, std::string& error) {
    args.insert(args.begin(), "veltsim");
    bool help = false;
    return ParseBoardOptions(static_cast<int>(args.size()), args.data(), o, help, error);
}

// Both value forms are covered: a separate argument ("--tcp 5000") and an attached one
// ("--idle-timeout=30").
TEST(Options, EveryOptionLandsInItsField) {
    BoardOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--tcp",
                       "5000",
                       "--baud",
                       "115200",
                       "--idle-timeout=30",
                       "--restart-after",
                       "90",
                       "--meter-absent",
                       "--no-sim",
                       "--reg-delay",
                       "7",
                       "--csq",
                       "25",
                       "--daily",
                       "100",
                       "--monthly",
                       "24",
                       "--auto-operator",
                       "--serial",
                       "10251234",
                       "--seed",
                       "42",
                       "--silent-after",
                       "5",
                       "--garbage",
                       "0.05",
                       "--drop-after",
                       "9",
                       "--long-line",
                       "--break"},
                      o, error))
        << error;
    EXPECT_EQ(o.TcpPort, 5000);
    // Only --tcp was given, so the pty transport stays off; the two exclude each other.
    EXPECT_FALSE(o.Pty);
    EXPECT_EQ(o.Baud, 115200u);
    EXPECT_EQ(o.IdleTimeoutS, 30u);
    EXPECT_EQ(o.RestartAfterS, 90u);
    EXPECT_TRUE(o.MeterAbsent);
    EXPECT_TRUE(o.NoSim);
    EXPECT_EQ(o.RegDelayS, 7u);
    EXPECT_EQ(o.Csq, 25);
    EXPECT_EQ(o.Daily, 100u);
    EXPECT_EQ(o.Monthly, 24u);
    EXPECT_TRUE(o.AutoOperator);
    EXPECT_EQ(o.SerialNumber, "10251234");
    EXPECT_EQ(o.Seed, 42u);
    EXPECT_EQ(o.SilentAfter, 5);
    EXPECT_DOUBLE_EQ(o.Garbage, 0.05);
    EXPECT_EQ(o.DropAfter, 9);
    EXPECT_TRUE(o.LongLine);
    EXPECT_TRUE(o.Break);
}

TEST(Options, BadInputIsRefusedWithTheReason) {
    // The cases cover a missing value, non-numbers, a port one above 65535, a zero baud, a garbage
    // fraction of 1.5 or nan (0.05 passes above), a signal level of 100 (25 passes), a negative
    // count, a 21-digit serial (8 digits pass), a value given to a flag, an unknown option and
    // both transports at once.
    struct Case {
        std::vector<const char*> Args;
        const char* Error;
    } cases[] = {
        {{"--tcp"}, "--tcp needs a value PORT"},
        {{"--tcp", "x"}, "bad value for --tcp: x"},
        {{"--tcp", "65536"}, "bad value for --tcp: 65536"},
        {{"--baud", "0"}, "bad value for --baud: 0"},
        {{"--garbage", "1.5"}, "bad value for --garbage: 1.5"},
        {{"--garbage", "nan"}, "bad value for --garbage: nan"},
        {{"--csq", "100"}, "bad value for --csq: 100"},
        {{"--silent-after", "-1"}, "bad value for --silent-after: -1"},
        {{"--serial", "123456789012345678901"}, "bad value for --serial: 123456789012345678901"},
        {{"--pty=1"}, "--pty takes no value"},
        {{"--colour"}, "unknown option: --colour"},
        {{"--pty", "--tcp", "1"}, "choose one of --tcp and --pty"},
    };
    // Each case starts from fresh options and its own error string, so one case cannot leak into
    // the next.
    for (const Case& c : cases) {
        BoardOptions o;
        std::string error;
        // The expected text is streamed into the message so that a failing case names itself.
        EXPECT_FALSE(Parse(c.Args, o, error)) << c.Error;
        EXPECT_EQ(error, c.Error);
    }
}

TEST(Options, HelpListsEveryOptionAndCommand) {
    BoardOptions o;
    std::string error;
    bool help = false;
    const char* args[] = {"veltsim", "--pty", "-h"};
    // Asking for help still counts as a successful parse even after another option; the flag is
    // handed back for the caller to act on.
    ASSERT_TRUE(ParseBoardOptions(3, args, o, help, error));
    EXPECT_TRUE(help);
    // BoardOptionsHelp takes no arguments, so the text does not depend on what was parsed; each
    // option must appear with its value placeholder, and each operator command with its arguments.
    std::string text = BoardOptionsHelp();
    for (const char* name : {"--tcp PORT",
                             "--pty",
                             "--baud N",
                             "--idle-timeout S",
                             "--restart-after S",
                             "--meter-absent",
                             "--no-sim",
                             "--reg-delay S",
                             "--csq N",
                             "--daily N",
                             "--monthly N",
                             "--auto-operator",
                             "--serial TEXT",
                             "--seed N",
                             "--silent-after N",
                             "--garbage P",
                             "--drop-after N",
                             "--long-line",
                             "--break",
                             "--help",
                             "magnet on|off",
                             "sim in|out",
                             "battery MV",
                             "restart",
                             "disconnect",
                             "lcd",
                             "quit"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

} // namespace
} // namespace velt
