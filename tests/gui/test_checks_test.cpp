// The Test tab's rules without a window: the status rule, the voltage rule, the
// meter-link test's steps and the modem identification.
#include <gtest/gtest.h>

#include "link/board_checks.h"

#include <vector>

namespace velt {
namespace {

// Short name for CheckMask, so the bit masks in the tables below stay readable.
constexpr uint32_t Bit(int bit) {
    return CheckMask(bit);
}

// Apply keeps handing the same object to ApplyStatus. Its fields (PendingChecks, StatusCount,
// FirstStatus, LastStatus, GsmAutoStarted, VerdictShown) therefore carry over from one status to
// the next. That carried state is how an earlier status becomes the baseline a later one is
// compared with.
struct Fields : StatusFields {
    StatusEffects Apply(std::string_view value) { return ApplyStatus(*this, value); }
};

// Green and Red are the masks expected in the effects of the last status only, while Pending is
// the fields' mask after every status has been applied; MagnetLit and SimLit describe the last
// status's own characters.
struct StatusCase {
    const char* Name;
    std::vector<std::string> Statuses; // fed in order; the last one is judged
    uint32_t Green;
    uint32_t Red;
    uint32_t Pending;
    bool MagnetLit;
    bool SimLit;
};

// Each table row names the test it generates, through the name generator given to
// INSTANTIATE_TEST_SUITE_P.
class StatusRule : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusRule, LastStatusIsJudged) {
    const StatusCase& c = GetParam();
    Fields f;
    StatusEffects e;
    // Each Apply overwrites e, so the effects of earlier statuses are dropped and only the
    // accumulated fields show their influence.
    for (const std::string& status : c.Statuses) {
        e = f.Apply(status);
    }
    EXPECT_EQ(e.Green, c.Green);
    EXPECT_EQ(e.Red, c.Red);
    EXPECT_EQ(f.PendingChecks, c.Pending);
    EXPECT_EQ(e.MagnetLit, c.MagnetLit);
    EXPECT_EQ(e.SimLit, c.SimLit);
    // Every call counts, the baseline included, so the count equals the number of statuses fed.
    EXPECT_EQ(f.StatusCount, static_cast<int32_t>(c.Statuses.size()));
    // FirstStatus keeps the baseline even after later statuses differ; every row feeds at least
    // one status, so front() and back() always have an element.
    EXPECT_EQ(f.FirstStatus, c.Statuses.front());
    EXPECT_EQ(f.LastStatus, c.Statuses.back());
}

// Positions: 1 magnet, 3 volume fetched, 4 serial fetched, 5 SIM, 6 temperature fetched.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusRule,
    testing::Values(
        // The first status is the baseline: the sensors never pass on it, whatever it holds.
        StatusCase{"FirstNeverPassesTheSensors",
                   {"10001000"},
                   0,
                   Bit(CheckTemperature),
                   AllChecks,
                   true,
                   true},
        StatusCase{"FirstPassesTheMeterFlags",
                   {"00111100"},
                   Bit(CheckVolume) | Bit(CheckSerial) | Bit(CheckTemperature),
                   0,
                   AllChecks & ~(Bit(CheckVolume) | Bit(CheckSerial) | Bit(CheckTemperature)),
                   false,
                   true},
        StatusCase{"MagnetChangedPasses",
                   {"00000000", "10000000"},
                   Bit(CheckMagnet),
                   Bit(CheckTemperature),
                   AllChecks & ~Bit(CheckMagnet),
                   true,
                   false},
        StatusCase{"MagnetTakenAwayPassesToo",
                   {"10000000", "00000000"},
                   Bit(CheckMagnet),
                   Bit(CheckTemperature),
                   AllChecks & ~Bit(CheckMagnet),
                   false,
                   false},
        StatusCase{"SimRemovedPasses",
                   {"00001000", "00000000"},
                   Bit(CheckSim),
                   Bit(CheckTemperature),
                   AllChecks & ~Bit(CheckSim),
                   false,
                   false},
        StatusCase{"SameStatusAgainPassesNoSensor",
                   {"10001000", "10001000"},
                   0,
                   Bit(CheckTemperature),
                   AllChecks,
                   true,
                   true},
        // A sensor, once passed, stays passed when it goes back.
        StatusCase{"MagnetBackStaysPassed",
                   {"00000000", "10000000", "00000000"},
                   0,
                   Bit(CheckTemperature),
                   AllChecks & ~Bit(CheckMagnet),
                   false,
                   false},
        StatusCase{"TemperatureFailsAgain",
                   {"00000100", "00000000"},
                   0,
                   Bit(CheckTemperature),
                   AllChecks,
                   false,
                   false},
        // Missing positions count as not "1"; a missing position differs from a "0".
        StatusCase{
            "ShortStatusFlagsNothing", {"1"}, 0, Bit(CheckTemperature), AllChecks, true, false},
        StatusCase{"ShorterStatusDiffersAtTheMissingPositions",
                   {"00000000", "0000"},
                   Bit(CheckSim),
                   Bit(CheckTemperature),
                   AllChecks & ~Bit(CheckSim),
                   false,
                   false},
        StatusCase{
            "EmptyThenEmptyEqual", {"", ""}, 0, Bit(CheckTemperature), AllChecks, false, false}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.Name; });

