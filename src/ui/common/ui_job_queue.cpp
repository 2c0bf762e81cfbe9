#include "ui/common/ui_job_queue.h"

#include <utility>

namespace velt {

UiPost UiJobQueue::Poster() {
    return [this](std::function<void()> job) {
        {
            std::lock_guard lock(Mutex);
            Jobs.push_back(std::move(job));
        }
        // Only the wake-up goes through Qt's queue: it carries no data of ours.
        QMetaObject::invokeMethod(this, &UiJobQueue::RunNext, Qt::QueuedConnection);
    };
}

void UiJobQueue::RunNext() {
    std::function<void()> job;
    {
        std::lock_guard lock(Mutex);
        if (Jobs.empty()) {
            return;
        }
        job = std::move(Jobs.front());
        Jobs.pop_front();
    }
    job();
}

} // namespace velt
