#pragma once

#include <boost/json/fwd.hpp>
#include <string>

#include "platform/base/Data.h"

namespace ui {

// What the application object tells the application: launch, push registration and pushes,
// URLs handed over by other applications, and the life-cycle events.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunching(const boost::json::object& launchOptions);
    virtual void didRegisterForRemoteNotifications(const base::data::Bytes& deviceToken);
    virtual void didReceiveRemoteNotification(const boost::json::object& userInfo);
    // Another application opened a URL of ours; answers whether it was handled.
    virtual bool handleOpenURL(const std::string& url);
    virtual bool openURL(const std::string& url, const std::string& sourceApplication);

    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}
};

}  // namespace ui
