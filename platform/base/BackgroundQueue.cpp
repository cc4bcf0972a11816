/*
 * Runs tasks one at a time on a single worker thread, started by the first dispatch() or
 * runPending(). dispatch() appends under the mutex and wakes the worker. In manual mode the worker
 * holds back until runPending() sets released_. runPending() then sleeps on idle_ until the queue
 * is empty and no task is running.
 */
#include "platform/base/BackgroundQueue.h"

namespace base {

BackgroundQueue& BackgroundQueue::global() {
    static BackgroundQueue queue;
    return queue;
}

BackgroundQueue::~BackgroundQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BackgroundQueue::ensureWorker() {
    if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
}

void BackgroundQueue::dispatch(Task task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
        ensureWorker();
    }
    wake_.notify_all();
}

void BackgroundQueue::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!queue_.empty() && (!manual_ || released_)); });
        if (stopping_) return;
        Task task = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // The task runs without the lock, so it may dispatch more work. That work joins the queue,
        // and a waiting runPending() also waits for it.
        lock.unlock();
        task();
        // The task, with whatever it captured, is destroyed before the lock is taken again.
        task = nullptr;
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

void BackgroundQueue::setManual(bool manual) {
    std::lock_guard lock(mutex_);
    manual_ = manual;
    released_ = false;
    // Entering manual mode drops everything already queued.
    if (manual) queue_.clear();
}

void BackgroundQueue::runPending() {
    std::unique_lock lock(mutex_);
    if (queue_.empty() && !busy_) return;
    ensureWorker();
    released_ = true;
    wake_.notify_all();
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    released_ = false;
}

std::size_t BackgroundQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace base
