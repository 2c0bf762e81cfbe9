#include "board/board_archive.h"

#include "link/board_protocol.h"

#include <random>

namespace velt {

namespace {

// Mean outdoor temperature of each month in tenths of a degree: meters hang on facades.
constexpr int32_t MonthlyMean[12] = {-95, -80, -25, 55, 130, 175, 195, 170, 110, 45, -20, -70};

constexpr uint16_t ValveOpenAllowed = 0x0020;
// Events that now and then mark a record, with the chance in a thousand of each.
struct Event {
    uint16_t Mask;
    uint32_t PerMille;
};
constexpr Event Events[] = {
    {0x0001, 40}, // button pressed
    {0x0002, 15}, // cover opened
    {0x0010, 10}, // valve closed on low voltage
    {0x0200, 10}, // temperature sensor fault
    {0x0800, 8},  // sabotage
    {0x0080, 20}, // a flag the bench does not show
};

class Dice {
public:
    explicit Dice(uint32_t seed) : Engine(seed) {}
    // Uniform in lo..hi; the modulo bias is of no concern for made-up readings.
    int32_t Between(int32_t lo, int32_t hi) {
        return lo + static_cast<int32_t>(Engine() % static_cast<uint32_t>(hi - lo + 1));
    }
    bool Chance(uint32_t perMille) { return Engine() % 1000 < perMille; }

private:
    std::mt19937 Engine; // its sequence is fixed by the standard, so archives are reproducible
};

uint16_t RandomState(Dice& dice) {
    uint16_t state = dice.Chance(900) ? ValveOpenAllowed : 0;
    for (const Event& e : Events)
        if (dice.Chance(e.PerMille))
            state |= e.Mask;
    return state;
}

LocalDateTime FirstOfMonth(LocalDateTime t, int monthsBack) {
    int months = (t.Year - 2000) * 12 + (t.Month - 1) - monthsBack;
    if (months < 0)
        months = 0;
    LocalDateTime first;
    first.Year = 2000 + months / 12;
    first.Month = months % 12 + 1;
    return first;
}

} // namespace

BoardArchive::BoardArchive(uint32_t daily, uint32_t monthly, uint32_t seed, uint32_t boardNow) {
    Dice dice(seed);
    uint32_t today = boardNow - boardNow % SecondsPerDay;
    int32_t counter = dice.Between(1000, 60000);
    for (uint32_t i = 0; i < daily; ++i) {
        uint32_t daysBack = daily - i;
        Record r;
        r.Time = today >= daysBack * SecondsPerDay ? today - daysBack * SecondsPerDay : 0;
        counter += dice.Between(5, 180);
        r.Counter = counter;
        r.Temperature = MonthlyMean[BoardTimeToDate(r.Time).Month - 1] + dice.Between(-60, 60);
        r.P = dice.Between(960, 1040);
        r.State = RandomState(dice);
        Daily.push_back(r);
    }
    LocalDateTime now = BoardTimeToDate(boardNow);
    counter = dice.Between(1000, 60000);
    for (uint32_t i = 0; i < monthly; ++i) {
        LocalDateTime first = FirstOfMonth(now, static_cast<int>(monthly - i));
        Record r;
        r.Time = DateToBoardTime(first);
        counter += dice.Between(300, 4000);
        r.Counter = counter;
        r.Temperature = MonthlyMean[first.Month - 1] + dice.Between(-20, 20);
        r.P = dice.Between(960, 1040);
        r.State = RandomState(dice);
        Monthly.push_back(r);
    }
}

std::optional<std::string> BoardArchive::DailyRecord(uint32_t index) const {
    return Format(Daily, index);
}

std::optional<std::string> BoardArchive::MonthlyRecord(uint32_t index) const {
    return Format(Monthly, index);
}

std::optional<std::string> BoardArchive::Format(const std::vector<Record>& records,
                                                uint32_t index) {
    if (index >= records.size())
        return std::nullopt;
    const Record& r = records[index];
    return std::to_string(r.Time) + ",C=" + std::to_string(r.Counter) +
           ",T=" + std::to_string(r.Temperature) + ",P=" + std::to_string(r.P) +
           ",S=" + std::to_string(r.State);
}

} // namespace velt
