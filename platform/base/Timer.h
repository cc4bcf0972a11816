#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/RunLoop.h"

namespace base {

// A one-shot or repeating timer on the UI run loop. The loop keeps a scheduled timer (and
// what its block captures) alive until it fires for the last time or is invalidated.
// A repeating timer that fell behind fires once, then returns to its schedule.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    void fire();   // runs the block now; a one-shot timer is then invalid

private:
    Timer(double interval, bool repeats, Block block);
    void schedule(double fireTime);
    void onDue();

    double interval_;
    bool repeats_;
    Block block_;
    bool valid_ = true;
    double nextFire_ = 0;
    RunLoop::TaskId pending_ = 0;   // the scheduled task holds the timer alive
};

// Calls performed after a delay, keyed by an owner and a name, so that an owner can cancel
// one of them or all of its calls (for example when it goes away).
class DelayedCalls {
public:
    static void perform(const void* owner, const std::string& name, double delaySeconds, Task task);
    static void cancel(const void* owner, const std::string& name);
    static void cancelAll(const void* owner);
    static void reset();
};

}  // namespace base
