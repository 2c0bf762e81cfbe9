#pragma once

#include "link/link_window.h"

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace velt {

// Runs jobs posted from other threads on the thread this object lives on, one job per
// turn of the event loop and in the order they came, as a queued call would. The jobs
// pass through a mutex of our own rather than inside Qt's event, so that the hand-over is
// visible to ThreadSanitizer, which cannot see Qt's own synchronisation.
class UiJobQueue : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A poster for the board worker; it must not outlive this queue.
    UiPost Poster();

private:
    void Wake();
    void RunNext();

    std::mutex Mutex;
    std::deque<std::function<void()>> Jobs;
};

} // namespace velt
