/*
 * Keeps the shared reachability flag behind a mutex and, once monitoring has started, posts a
 * change notification through the UI run loop whenever setReachable flips the flag; a shared-state
 * reset returns it to unmonitored and reachable.
 */
#include "platform/net/Reachability.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedState.h"

namespace net {

Reachability& Reachability::shared() {
    static Reachability& instance = []() -> Reachability& {
        static Reachability reachability;
        base::SharedState::registerReset([] {
            std::lock_guard lock(reachability.mutex_);
            reachability.monitoring_ = false;
            reachability.reachable_ = true;
        });
        return reachability;
    }();
    return instance;
}

void Reachability::startMonitoring() {
    std::lock_guard lock(mutex_);
    monitoring_ = true;
}

bool Reachability::isReachable() const {
    std::lock_guard lock(mutex_);
    return reachable_;
}

void Reachability::setReachable(bool reachable) {
    {
        std::lock_guard lock(mutex_);
        // A repeated value changes nothing and posts nothing; before monitoring starts the flag
        // still changes, silently.
        if (reachable_ == reachable) return;
        reachable_ = reachable;
        if (!monitoring_) return;
    }
    base::postToMain([reachable] {
        base::NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, nullptr,
                                                       boost::json::object{{"reachable", reachable}});
    });
}

}  // namespace net
