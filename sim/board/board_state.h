#pragma once

#include "board/board_archive.h"
#include "board/board_options.h"
#include "board/gsm_modem.h"
#include "board/lcd_text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velt {

// What the board holds and how it answers one request in test mode. Stored parameters, the
// clock, the sensors and the archives live as long as the board; Reset() forgets what a
// power cycle forgets (meter-link results, modem power, LCD, ionistor pin mode).
class BoardState {
public:
    BoardState(const BoardOptions& options, uint64_t nowMs);

    void Reset();
    // The answer line (without ESC) to a request given without its leading "@".
    std::string Answer(std::string_view request, uint64_t nowMs);

    std::string StatusValue() const;
    const std::string& Serial() const { return SerialNumber; }
    uint32_t BoardClock(uint64_t nowMs) const;

    // The bench's physical side, changed by the operator.
    bool Magnet = false;
    bool MeterPresent = true;
    int32_t BatteryMv = 3600;
    int32_t IonistorMv = 1800;
    void SetSimInserted(bool inserted, uint64_t nowMs) { Modem.SetSimInserted(inserted, nowMs); }
    bool SimInserted() const { return Modem.SimInserted(); }

    GsmModem Modem;
    LcdSegments Lcd{};

private:
    struct StoredParameter;
    static const StoredParameter* FindStored(std::string_view key);
    std::string Query(std::string_view key, uint64_t nowMs);
    std::string Write(std::string_view key, std::string_view value, uint64_t nowMs);
    std::string ArchiveRecord(std::string_view key, std::string_view index) const;
    std::string Voltages() const;
    std::string FetchFromMeter(std::string_view item);

    // Stored parameters.
    std::string Identification = "GTRX-101 rev.C";
    std::string Firmware = "1.07";
    std::string SerialNumber;
    uint32_t Volume = 15320; // litres
    uint32_t SabotageHours = 0;
    uint32_t OperatingHours = 0;
    std::string ServerAddress = "m2m.velt-gaz.ru";
    uint32_t ServerPort = 7701;
    uint32_t ProductionDate = 0;
    uint32_t ClockAtSet = 0;
    uint64_t ClockSetMs = 0;

    // What the meter holds and what the board has fetched of it.
    std::string MeterSerialNumber = "00481273";
    std::string MeterTemperature = "21.5";
    bool HaveMeterVolume = false;
    bool HaveMeterSerial = false;
    bool HaveMeterTemperature = false;

    int IonistorMode = 2;
    BoardArchive Archive;
};

} // namespace velt
