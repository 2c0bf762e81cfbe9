#include "ui/common/ui_job_queue.h"

#include <utility>

namespace velt {

UiPost UiJobQueue::Poster() {
    return [this](std::function<void()> job) {
        bool wasEmpty = false;
        {
            std::lock_guard lock(Mutex);
            wasEmpty = Jobs.empty();
            Jobs.push_back(std::move(job));
        }
        // Only the wake-up goes through Qt's queue: it carries no data of ours. A queue that
        // holds jobs has its wake-up on the way already, so the poster is spared another.
        if (wasEmpty) {
            Wake();
        }
    };
}

void UiJobQueue::Wake() {
    QMetaObject::invokeMethod(this, &UiJobQueue::RunNext, Qt::QueuedConnection);
}

void UiJobQueue::RunNext() {
    std::function<void()> job;
    bool more = false;
    {
        std::lock_guard lock(Mutex);
        if (Jobs.empty()) {
            return;
        }
        job = std::move(Jobs.front());
        Jobs.pop_front();
        more = !Jobs.empty();
    }
    // Before the job: one that opens a dialog must not hold up those behind it.
    if (more) {
        Wake();
    }
    job();
}

} // namespace velt
