#pragma once

#include <filesystem>

namespace testsupport {

// The ground every test stands on: a virtual clock (wall time 2026-06-01 08:00 Asia/Shanghai,
// uptime 1000 s), the calling thread as the UI thread, a manual background queue, a fresh
// temporary application home, and every shared instance in its first state. The destructor
// drops pending work and removes the home.
class TaskEnvironment {
public:
    TaskEnvironment();
    ~TaskEnvironment();
    TaskEnvironment(const TaskEnvironment&) = delete;
    TaskEnvironment& operator=(const TaskEnvironment&) = delete;

    void advance(double seconds);
    void runUntilIdle();
    void runBackground();   // runs the work queued on the global background queue

    // As if the process ended and started again on the same home: defaults written to disk,
    // shared instances and the in-memory stores dropped and read again.
    void restart();

    std::filesystem::path home() const { return home_; }

    static constexpr double kStartWallTime = 1780272000.0;   // 2026-06-01 00:00:00 UTC
    static constexpr double kStartUptime = 1000.0;

private:
    std::filesystem::path home_;
};

}  // namespace testsupport
