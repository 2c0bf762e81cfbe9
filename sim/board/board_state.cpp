/*
 * Answers the requests the board serves in test mode and keeps the values they read and write.
 * Answer splits a request into a two-letter key and the rest. It sends "DR"/"MR" record reads to
 * ArchiveRecord, "?" to Query and "=" to Write, and it turns every empty result into an "$ER="
 * error. Query and Write first look the key up in the FindStored table of stored text and number
 * parameters, then handle the keys with their own behaviour. Meter values, the modem, the LCD and
 * the ionistor pin share the BoardState fields that Reset partly clears.
 */
#include "board/board_state.h"

#include "link/board_protocol.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace velt {

namespace {

// Scales every computed voltage reading, so the "S=" value never exceeds it.
constexpr int32_t AdcFullScale = 4095; // the "B=" of every voltage answer
constexpr int32_t VccMv = 3600;        // the ionistor pin driven high
// Longest part of a bad request echoed back in an error, so a long line of noise gives a short
// answer.
constexpr size_t MaxErrorEcho = 32;

// A decimal number of at most `max`, digits only.
std::optional<uint32_t> ParseUnsigned(std::string_view text, uint32_t max) {
    // Ten digits at most keeps the uint64 sum below overflow; for example, "65536" passes the loop
    // but fails against max 65535.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > max)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

// Eighteen hex digits of either case fill nine bytes, high nibble first: "A5..." makes byte 0
// first 0x0A, then 0xA5.
std::optional<LcdSegments> ParseSegments(std::string_view hex) {
    if (hex.size() != 18)
        return std::nullopt;
    LcdSegments segments{};
    for (size_t i = 0; i < hex.size(); ++i) {
        int c = std::toupper(static_cast<unsigned char>(hex[i]));
        int digit = std::isdigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        segments[i / 2] = static_cast<uint8_t>(segments[i / 2] << 4 | digit);
    }
    return segments;
}

// Inverse of ParseSegments in upper case, so a write answers with the normalised form of what it
// stored.
std::string Hex(const LcdSegments& segments) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t s : segments)
        out += {Digits[s >> 4], Digits[s & 15]};
    return out;
}

std::string Error(std::string_view request) {
    return "$ER=" + std::string(request.substr(0, MaxErrorEcho));
}

std::string Reply(std::string_view key, std::string_view value) {
    return "$" + std::string(key) + "=" + std::string(value);
}

bool IsKey(std::string_view key) {
    return key.size() == 2 && std::isupper(static_cast<unsigned char>(key[0])) &&
           std::isupper(static_cast<unsigned char>(key[1]));
}

} // namespace

// Archive reads ClockAtSet, which the header declares before Archive, so the clock is set before
// the archive is built. The modem takes the registration delay in milliseconds.
BoardState::BoardState(const BoardOptions& options, uint64_t nowMs)
    : MeterPresent(!options.MeterAbsent), Modem(options.RegDelayS * 1000, options.Csq),
      SerialNumber(options.SerialNumber), ClockAtSet(BoardTimeNow()), ClockSetMs(nowMs),
      Archive(options.Daily, options.Monthly, options.Seed, ClockAtSet) {
    Modem.SetSimInserted(!options.NoSim, nowMs);
}

// Stored parameters, the clock and the archives are kept; the modem loses power and with it any
// waiting answers.
void BoardState::Reset() {
    HaveMeterVolume = HaveMeterSerial = HaveMeterTemperature = false;
    Modem.PowerOff();
    Lcd = {};
    IonistorMode = 2;
}

// Whole seconds since the last set are added, truncated: set to 1000 at 5000 ms, it reads 1007 at
// 12500 ms.
uint32_t BoardState::BoardClock(uint64_t nowMs) const {
    return ClockAtSet + static_cast<uint32_t>((nowMs - ClockSetMs) / 1000);
}

