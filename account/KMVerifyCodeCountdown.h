#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace base {
class Timer;
}

// The clock of a verification-code count-down, shared by the screens that ask for codes: when
// it ends on the uptime clock and the 1 s repeating timer that ticks it. What a tick shows,
// and when the count-down is over, each screen decides itself.
class KMVerifyCodeCountdown {
public:
    ~KMVerifyCodeCountdown();

    // Ends `seconds` from now on the uptime clock. Replaces (and stops) a running timer with a
    // new one that runs `tick` every second, and runs `tick` once at once. The timer holds what
    // `tick` captures until stop().
    void start(std::int64_t seconds, std::function<void()> tick);
    // Invalidates and drops the timer.
    void stop();
    bool isRunning() const { return countdownTimer_ != nullptr; }

    // The end time minus the current uptime, truncated toward zero.
    std::int64_t remainingSeconds() const;

    double endCountdown = 0;   // seconds of uptime

private:
    std::shared_ptr<base::Timer> countdownTimer_;
};
