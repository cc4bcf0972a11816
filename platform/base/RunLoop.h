#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace base {

using Task = std::function<void()>;

// The one UI thread's loop. Work is ordered by due time, and by posting order for equal
// times. Real mode blocks until work is due; virtual mode (tests) runs only when the test
// moves the clock with advance() or asks for runUntilIdle()/runUntil().
class RunLoop {
public:
    using TaskId = std::uint64_t;

    static RunLoop& main();

    // UI thread only.
    TaskId postDelayed(double delaySeconds, Task task);
    bool cancel(TaskId id);   // true when the task was still waiting

    // Any thread.
    void postToMain(Task task);
    void runOnMainAndWait(Task task);   // runs inline when already on the UI thread
    bool isMainThread() const;

    // Real mode: run until quit().
    void run();
    void quit();

    // Virtual mode.
    void advance(double seconds);     // runs everything due up to now + seconds, in time order
    void runUntilIdle();              // runs what is due now, including what that posts for now
    // Pumps work posted from other threads (virtual time stands still) until the predicate holds
    // or the real timeout passes; returns the predicate's last value.
    bool runUntil(const std::function<bool()>& predicate, double realTimeoutSeconds = 5.0);
    // Moves virtual time without running anything, as if the UI thread had been blocked.
    void stall(double seconds);

    // Makes the calling thread the UI thread and drops all waiting work (start of a test or run).
    void reset();
    std::size_t pendingCount() const;

private:
    RunLoop();
    void drainIncoming();
    bool runOneDue(double until);
    double nextDueTime() const;

    struct Key {
        double due;
        TaskId sequence;
        bool operator<(const Key& other) const {
            return due != other.due ? due < other.due : sequence < other.sequence;
        }
    };

    std::thread::id mainThread_;
    std::map<Key, Task> scheduled_;
    std::map<TaskId, double> dueById_;
    TaskId nextId_ = 1;

    mutable std::mutex incomingMutex_;
    std::condition_variable wake_;
    std::deque<Task> incoming_;
    bool quit_ = false;
};

// Shorthands for the common posts.
inline void postToMain(Task task) { RunLoop::main().postToMain(std::move(task)); }
inline RunLoop::TaskId dispatchAfter(double delaySeconds, Task task) {
    return RunLoop::main().postDelayed(delaySeconds, std::move(task));
}
inline bool isMainThread() { return RunLoop::main().isMainThread(); }

}  // namespace base
