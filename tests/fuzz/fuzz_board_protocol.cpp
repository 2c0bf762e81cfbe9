// The readings of board answers: the "AC=" value, status flags, the leading integer every
// answer field is read with, and board time both ways. Each is checked against a plain
// computation of what the board means.
#include "link/board_protocol.h"
#include "storage/int_of_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace velt;

namespace {

// strtoll on the text up to its first NUL, clamped to 32 bits.
int32_t ReferenceInt(std::string_view text) {
    const std::string copy(text.substr(0, text.find('\0')));
    const long long wide = std::strtoll(copy.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(wide, INT32_MIN, INT32_MAX));
}

void CheckInt(std::string_view text) {
    if (IntOfText(text) != ReferenceInt(text))
        std::abort();
}

void CheckAc(std::string_view value) {
    const AcReading r = ReadAcValue(value);
    const int32_t battery = ReferenceInt(value);
    const size_t b = value.find("B=");
    const size_t s = value.find("S=");
    const int32_t divisor = b == std::string_view::npos ? 4095 : ReferenceInt(value.substr(b + 2));
    if (r.BatteryMv != battery || r.B != divisor || r.HasS != (s != std::string_view::npos))
        std::abort();
    if (!r.HasS)
        return;
    const int32_t sValue = ReferenceInt(value.substr(s + 2));
    if (r.S != sValue || r.HasIonistor != (divisor != 0))
        std::abort();
    if (divisor == 0)
        return;
    // The board multiplies in 32 bits and divides toward zero; INT32_MIN / -1 wraps.
    const auto product =
        static_cast<int32_t>(static_cast<uint32_t>(int64_t{sValue} * int64_t{battery}));
    const auto quotient = static_cast<int32_t>(static_cast<uint32_t>(int64_t{product} / divisor));
    if (r.IonistorMv != quotient)
        std::abort();
}

void CheckStatus(std::string_view value) {
    for (int position = -1; position <= static_cast<int>(value.size()) + 1; ++position) {
        const bool set = position >= 1 && position <= static_cast<int>(value.size()) &&
                         value[static_cast<size_t>(position) - 1] == '1';
        if (StatusFlag(value, position) != set)
            std::abort();
    }
}

void CheckBoardTime(uint32_t boardTime) {
    const LocalDateTime t = BoardTimeToDate(boardTime);
    static constexpr int MonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > MonthDays[t.Month - 1] ||
        (t.Month == 2 && t.Day == 29 && (t.Year - 2000) % 4 != 0) || t.Hour < 0 || t.Hour > 23 ||
        t.Minute < 0 || t.Minute > 59 || t.Second < 0 || t.Second > 59 || t.Year < 2000 ||
        t.DayOfWeek < 0 || t.DayOfWeek > 6 || t.Millisecond != 0)
        std::abort();
    if (DateToBoardTime(t) != boardTime)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckInt(text);
    CheckAc(text);
    CheckStatus(text);
    if (size >= 4) {
        uint32_t boardTime = 0;
        std::memcpy(&boardTime, data, sizeof boardTime);
        CheckBoardTime(boardTime);
    }
    return 0;
}
