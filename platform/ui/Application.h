#pragma once

#include <boost/json/fwd.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Data.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Geometry.h"

namespace ui {

class Window;

// The one application object: its delegate, state, icon badge, windows, the screen's size,
// the URLs it asked the system to open, and its push registration. Tests and the harness
// drive its life-cycle events; each calls the delegate, then posts the matching notification
// (base::kApplication...). Reset with the shared state.
class Application {
public:
    enum class State { Active, Inactive, Background };

    static Application& shared();

    std::shared_ptr<ApplicationDelegate> delegate;
    State applicationState = State::Inactive;
    long applicationIconBadgeNumber = 0;
    Rect mainScreenBounds{0, 0, 320, 568};
    double mainScreenScale = 2;
    int statusBarStyle = 0;

    // Launch: sets the delegate, calls didFinishLaunching while inactive, then becomes active.
    bool launch(std::shared_ptr<ApplicationDelegate> applicationDelegate);   // without launch options
    bool launch(std::shared_ptr<ApplicationDelegate> applicationDelegate, const boost::json::object& launchOptions);

    // Life-cycle events, each from the state it leaves: resign active (active → inactive),
    // enter background (inactive → background), enter foreground (background → inactive),
    // become active (inactive → active), terminate. An event out of order is ignored.
    void resignActive();
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    // The application ends itself: terminate, then exitHandler with the status. The default
    // handler ends the process; tests put their own in its place.
    void exit(int status);
    std::function<void(int status)> exitHandler;
    // Pressing the home button and coming back: resign + background, foreground + active.
    void moveToBackground();
    void returnToForeground();

    // Outgoing URLs (dialling, settings, other applications): recorded; the answers are the
    // test-settable values below.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    std::vector<std::string> openedURLs;
    bool openURLAnswer = true;
    bool canOpenURLAnswer = true;
    // Incoming URL from another application: the delegate's openURL (or handleOpenURL when
    // no source application is given).
    bool receiveURL(const std::string& url, const std::string& sourceApplication = {});

    // Push registration: recorded. The system's answers are delivered with the calls below.
    void registerUserNotificationSettings(unsigned types);
    void registerForRemoteNotifications();
    void registerForRemoteNotificationTypes(unsigned types);
    std::optional<unsigned> registeredNotificationTypes;
    bool registeredForRemoteNotifications = false;
    void deliverDeviceToken(const base::data::Bytes& token);
    void deliverRemoteNotification(const boost::json::object& userInfo);

    // Windows.
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    // The windows that are shown (not hidden), lowest level first.
    std::vector<std::shared_ptr<Window>> windows() const;

    std::string systemVersion() const;
    std::string bundleVersion() const;
    std::string shortVersion() const;

private:
    friend class Window;
    Application() = default;
    void reset();
    void post(const char* name);

    std::weak_ptr<Window> keyWindow_;
    std::vector<std::weak_ptr<Window>> windows_;
};

}  // namespace ui
