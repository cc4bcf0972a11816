#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/base/RunLoop.h"

namespace base {

// The global background queue: one worker thread in real mode. In manual mode (tests) work
// waits until the test calls runPending(), which runs it on the worker and waits for it.
class BackgroundQueue {
public:
    static BackgroundQueue& global();

    void dispatch(Task task);
    void setManual(bool manual);
    void runPending();            // manual mode: run everything queued so far (and what it queues)
    std::size_t pendingCount() const;

    ~BackgroundQueue();

private:
    BackgroundQueue() = default;
    void ensureWorker();
    void workerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Task> queue_;
    std::thread worker_;
    bool manual_ = false;
    bool released_ = false;   // manual mode: the worker may take tasks
    bool busy_ = false;
    bool stopping_ = false;
};

inline void dispatchGlobal(Task task) { BackgroundQueue::global().dispatch(std::move(task)); }

}  // namespace base
