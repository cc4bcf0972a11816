/*
 * Gives out wall time, uptime and the time zone, with every read and write under one mutex.
 * Schedule time is the steady clock in real mode, and virtualTime_ in virtual mode, which only
 * advanceVirtual moves. setWallTime and setUptime store an offset from the current schedule time,
 * so the set value then advances with it.
 */
#include "platform/base/Clock.h"

#include <chrono>
#include <cstdlib>

namespace base {

namespace {
std::string systemTimeZone() {
    // A leading ':' in TZ is dropped. An unset or empty TZ gives Asia/Shanghai.
    if (const char* zone = std::getenv("TZ"); zone && *zone) return zone[0] == ':' ? zone + 1 : zone;
    return "Asia/Shanghai";
}
}  // namespace

Clock& Clock::shared() {
    static Clock clock;
    return clock;
}

Clock::Clock() : timeZone_(systemTimeZone()) {}

double Clock::realMonotonic() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Clock::scheduleTime() const {
    std::lock_guard lock(mutex_);
    return virtual_ ? virtualTime_ : realMonotonic();
}

double Clock::now() const {
    std::lock_guard lock(mutex_);
    if (virtual_) return wallOffset_ + virtualTime_;
    using namespace std::chrono;
    const double wall = duration<double>(system_clock::now().time_since_epoch()).count();
    // After setWallTime the system wall clock is no longer read. Setting 1000 at monotonic 50
    // stores 950, so at monotonic 60 now() gives 1010.
    return wallSet_ ? wallOffset_ + realMonotonic() : wall;
}

double Clock::uptime() const {
    std::lock_guard lock(mutex_);
    const double base = virtual_ ? virtualTime_ : realMonotonic();
    // In virtual mode the offset always applies; it is 0 until setUptime.
    return uptimeSet_ || virtual_ ? uptimeOffset_ + base : base;
}

std::string Clock::timeZone() const {
    std::lock_guard lock(mutex_);
    return timeZone_;
}

void Clock::setWallTime(double secondsSince1970) {
    std::lock_guard lock(mutex_);
    wallOffset_ = secondsSince1970 - (virtual_ ? virtualTime_ : realMonotonic());
    wallSet_ = true;
}

void Clock::setUptime(double seconds) {
    std::lock_guard lock(mutex_);
    uptimeOffset_ = seconds - (virtual_ ? virtualTime_ : realMonotonic());
    uptimeSet_ = true;
}

void Clock::setTimeZone(std::string olsonId) {
    std::lock_guard lock(mutex_);
    timeZone_ = std::move(olsonId);
}

bool Clock::isVirtual() const {
    std::lock_guard lock(mutex_);
    return virtual_;
}

void Clock::useVirtualTime(bool isVirtual) {
    std::lock_guard lock(mutex_);
    virtual_ = isVirtual;
    // Switching mode drops all offsets, so useVirtualTime must come before setWallTime or
    // setUptime.
    virtualTime_ = 0;
    wallOffset_ = 0;
    uptimeOffset_ = 0;
    wallSet_ = false;
    uptimeSet_ = false;
}

void Clock::advanceVirtual(double seconds) {
    std::lock_guard lock(mutex_);
    // Zero or negative steps are ignored, so virtual time never runs backwards.
    if (seconds > 0) virtualTime_ += seconds;
}

}  // namespace base
