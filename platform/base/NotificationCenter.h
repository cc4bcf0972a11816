#pragma once

#include <atomic>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace base {

// A posted notification: its name, the object that sent it (may be empty) and extra values.
struct Notification {
    std::string name;
    std::shared_ptr<void> object;
    boost::json::object userInfo;
};

// Names of the application life-cycle notifications posted by the toolkit.
inline constexpr const char* kApplicationWillResignActive = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackground = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForeground = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillTerminate = "UIApplicationWillTerminateNotification";

// Synchronous notifications by name. Observers are told in registration order, from a
// snapshot taken when the post starts, so an observer may remove itself (or others) while
// being told; a removed observer is not told again, even later in the same post.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `observer` identifies the registration for removal; `sender` == nullptr means any sender.
    void addObserver(const void* observer, std::string name, Handler handler, const void* sender = nullptr);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);

    void post(const std::string& name, std::shared_ptr<void> object = nullptr, boost::json::object userInfo = {});
    void post(const Notification& notification);

    void reset();

private:
    struct Registration {
        const void* observer;
        std::string name;
        const void* sender;
        Handler handler;
        std::shared_ptr<std::atomic<bool>> alive;
    };
    mutable std::mutex mutex_;
    std::vector<Registration> registrations_;
};

}  // namespace base
