/*
 * Formats a record's time, temperature and event flags as text. A single table of event flags sets
 * the letter positions in the events text, the bits kept by ArchiveShownEvents and the lines of
 * the legend, so changing the table changes all three together.
 */
#include "archive/archive_format.h"

#include "link/board_protocol.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace velt {

namespace {

// One event bit: its mask in the state word, the letter shown when it is set, and its meaning for
// the legend.
struct EventFlag {
    uint16_t Mask;
    char Letter;
    const char* Meaning;
};

// In the order in which the events text prints them.
constexpr std::array<EventFlag, 9> EventFlags{{
    {0x0001, 'K', "нажатие кнопки"},
    {0x0002, 'O', "Открытие крышки"},
    {0x0004, 'Q', "Закрытие из-за расхода>1,2Qmax"},
    {0x0008, 'S', "Закрытие из-за утечки при старте"},
    {0x0010, 'U', "Закрытие из-за падения напряжения"},
    {ValveOpenAllowed, 'L', "Открытие клапана разрешено"},
    {0x0200, 'E', "Неисправность датчика температуры"},
    {0x0800, 'A', "Был саботаж"},
    {0x1000, 'M', "Автозакрытие клапана по времени"},
}};

} // namespace

std::string ArchiveDateText(uint32_t boardTime) {
    // BoardTimeToDate turns the board's time stamp into calendar fields.
    const LocalDateTime t = BoardTimeToDate(boardTime);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", t.Day, t.Month, t.Year);
    return text;
}

std::string ArchiveTimeText(uint32_t boardTime) {
    const LocalDateTime t = BoardTimeToDate(boardTime);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", t.Hour, t.Minute);
    return text;
}

std::string ArchiveTemperatureText(int32_t tenths) {
    char text[24];
    // "%d" of the whole degrees loses the sign of -0.9 .. -0.1, so it is put in front.
    const char* sign = (tenths < 0 && tenths > -10) ? "-" : "";
    // Division truncates toward zero, so the remainder's absolute value is printed: -15 gives -1
    // and 5, "-1.5"; -5 gives 0 and 5, plus the added sign, "-0.5"; 235 gives "23.5".
    std::snprintf(text, sizeof text, "%s%d.%1d", sign, tenths / 10, std::abs(tenths % 10));
    return text;
}

std::string ArchiveEventsText(uint16_t state) {
    std::string text;
    for (const EventFlag& flag : EventFlags)
        text += (state & flag.Mask) ? flag.Letter : '-';
    return text;
}

uint16_t ArchiveShownEvents(uint16_t state) {
    uint16_t shown = 0;
    // The masks' union is rebuilt on each call; bits outside the table are dropped, so 0x0041
    // becomes 0x0001.
    for (const EventFlag& flag : EventFlags)
        shown |= flag.Mask;
    return state & shown;
}

const std::string& ArchiveEventsLegend() {
    // Built once on the first call; C++ makes the initialisation of a static local thread-safe,
    // and the reference stays valid until the program ends.
    static const std::string legend = [] {
        std::string text = "События:\n";
        for (const EventFlag& flag : EventFlags)
            text += std::string(1, flag.Letter) + " - " + flag.Meaning + "\n";
        return text;
    }();
    return legend;
}

} // namespace velt
