#pragma once

#include <mutex>
#include <string>

namespace base {

// Wall time, uptime and the time zone of the process. Real mode reads the system clocks;
// virtual mode (tests) keeps a schedule time that only RunLoop::advance moves, and lets a
// test set the wall time, the uptime and the zone independently.
class Clock {
public:
    static Clock& shared();

    double now() const;      // wall time: seconds since 1970
    double uptime() const;   // seconds since boot; never goes back
    std::string timeZone() const;   // an Olson id such as "Asia/Shanghai"

    void setWallTime(double secondsSince1970);
    void setUptime(double seconds);
    void setTimeZone(std::string olsonId);

    // The time the run loop schedules against (monotonic; virtual in tests).
    double scheduleTime() const;
    bool isVirtual() const;
    void useVirtualTime(bool isVirtual);
    void advanceVirtual(double seconds);

private:
    Clock();
    double realMonotonic() const;

    mutable std::mutex mutex_;
    bool virtual_ = false;
    double virtualTime_ = 0;
    double wallOffset_ = 0;     // wall time = offset + schedule time
    double uptimeOffset_ = 0;   // uptime = offset + schedule time
    bool wallSet_ = false;
    bool uptimeSet_ = false;
    std::string timeZone_;
};

}  // namespace base
