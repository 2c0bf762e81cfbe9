#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velt {

// The board's daily and monthly archives of meter readings, made up once from a seed so
// that every read of a record gives the same answer.
class BoardArchive {
public:
    // Daily records end at the midnight that began the day of `boardNow`, monthly records at
    // the first of its month; record 0 is the oldest.
    BoardArchive(uint32_t daily, uint32_t monthly, uint32_t seed, uint32_t boardNow);

    uint32_t DailyCount() const { return static_cast<uint32_t>(Daily.size()); }
    uint32_t MonthlyCount() const { return static_cast<uint32_t>(Monthly.size()); }
    // The value of a record answer: time, then "C=", "T=", "P=" and "S=" fields.
    std::optional<std::string> DailyRecord(uint32_t index) const;
    std::optional<std::string> MonthlyRecord(uint32_t index) const;

private:
    struct Record {
        uint32_t Time = 0;
        int32_t Counter = 0;     // tens of litres
        int32_t Temperature = 0; // tenths of a degree
        int32_t P = 0;
        uint16_t State = 0;
    };
    static std::optional<std::string> Format(const std::vector<Record>& records, uint32_t index);

    std::vector<Record> Daily;
    std::vector<Record> Monthly;
};

} // namespace velt
