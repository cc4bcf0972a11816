/*
 * Sets up and tears down process-wide state for a test. The constructor puts the shared clock on
 * virtual time at the fixed start values, resets the run loop, notification center and shared
 * state, and sets the background queue to manual. It then points the application home at a fresh
 * temporary path and reloads defaults and settings from it. Time and queued work advance only
 * through advance, runUntilIdle and runBackground. restart mimics a relaunch on the same home.
 */
#include "tests/support/TaskEnvironment.h"

#include <atomic>
#include <unistd.h>

#include "platform/base/AppHome.h"
#include "platform/base/BackgroundQueue.h"
#include "platform/base/Clock.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/SharedState.h"
#include "platform/base/UserDefaults.h"

namespace testsupport {

namespace {
std::filesystem::path freshHome() {
    // Combining the process id with this counter keeps concurrent processes, and successive
    // environments in one process, on different paths.
    static std::atomic<int> counter{0};
    auto path = std::filesystem::temp_directory_path() /
                ("kamuro-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Removes anything left at the path by an earlier process with the same id. The directory
    // itself is not created here.
    std::filesystem::remove_all(path);
    return path;
}

void startClock() {
    auto& clock = base::Clock::shared();
    clock.useVirtualTime(true);
    clock.setWallTime(TaskEnvironment::kStartWallTime);
    clock.setUptime(TaskEnvironment::kStartUptime);
    clock.setTimeZone("Asia/Shanghai");
}

void resetProcessState() {
    base::RunLoop::main().reset();
    base::BackgroundQueue::global().setManual(true);
    base::NotificationCenter::defaultCenter().reset();
    base::SharedState::resetAll();
}
}  // namespace

TaskEnvironment::TaskEnvironment() : home_(freshHome()) {
    startClock();
    resetProcessState();
    // The home is set before the reloads, so defaults and settings are read from the empty new
    // home.
    base::AppHome::set(home_);
    base::UserDefaults::standard().reload();
    base::Settings::shared().reload();
}

TaskEnvironment::~TaskEnvironment() {
    resetProcessState();
    base::UserDefaults::standard().reload();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(home_, ignored);
}

void TaskEnvironment::advance(double seconds) { base::RunLoop::main().advance(seconds); }

void TaskEnvironment::runUntilIdle() { base::RunLoop::main().runUntilIdle(); }

void TaskEnvironment::runBackground() { base::BackgroundQueue::global().runPending(); }

void TaskEnvironment::restart() {
    // Writes defaults to disk before the reset and reload drop them from memory, so the reload
    // reads back what was written.
    base::UserDefaults::standard().synchronize();
    resetProcessState();
    base::UserDefaults::standard().reload();
    base::Settings::shared().reload();
}

}  // namespace testsupport
