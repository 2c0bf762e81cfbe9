// Every request of the catalogue, the writes read back, the sensors and the LCD.

#include "raw_board.h"

#include "link/board_protocol.h"

#include <regex>

namespace velt {
namespace {

using Catalogue = RawBoardTest;

TEST_F(Catalogue, EveryRequestGetsItsAnswer) {
    StartInTestMode();
    // The board's clock must equal this exactly, so no time may pass before "@TM?" is asked.
    const uint32_t now = DateToBoardTime(LocalDateTime{2025, 1, 15, 10, 30, 0});
    struct Case {
        const char* Request;
        std::string Answer; // a regular expression for the whole line
    } cases[] = {
        {"@VE?", R"(\$VE=GTRX-101 rev\.C)"},
        {"@PO?", R"(\$PO=1\.07)"},
        {"@CV?", R"(\$CV=15320)"},
        {"@CS?", R"(\$CS=0)"},
        {"@CW?", R"(\$CW=0)"},
        {"@TM?", R"(\$TM=)" + std::to_string(now)},
        {"@PD?", R"(\$PD=0)"},
        {"@SN?", R"(\$SN=10250001)"},
        {"@SV?", R"(\$SV=m2m\.velt-gaz\.ru)"},
        {"@SP?", R"(\$SP=7701)"},
        {"@ST?", R"(\$ST=00001000)"},
        {"@AC?", R"(\$AC=3600,B=4095,S=2048)"},
        {"@SY?", R"(\$SY=)"}, // nothing fetched from the meter yet
        {"@TP?", R"(\$TP=)"},
        {"@UF=4", R"(\$UF=4)"},
        {"@SY?", R"(\$SY=00481273)"},
        {"@UF=2", R"(\$UF=2)"},
        {"@TP?", R"(\$TP=21\.5)"},
        {"@UF=1", R"(\$UF=1)"},
        {"@ST?", R"(\$ST=00111100)"},
        {"@CI=0", R"(\$CI=0)"},
        {"@CI=5", R"(\$CI=5)"},
        {"@ID=0057675FFF00005F6D", R"(\$ID=0057675FFF00005F6D)"},
        {"@MP=1", R"(\$MP=1)"},
        {"@MC=AT\r", R"(\$MC=1)"},
        {"@ST?", R"(\$ST=00111101)"},
        {"@MA?", "\\$MA=AT\r\r\nOK\r\n"},
        {"@MP=0", R"(\$MP=0)"},
        {"@MC=AT\r", R"(\$MC=0)"},
        {"@DA?", R"(\$DA=30)"},
        {"@DR0?", R"(\$DR0=\d+,C=\d+,T=-?\d+,P=\d+,S=\d+)"},
        {"@MA?", R"(\$MA=12)"},
        {"@MR11?", R"(\$MR11=\d+,C=\d+,T=-?\d+,P=\d+,S=\d+)"},
        {"@OK", R"(\$TEST)"},
        {"@EX=1", R"(\$EX=1)"},
    };
    // The cases run in order against one board, so earlier requests set what later ones read.
    // "@SY?" and "@TP?" are empty until a "@UF=" fetch fills them. After "@MP=1", "@MC=AT\r" is
    // accepted and "@MA?" returns the modem's raw reply; after "@MP=0", the same "@MA?" answers
    // with the monthly archive count, 12.
    for (const Case& c : cases) {
        std::string answer = Wire->Ask(c.Request);
        // regex_match requires the whole answer to match, not just a part of it.
        EXPECT_TRUE(std::regex_match(answer, std::regex(c.Answer)))
            << c.Request << " -> " << answer;
    }
}

TEST_F(Catalogue, EachWrittenParameterReadsBack) {
    StartInTestMode();
    struct Case {
        const char* Key;
        const char* Value;
    } cases[] = {
        {"SN", "10259999"},
        {"CV", "4294967295"},
        {"CS", "12"},
        {"CW", "8760"},
        {"SV", "10.0.0.7"},
        {"SP", "65535"},
        {"PD", "789000000"},
        {"TM", "789000000"},
        {"VE", "GTRX-102"},
        {"PO", "1.08"},
        {"SN", "\xd1\xc5\xd0"}, // Windows-1251 bytes pass
                                // unchanged
        {"SV", ""},
    };
    for (const Case& c : cases) {
        std::string key = c.Key;
        // Every write is echoed as "$key=value". Keys written twice (SN, SV) are read back with
        // their latest value, and an empty SV value is accepted.
        EXPECT_EQ(Wire->Ask("@" + key + "=" + c.Value), "$" + key + "=" + c.Value);
        EXPECT_EQ(Wire->Ask("@" + key + "?"), "$" + key + "=" + c.Value);
    }
    // The clock runs on from the moment it was set.
    Advance(5000);
    // 5000 ms after setting 789000000, the clock reads 5 s more.
    EXPECT_EQ(Wire->Ask("@TM?"), "$TM=789000005");
}

TEST_F(Catalogue, BadRequestsGetAnErrorLineAndChangeNothing) {
    StartInTestMode();
    struct Case {
        std::string Request;
        std::string Answer;
    } cases[] = {
        {"@", "$ER="},
        {"@S", "$ER=S"},
        {"@sn?", "$ER=sn?"},
        {"@ZZ?", "$ER=ZZ?"},
        {"@SN", "$ER=SN"},
        {"@SN!", "$ER=SN!"},
        {"@SP=70000", "$ER=SP=70000"},
        {"@SP=-1", "$ER=SP=-1"},
        {"@CV=12a", "$ER=CV=12a"},
        {"@CV=4294967296", "$ER=CV=4294967296"},
        {"@SN=" + std::string(21, '7'), "$ER=SN=" + std::string(21, '7')},
        {"@UF=3", "$ER=UF=3"},
        {"@ID=00FF", "$ER=ID=00FF"},
        {"@ID=0057675FFF00005F6G", "$ER=ID=0057675FFF00005F6G"},
        {"@DR30?", "$ER=DR30?"},
        {"@DRx?", "$ER=DRx?"},
        {"@MR-1?", "$ER=MR-1?"},
        {"@EX=0", "$ER=EX=0"},
        {"@CI=9", "$CI=2"}, // the mode in force stays and is reported
    };
    // An error answer is "$ER=" followed by the request without its "@". SP accepts 65535 (see the
    // test above) but not 70000 or -1, CV accepts 4294967295 but not one more, and "@DR30?" is one
    // past the default 30 daily records.
    for (const Case& c : cases)
        EXPECT_EQ(Wire->Ask(c.Request), c.Answer) << c.Request;
    // The rejected writes left the defaults in place.
    EXPECT_EQ(Wire->Ask("@SP?"), "$SP=7701");
    EXPECT_EQ(Wire->Ask("@SN?"), "$SN=10250001");

    // Lines that are not requests, and a request too long for the board, are dropped whole.
    Wire->SendRaw("noise\x1b\x1b" + std::string(300, '@') + "\x1b");
    // After the dropped bytes, the next request is answered normally.
    EXPECT_EQ(Wire->Ask("@PO?"), "$PO=1.07");
}

TEST_F(Catalogue, StatusFollowsSensorsAndMeterLink) {
    StartInTestMode();
    EXPECT_EQ(Wire->Ask("@ST?"), "$ST=00001000");
    Board->Command("magnet on");
    Board->Command("sim out");
    // With the magnet on and the SIM out together, the status changes from 00001000 to 10000000;
    // undoing both brings it back.
    EXPECT_EQ(Wire->Ask("@ST?"), "$ST=10000000");
    Board->Command("magnet off");
    Board->Command("sim in");
    EXPECT_EQ(Wire->Ask("@ST?"), "$ST=00001000");

    // Fetch item 4 first while the meter still answers, so that "@SY?" holds a value before the
    // meter goes off.
    Wire->Ask("@UF=4");
    Board->Command("meter off"); // the meter link fails from now on
    EXPECT_EQ(Wire->Ask("@UF=2"), "$UF=0");
    EXPECT_EQ(Wire->Ask("@UF=4"), "$UF=0");
    EXPECT_EQ(Wire->Ask("@ST?"), "$ST=00001000");
    // Once fetches fail, "@SY?" is empty again, while the status line does not change.
    EXPECT_EQ(Wire->Ask("@SY?"), "$SY=");
}

TEST_F(Catalogue, MeterAbsentMakesEveryFetchFail) {
    BoardOptions o = Quiet();
    o.MeterAbsent = true;
    StartInTestMode(o);
    // Fetch items 1, 2 and 4 each answer 0 when the meter is absent.
    for (const char* item : {"1", "2", "4"})
        EXPECT_EQ(Wire->Ask(std::string("@UF=") + item), "$UF=0");
    EXPECT_EQ(Wire->Ask("@ST?"), "$ST=00001000");
}

TEST_F(Catalogue, VoltagesReadBackThroughTheToolsFormula) {
    StartInTestMode();
    struct Case {
        const char* Battery;
        const char* Ionistor;
        const char* Mode;
        int32_t BatteryMv;
        int32_t IonistorMv;
    } cases[] = {
        {"3600", "1800", "2", 3600, 1800}, {"3400", "1290", "2", 3400, 1290},
        {"4100", "2250", "1", 4100, 2250}, {"3600", "1800", "3", 3600, 0}, // pin driven to GND
        {"3700", "1800", "4", 3700, 3600},                                 // pin driven to VCC
    };
    for (const Case& c : cases) {
        Board->Command(std::string("battery ") + c.Battery);
        Board->Command(std::string("ionistor ") + c.Ionistor);
        // The chosen mode changes only the ionistor reading: in modes 1 and 2 it is the set
        // voltage, in mode 3 it is 0, and in mode 4 it is 3600 whatever was set. EXPECT_NEAR
        // allows 1 mV of rounding through ReadAcValue.
        EXPECT_EQ(Wire->Ask(std::string("@CI=") + c.Mode), std::string("$CI=") + c.Mode);
        std::string answer = Wire->Ask("@AC?");
        ASSERT_EQ(answer.rfind("$AC=", 0), 0u);
        AcReading r = ReadAcValue(answer.substr(4));
        EXPECT_EQ(r.BatteryMv, c.BatteryMv) << answer;
        ASSERT_TRUE(r.HasIonistor) << answer;
        EXPECT_NEAR(r.IonistorMv, c.IonistorMv, 1) << answer;
    }
}

TEST_F(Catalogue, LcdKeepsThePatternAndPrintsItAsSevenSegmentSymbols) {
    StartInTestMode();
    // A fresh display is three rows of 36 blanks.
    EXPECT_EQ(Board->Command("lcd"), std::string(36, ' ') + "\n" + std::string(36, ' ') + "\n" +
                                         std::string(36, ' ') + "\n");
    // "8." then the digits 1, 2, 0 and five dark symbols.
    Wire->Ask("@ID=FF506D5F0000000000");
    const std::string dark(20, ' ');
    // Nine symbols fill 36 columns, 4 per symbol, so the four lit symbols take 16 columns and the
    // five dark ones take the remaining 20.
    EXPECT_EQ(Board->Command("lcd"), " _       _   _  " + dark + "\n" + "|_|   |  _| | | " + dark +
                                         "\n" + "|_|.  | |_  |_| " + dark + "\n");
    // Reading the pattern back returns the stored bytes unchanged.
    EXPECT_EQ(Wire->Ask("@ID?"), "$ID=FF506D5F0000000000");
}

} // namespace
} // namespace velt