// Eight flag characters in fixed positions; with only the magnet and a SIM it reads "10001000".
std::string BoardState::StatusValue() const {
    auto flag = [](bool on) { return on ? '1' : '0'; };
    return {flag(Magnet),
            '0',
            flag(HaveMeterVolume),
            flag(HaveMeterSerial),
            flag(SimInserted()),
            flag(HaveMeterTemperature),
            '0',
            flag(Modem.AnswerReady())};
}

// "DR3?" reads daily record 3, while "DR?" goes to Query, which has no DR, and so gives an error.
// A request whose rest starts with neither "?" nor "=" also gives an error.
std::string BoardState::Answer(std::string_view request, uint64_t nowMs) {
    std::string_view key = request.substr(0, 2);
    std::string_view rest = request.size() > 2 ? request.substr(2) : std::string_view();
    if (!IsKey(key) || rest.empty())
        return Error(request);
    if ((key == "DR" || key == "MR") && rest.back() == '?' && rest.size() > 1)
        return ArchiveRecord(key, rest.substr(0, rest.size() - 1));
    std::string answer;
    if (rest == "?")
        answer = Query(key, nowMs);
    else if (rest[0] == '=')
        answer = Write(key, rest.substr(1), nowMs);
    return answer.empty() ? Error(request) : answer;
}

// Parameters kept in the board's memory, read with "?" and written with "=": texts up to
// Max bytes, numbers up to Max.
struct BoardState::StoredParameter {
    std::string_view Key;
    std::string BoardState::*Text;
    uint32_t BoardState::*Number;
    uint32_t Max;
};

// Each table row sets exactly one of Text or Number, which Query and Write rely on to pick the
// form. The search is linear over a static table.
const BoardState::StoredParameter* BoardState::FindStored(std::string_view key) {
    static const StoredParameter parameters[] = {
        {"VE", &BoardState::Identification, nullptr, 32},
        {"PO", &BoardState::Firmware, nullptr, 32},
        {"SN", &BoardState::SerialNumber, nullptr, 20},
        {"SV", &BoardState::ServerAddress, nullptr, 63},
        {"SP", nullptr, &BoardState::ServerPort, 65535},
        {"CV", nullptr, &BoardState::Volume, UINT32_MAX},
        {"CS", nullptr, &BoardState::SabotageHours, UINT32_MAX},
        {"CW", nullptr, &BoardState::OperatingHours, UINT32_MAX},
        {"PD", nullptr, &BoardState::ProductionDate, UINT32_MAX},
    };
    for (const StoredParameter& p : parameters)
        if (p.Key == key)
            return &p;
    return nullptr;
}

std::string BoardState::Query(std::string_view key, uint64_t nowMs) {
    if (const StoredParameter* p = FindStored(key))
        return Reply(key, p->Text ? this->*p->Text : std::to_string(this->*p->Number));
    if (key == "TM")
        return Reply(key, std::to_string(BoardClock(nowMs)));
    if (key == "ST")
        return Reply(key, StatusValue());
    if (key == "AC")
        return Reply(key, Voltages());
    // The board knows the meter's values only after it has fetched them.
    if (key == "SY")
        return Reply(key, HaveMeterSerial ? MeterSerialNumber : "");
    if (key == "TP")
        return Reply(key, HaveMeterTemperature ? MeterTemperature : "");
    if (key == "CI")
        return Reply(key, std::to_string(IonistorMode));
    if (key == "MP")
        return Reply(key, Modem.Powered() ? "1" : "0");
    if (key == "ID")
        return Reply(key, Hex(Lcd));
    if (key == "DA")
        return Reply(key, std::to_string(Archive.DailyCount()));
    // "@MA?" fetches a waiting modem answer; with none it is the monthly archive's count.
    if (key == "MA")
        return Reply(key, Modem.AnswerReady() ? Modem.TakeAnswer()
                                              : std::to_string(Archive.MonthlyCount()));
    return {};
}