// Position 5 stays "1" on the second status, so the SIM has not yet passed. Only the third status
// removes it, leaving GSM as the single pending check.
TEST(StatusRule, GsmCheckStartsOnceWhenOnlyItIsLeft) {
    Fields f;
    f.Apply("00001000");
    // The voltages are judged by JudgeVoltages, not by the status rule, so their bits are cleared
    // by hand to reach the state where only GSM remains.
    f.PendingChecks &= ~(Bit(CheckBattery) | Bit(CheckIonistor)); // voltages passed
    EXPECT_FALSE(f.Apply("10111100").StartGsmCheck);              // SIM not yet
    const StatusEffects e = f.Apply("10110100");
    EXPECT_EQ(f.PendingChecks, Bit(CheckGsm));
    EXPECT_TRUE(e.StartGsmCheck);
    EXPECT_TRUE(f.GsmAutoStarted);
    // GsmAutoStarted is still set, so the same status does not ask for a second start.
    EXPECT_FALSE(f.Apply("10110100").StartGsmCheck);
}

// The flags are set beforehand to show that a first status clears them whatever they held, and
// that Baseline is reported for the first status only.
TEST(StatusRule, FirstStatusClearsTheRunFlags) {
    Fields f;
    f.PendingChecks = 0;
    f.GsmAutoStarted = true;
    f.VerdictShown = true;
    const StatusEffects e = f.Apply("00111100");
    EXPECT_TRUE(e.Baseline);
    EXPECT_FALSE(f.GsmAutoStarted);
    EXPECT_FALSE(f.VerdictShown);
    EXPECT_FALSE(f.Apply("00111100").Baseline);
}

// Battery and Ionistor are the expected VoltageText strings; Ionistor is compared only when
// HasIonistor is set.
struct VoltageCase {
    const char* Name;
    const char* Value;
    const char* Battery;
    bool BatteryPassed;
    bool HasIonistor;
    const char* Ionistor;
    bool IonistorPassed;
};

class VoltageRule : public testing::TestWithParam<VoltageCase> {};

