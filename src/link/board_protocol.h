#pragma once

#include "platform/clock.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velt {

// The keys the link asks for ("@VE?" ...) whenever a board comes online: the board's
// identity, parameters and clock.
inline constexpr std::array<const char*, 10> StartUpKeys = {"VE", "PO", "CV", "CS", "CW",
                                                            "TM", "PD", "SN", "SV", "SP"};

// Wire format facts shared by the link, the window and the simulators.

constexpr char Esc = 27; // the only line terminator of the board protocol

// Board time: seconds since 01.01.2000 00:00:00 local time, in a calendar where every
// year whose offset from 2000 is divisible by 4 is a leap year (exact for 2000..2099).
constexpr uint32_t SecondsPerDay = 86400;
constexpr uint32_t SecondsPerFourYears = 126230400; // 1461 days

// Only Year (taken as 2000 + (Year - 2000) mod 256), Month, Day, Hour, Minute and
// Second are used. Out-of-range months are clamped to 1..12.
uint32_t DateToBoardTime(const LocalDateTime& t);
// Year is the full year (2000 + offset); DayOfWeek is filled in, Millisecond is 0.
LocalDateTime BoardTimeToDate(uint32_t boardTime);
// The PC's current local time in board time.
uint32_t BoardTimeNow();

// Positions of the "$ST=" status string, counted from 1 within the value.
enum StatusPosition : int {
    StatusMagnet = 1,
    StatusMeterVolume = 3,
    StatusMeterSerial = 4,
    StatusSim = 5,
    StatusMeterTemperature = 6,
    StatusModemAnswerReady = 8,
};
// True when the flag at `position` is '1'; a position beyond the value is not set.
bool StatusFlag(std::string_view statusValue, int position);

// The value of an "AC=" answer: battery millivolts first, then "B=" and "S=" integers.
struct AcReading {
    int32_t BatteryMv = 0;
    int32_t B = 4095; // when "B=" is absent
    bool HasS = false;
    int32_t S = 0;
    bool HasIonistor = false; // "S=" present and B not 0
    int32_t IonistorMv = 0;   // S * battery / B in 32-bit signed arithmetic
};
AcReading ReadAcValue(std::string_view value);

} // namespace velt