std::string BoardState::Write(std::string_view key, std::string_view value, uint64_t nowMs) {
    if (const StoredParameter* p = FindStored(key)) {
        if (p->Text) {
            // Text longer than Max is refused as a whole; it is never truncated.
            if (value.size() > p->Max)
                return {};
            this->*p->Text = value;
            return Reply(key, value);
        }
        // Leading zeros are accepted and dropped: "SP=080" answers "$SP=80".
        std::optional<uint32_t> n = ParseUnsigned(value, p->Max);
        if (!n)
            return {};
        this->*p->Number = *n;
        return Reply(key, std::to_string(*n));
    }
    if (key == "TM") {
        std::optional<uint32_t> t = ParseUnsigned(value, UINT32_MAX);
        if (!t)
            return {};
        // The clock runs on from the moment it is set.
        ClockAtSet = *t;
        ClockSetMs = nowMs;
        return Reply(key, std::to_string(*t));
    }
    if (key == "UF")
        return FetchFromMeter(value);
    if (key == "CI") {
        // A mode the pin does not have leaves the one in force; the answer tells which.
        if (value.size() == 1 && value[0] >= '0' && value[0] <= '5')
            IonistorMode = value[0] - '0';
        return Reply(key, std::to_string(IonistorMode));
    }
    if (key == "ID") {
        std::optional<LcdSegments> segments = ParseSegments(value);
        if (!segments)
            return {};
        Lcd = *segments;
        return Reply(key, Hex(Lcd));
    }
    if (key == "MP") {
        // Any value other than "1" or "0" changes nothing and just reports the present power
        // state.
        if (value == "1")
            Modem.PowerOn(nowMs);
        else if (value == "0")
            Modem.PowerOff();
        return Reply(key, Modem.Powered() ? "1" : "0");
    }
    if (key == "MC")
        return Reply(key, Modem.Input(value, nowMs) ? "1" : "0");
    return {};
}

std::string BoardState::FetchFromMeter(std::string_view item) {
    // Only items 1, 2 and 4 are known; anything else yields an empty string and so an error.
    bool* flag = item == "1"   ? &HaveMeterVolume
                 : item == "2" ? &HaveMeterTemperature
                 : item == "4" ? &HaveMeterSerial
                               : nullptr;
    if (!flag)
        return {};
    *flag = MeterPresent;
    // Without a meter the flag is cleared, and the reply value is "0" instead of the item.
    return Reply("UF", MeterPresent ? item : "0");
}

std::string BoardState::ArchiveRecord(std::string_view key, std::string_view index) const {
    std::optional<uint32_t> i = ParseUnsigned(index, UINT32_MAX);
    if (!i)
        return Error(std::string(key) + std::string(index) + "?");
    std::optional<std::string> record =
        key == "DR" ? Archive.DailyRecord(*i) : Archive.MonthlyRecord(*i);
    if (!record)
        return Error(std::string(key) + std::string(index) + "?");
    // The index is echoed in its parsed form, so "DR007?" is answered as "$DR7=...".
    return "$" + std::string(key) + std::to_string(*i) + "=" + *record;
}

std::string BoardState::Voltages() const {
    // Mode 3 forces the pin reading to 0 mV and mode 4 forces it to VccMv. Other modes use the
    // bench's IonistorMv.
    int32_t ionistor = IonistorMode == 3 ? 0 : IonistorMode == 4 ? VccMv : IonistorMv;
    int32_t s = 0;
    // S is the pin voltage in ADC counts against the battery, rounded to nearest. With 1800 and
    // 3600 mV, (1800*4095+1800)/3600 = 2048. A non-positive battery value leaves S at 0, and the
    // 64-bit product cannot overflow.
    if (BatteryMv > 0)
        s = std::clamp<int32_t>(
            static_cast<int32_t>((int64_t{ionistor} * AdcFullScale + BatteryMv / 2) / BatteryMv), 0,
            AdcFullScale);
    return std::to_string(BatteryMv) + ",B=" + std::to_string(AdcFullScale) +
           ",S=" + std::to_string(s);
}

} // namespace velt