TEST_P(VoltageRule, Judged) {
    const VoltageCase& c = GetParam();
    // ReadAcValue reads a leading battery value in millivolts and optional B= and S= keys. The
    // ionistor value is S x Ubat / B. For example, 2000 x 3600 / 4095 = 1758.2, truncated to 1758
    // and shown as 1.76. Without B= the results match B=4095. A battery of 3500 passes and 3499
    // fails.
    const VoltageEffects e = JudgeVoltages(ReadAcValue(c.Value));
    EXPECT_EQ(VoltageText(e.BatteryMv), c.Battery);
    EXPECT_EQ(e.BatteryPassed, c.BatteryPassed);
    EXPECT_EQ(e.HasIonistor, c.HasIonistor);
    // Without an ionistor value its text is not judged, but the pass flag still is and must then
    // be false.
    if (c.HasIonistor) {
        EXPECT_EQ(VoltageText(e.IonistorMv), c.Ionistor);
    }
    EXPECT_EQ(e.IonistorPassed, c.IonistorPassed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VoltageRule,
    testing::Values(VoltageCase{"BatteryAlone", "3600", "U: 3.60 В", true, false, "", false},
                    VoltageCase{"IonistorInRange", "3600,B=4095,S=2000", "U: 3.60 В", true, true,
                                "U: 1.76 В", true},
                    VoltageCase{"IonistorLow", "3600,B=4095,S=1460", "U: 3.60 В", true, true,
                                "U: 1.28 В", false},
                    VoltageCase{"DefaultFullScale", "3600,S=2000", "U: 3.60 В", true, true,
                                "U: 1.76 В", true},
                    VoltageCase{"BatteryJustEnough", "3500", "U: 3.50 В", true, false, "", false},
                    VoltageCase{"BatteryLow", "3499,B=4095,S=2000", "U: 3.50 В", false, true,
                                "U: 1.71 В", true},
                    VoltageCase{"ZeroFullScaleLeavesIonistors", "3600,B=0,S=2000", "U: 3.60 В",
                                true, false, "", false},
                    VoltageCase{"NoNumber", "abc", "U: 0.00 В", false, false, "", false},
                    // S x Ubat is taken in 32 bits: 1000000 x 3600 wraps to a negative product.
                    VoltageCase{"ProductWraps", "3600,B=4095,S=1000000", "U: 3.60 В", true, true,
                                "U: -169.71 В", false},
                    // The quotient is truncated, and the bounds are exclusive: 1300 and 2300 fail.
                    VoltageCase{"IonistorAtLowerBound", "3600,B=4095,S=1479", "U: 3.60 В", true,
                                true, "U: 1.30 В", false},
                    VoltageCase{"IonistorAboveLowerBound", "3600,B=4095,S=1480", "U: 3.60 В", true,
                                true, "U: 1.30 В", true},
                    VoltageCase{"IonistorBelowUpperBound", "3600,B=4095,S=2616", "U: 3.60 В", true,
                                true, "U: 2.30 В", true},
                    VoltageCase{"IonistorAtUpperBound", "3600,B=4095,S=2617", "U: 3.60 В", true,
                                true, "U: 2.30 В", false},
                    VoltageCase{"FirstKeyCounts", "3600,B=4095,S=2000,S=1000", "U: 3.60 В", true,
                                true, "U: 1.76 В", true}),
    [](const testing::TestParamInfo<VoltageCase>& info) { return info.param.Name; });

// Millivolts are shown as volts to two decimals, so 1758 becomes 1.758 and then "1.76". The sign
// is kept, as in -500 giving "-0.50".
TEST(VoltageText, RoundsLikePrintf) {
    EXPECT_EQ(VoltageText(1758), "U: 1.76 В");
    EXPECT_EQ(VoltageText(1283), "U: 1.28 В");
    EXPECT_EQ(VoltageText(0), "U: 0.00 В");
    EXPECT_EQ(VoltageText(12340), "U: 12.34 В");
    EXPECT_EQ(VoltageText(-500), "U: -0.50 В");
}

// The identification is at most thirteen characters starting at the first "SIM". "SIMGT20 R2.05"
// is exactly thirteen, so the trailing CR LF and OK are cut. A shorter tail such as "SIM800" is
// kept whole, and an answer without "SIM" comes back unchanged.
TEST(ModemIdentification, ThirteenCharactersFromSim) {
    EXPECT_EQ(ModemIdentification("\r\nSIMGT20 R2.05\r\n\r\nOK\r\n"), "SIMGT20 R2.05");
    EXPECT_EQ(ModemIdentification("xxSIM800"), "SIM800");
    EXPECT_EQ(ModemIdentification("\r\nOK\r\n"), "\r\nOK\r\n");
}

// One tick at `now` after `since`: the state the test moves to and what it does.
struct LinkCase {
    const char* Name;
    // The stage before the tick; Next is the stage after it.
    LinkTestStage State;
    // A value over 256 makes start plus this wrap past zero. For example, 1101 gives a tick of
    // 845.
    uint32_t SinceStep; // ms from the step's start to the tick
    const char* LastStatus;
    LinkTestStage Next;
    // The request the step returns for the board, empty when it sends none.
    const char* Request;
    // The check bits the action puts back as pending when it starts a fetch.
    uint32_t SetPending;
    bool StepRestarted; // the step's start moved to now
    bool ClearVelt;
    bool LinkGreen;
};

// The table traces the steps. Settle waits more than 1100 ms (1100 stays, 1101 moves on).
// FetchSerial sends "@UF=4". ReadSerial, after more than 1100 ms, asks "@SY?" if position 4 of the
// last status is "1" and otherwise starts over at Settle. ReadTemperature checks position 6.
// ReadVolume checks position 3, asks "@CV?", goes Idle and lights the link.
class LinkTest : public testing::TestWithParam<LinkCase> {};
using S = LinkTestStage;

TEST_P(LinkTest, OneTick) {
    const LinkCase& c = GetParam();
    // Unsigned subtraction has to give the elapsed time across the wrap. A tick of 845 minus this
    // start yields 1101.
    const uint32_t start = 0xFFFFFF00u; // the tick count wraps during the wait
    LinkTestStage state = c.State;
    uint32_t tick = start;
    // The stage and the step's start are passed by reference and changed in place.
    const LinkTestAction a = StepLinkTest(state, tick, start + c.SinceStep, c.LastStatus);
    EXPECT_EQ(state, c.Next);
    EXPECT_EQ(a.Request, c.Request);
    EXPECT_EQ(a.SetPending, c.SetPending);
    // Only the fetch stages move the step's start to now, and the read stages time their waits
    // from it.
    EXPECT_EQ(tick, c.StepRestarted ? start + c.SinceStep : start);
    EXPECT_EQ(a.ClearVelt, c.ClearVelt);
    EXPECT_EQ(a.LinkGreen, c.LinkGreen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkTest,
    testing::Values(
        LinkCase{"IdleStaysIdle", S::Idle, 5000, "11111111", S::Idle, "", 0, false, false, false},
        LinkCase{"StartWaits", S::Settle, 1100, "", S::Settle, "", 0, false, false, false},
        LinkCase{"StartWaited", S::Settle, 1101, "", S::FetchSerial, "", 0, false, false, false},
        LinkCase{"FetchSerial", S::FetchSerial, 0, "", S::ReadSerial, "@UF=4", Bit(CheckSerial),
                 true, false, false},
        LinkCase{"SerialWaits", S::ReadSerial, 1100, "00010000", S::ReadSerial, "", 0, false, false,
                 false},
        LinkCase{"SerialFetched", S::ReadSerial, 1101, "00010000", S::FetchTemperature, "@SY?", 0,
                 false, false, false},
        LinkCase{"SerialMissingStartsOver", S::ReadSerial, 1101, "00000000", S::Settle, "", 0,
                 false, false, false},
        LinkCase{"FetchTemperature", S::FetchTemperature, 0, "", S::ReadTemperature, "@UF=2",
                 Bit(CheckTemperature), true, false, false},
        LinkCase{"TemperatureFetched", S::ReadTemperature, 2000, "00000100", S::FetchVolume, "@TP?",
                 0, false, false, false},
        LinkCase{"TemperatureMissingRefetches", S::ReadTemperature, 2000, "0000",
                 S::FetchTemperature, "", 0, false, false, false},
        LinkCase{"FetchVolumeRearmsTheSerialBit", S::FetchVolume, 0, "", S::ReadVolume, "@UF=1",
                 Bit(CheckSerial), true, true, false},
        LinkCase{"VolumeWaits", S::ReadVolume, 500, "00100000", S::ReadVolume, "", 0, false, false,
                 false},
        LinkCase{"VolumeFetchedLinkGreen", S::ReadVolume, 1101, "00100000", S::Idle, "@CV?", 0,
                 false, false, true},
        LinkCase{"VolumeMissingRefetches", S::ReadVolume, 1101, "00000000", S::FetchVolume, "", 0,
                 false, false, false}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.Name; });

// A click on a link picture while idle: state 1 with the old start; the fetch of the serial
// number is queued on the second tick.
TEST(LinkTest, ClickWhileIdleFetchesOnTheSecondTick) {
    // A click puts the test back in Settle without moving the step's start, so the wait is
    // measured from the old start.
    LinkTestStage state = LinkTestStage::Settle;
    uint32_t tick = 1000;
    // 4000 ms have passed since 1000, more than 1100, so this tick only moves Settle on to
    // FetchSerial.
    EXPECT_TRUE(StepLinkTest(state, tick, 5000, "").Request.empty());
    // The second tick sends the serial fetch; each call advances one stage at most.
    EXPECT_EQ(StepLinkTest(state, tick, 5500, "").Request, "@UF=4");
}

} // namespace
} // namespace velt
