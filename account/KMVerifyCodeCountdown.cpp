#include "account/KMVerifyCodeCountdown.h"

#include <utility>

#include "platform/base/Clock.h"
#include "platform/base/Timer.h"

KMVerifyCodeCountdown::~KMVerifyCodeCountdown() { stop(); }

void KMVerifyCodeCountdown::start(std::int64_t seconds, std::function<void()> tick) {
    endCountdown = static_cast<double>(seconds) + base::Clock::shared().uptime();
    stop();
    // The timer is in place before the first tick, so a tick that ends the count-down at once
    // also stops it.
    countdownTimer_ = base::Timer::scheduled(1, true, [tick](base::Timer&) { tick(); });
    tick();
}

void KMVerifyCodeCountdown::stop() {
    if (!countdownTimer_) return;
    countdownTimer_->invalidate();
    countdownTimer_.reset();
}

std::int64_t KMVerifyCodeCountdown::remainingSeconds() const {
    return static_cast<std::int64_t>(endCountdown - base::Clock::shared().uptime());
}
