/*
 * Keeps the board's latest answers to the start-up keys and can ask for them again. Note files
 * each "XX=" answer for a start-up key into Last and, during a Read, strikes the key from Awaited.
 * Read queues one "@XX?" per key and starts a 3 s timer. Finish runs with true once every key has
 * answered, and with false on timeout, on Clear or without a board. A set Done marks a read in
 * progress.
 */
#include "ui/tabs/board_answers.h"

#include "link/board_protocol.h"
#include "storage/int_of_text.h"
#include "ui/tabs/board_text.h"
#include "ui/tabs/tab_host.h"

#include <QTimer>
#include <algorithm>

namespace velt {

namespace {

// Ten exchanges take well under a second on a board that answers.
constexpr int ReadBackTimeoutMs = 3000;

} // namespace

TBoardAnswers::TBoardAnswers(TabHost& host, QObject* parent)
    : QObject(parent), Host(host), Timeout(new QTimer(this)) {
    Timeout->setSingleShot(true);
    Timeout->setInterval(ReadBackTimeoutMs);
    connect(Timeout, &QTimer::timeout, this, [this] { Finish(false); });
}

void TBoardAnswers::Note(const BoardAnswer& answer) {
    // Only three-character keys ending in '=' count, such as "SN="; the two letters are kept.
    if (!answer.Valid() || answer.Key.size() != 3 || answer.Key[2] != '=') {
        return;
    }
    const std::string key = answer.Key.substr(0, 2);
    const std::string& value = answer.Value;
    if (std::find(StartUpKeys.begin(), StartUpKeys.end(), key) == StartUpKeys.end()) {
        return;
    }
    Last[key] = value;
    if (key == "TM") {
        ClockOffset = answer.ClockOffset;
    } else if (key == "SN" && !TrimControls(FromBoard(value)).isEmpty()) {
        emit SerialAnswered(TrimControls(FromBoard(value)));
    }
    // erase returns 0 for a key already answered, so a repeated answer cannot finish twice.
    // Answers outside a read only update Last.
    if (Done && Awaited.erase(key) && Awaited.empty()) {
        Finish(true);
    }
}

void TBoardAnswers::Clear() {
    Last.clear();
    ClockOffset.reset();
    // A running read ends at once with Last already emptied, so its configuration carries no
    // answers.
    if (Done) {
        Finish(false);
    }
    emit Cleared();
}

bool TBoardAnswers::Read(std::function<void(const BoardConfig&)> done) {
    if (Done) {
        return false;
    }
    Done = std::move(done);
    // Without a board the read ends with the values last seen, marked not read back. true is still
    // returned, since `done` was called.
    if (!Host.BoardReady()) {
        Finish(false);
        return true;
    }
    Awaited.clear();
    for (const char* key : StartUpKeys) {
        Awaited.insert(key);
        Host.QueueCommand(std::string("@") + key + "?", AskerBoardAnswers);
    }
    Timeout->start();
    return true;
}

void TBoardAnswers::Finish(bool readBack) {
    Timeout->stop();
    Awaited.clear();
    std::vector<std::pair<std::string, std::string>> answers;
    for (const char* key : StartUpKeys) {
        if (const auto found = Last.find(key); found != Last.end()) {
            answers.emplace_back(key, found->second);
        }
    }
    // Done is emptied before the call, so the callback may start a new Read.
    auto done = std::move(Done);
    Done = nullptr;
    done(BoardConfigFromAnswers(answers, ClockOffset, readBack));
}

} // namespace velt
