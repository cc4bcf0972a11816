#pragma once

#include <mutex>

namespace net {

// Posted on the default notification centre when reachability changes while it is being
// monitored; userInfo {"reachable": bool}.
inline constexpr const char* kReachabilityChangedNotification = "net.ReachabilityChangedNotification";

// Whether the network can be reached, as the device reports it. The stand-in device is
// reachable until a test says otherwise; changes arrive through the run loop.
class Reachability {
public:
    static Reachability& shared();

    void startMonitoring();
    bool isReachable() const;

    // Test control: the device's network comes or goes.
    void setReachable(bool reachable);

private:
    Reachability() = default;

    mutable std::mutex mutex_;
    bool monitoring_ = false;
    bool reachable_ = true;
};

}  // namespace net
