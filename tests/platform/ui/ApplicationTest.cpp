/*
 * Tests the shared Application's life cycle, its URL and push routing, and its per-test defaults.
 * RecordingDelegate writes each delegate call into the fixture's log, and observe() adds
 * notification postings to the same log, so one vector shows the order of delegate calls and
 * notifications. Transitions move applicationState between Inactive, Active and Background, and a
 * transition that does not fit the current state is ignored. Outgoing URLs and notification
 * registration are kept on the application for inspection, and the pair of tests near the end
 * checks that each test sees a fresh application.
 */
#include <gtest/gtest.h>

#include "platform/base/Bundle.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::Application;

// Writes every delegate call into a log.
class RecordingDelegate : public ui::ApplicationDelegate {
public:
    // A reference, so the delegate and the fixture share one log; the fixture's vector must
    // outlive the delegate.
    std::vector<std::string>& log;
    explicit RecordingDelegate(std::vector<std::string>& sharedLog) : log(sharedLog) {}

    bool didFinishLaunching(const boost::json::object& options) override {
        log.push_back(options.contains("push") ? "launch with push" : "launch");
        return true;
    }
    void didRegisterForRemoteNotifications(const base::data::Bytes& token) override {
        log.push_back("token " + base::data::hex(token));
    }
    void didReceiveRemoteNotification(const boost::json::object&) override { log.push_back("push"); }
    bool handleOpenURL(const std::string& url) override {
        log.push_back("handle " + url);
        return true;
    }
    bool openURL(const std::string& url, const std::string& source) override {
        log.push_back("open " + url + " from " + source);
        // Returning false makes receiveURL report false when it is called with a source.
        return false;
    }
    void willResignActive() override { log.push_back("will resign active"); }
    void didEnterBackground() override { log.push_back("did enter background"); }
    void willEnterForeground() override { log.push_back("will enter foreground"); }
    void didBecomeActive() override { log.push_back("did become active"); }
    void willTerminate() override { log.push_back("will terminate"); }
};

class ApplicationTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    std::vector<std::string> log;
    Application& app = Application::shared();

    void observe(const char* name) {
        // The fixture itself is the observer; each posted notification adds its name to the log.
        base::NotificationCenter::defaultCenter().addObserver(this, name, [this](const base::Notification& n) {
            log.push_back("posted " + n.name);
        });
    }
};

TEST_F(ApplicationTest, LifeCycleEventsCallTheDelegateThenPostTheirNotification) {
    for (const char* name : {base::kApplicationWillResignActive, base::kApplicationDidEnterBackground,
                             base::kApplicationWillEnterForeground, base::kApplicationDidBecomeActive,
                             base::kApplicationWillTerminate}) {
        observe(name);
    }
    EXPECT_EQ(app.applicationState, Application::State::Inactive);
    // Launching calls didFinishLaunching and then becomes active, and both the delegate and the
    // observer record this.
    app.launch(std::make_shared<RecordingDelegate>(log));
    EXPECT_EQ(app.applicationState, Application::State::Active);
    app.moveToBackground();
    EXPECT_EQ(app.applicationState, Application::State::Background);
    // Returning to the foreground passes through will-enter-foreground and then did-become-active,
    // each posting its notification after the delegate call.
    app.returnToForeground();
    app.terminate();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "launch", "did become active", "posted UIApplicationDidBecomeActiveNotification",
                       "will resign active", "posted UIApplicationWillResignActiveNotification",
                       "did enter background", "posted UIApplicationDidEnterBackgroundNotification",
                       "will enter foreground", "posted UIApplicationWillEnterForegroundNotification",
                       "did become active", "posted UIApplicationDidBecomeActiveNotification",
                       "will terminate", "posted UIApplicationWillTerminateNotification"}));
}

TEST_F(ApplicationTest, ExitingTerminatesThenHandsTheStatusToTheExitHandler) {
    observe(base::kApplicationWillTerminate);
    app.launch(std::make_shared<RecordingDelegate>(log));
    log.clear();
    // log.clear() above drops the launch entries, so only the exit sequence is compared.
    app.exitHandler = [this](int status) { log.push_back("exit " + std::to_string(status)); };
    // exit runs the full termination, delegate call first and then the notification, before
    // handing status 0 to exitHandler.
    app.exit(0);
    EXPECT_EQ(log, (std::vector<std::string>{"will terminate", "posted UIApplicationWillTerminateNotification", "exit 0"}));
}

TEST_F(ApplicationTest, EventsOutOfOrderAreIgnored) {
    app.launch(std::make_shared<RecordingDelegate>(log));
    log.clear();
    app.enterForeground();   // not in the background
    app.becomeActive();      // already active
    // From Active, entering the background is only accepted after resigning, so none of these
    // three calls changes the state or logs anything.
    app.enterBackground();   // must resign first
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(app.applicationState, Application::State::Active);
}

TEST_F(ApplicationTest, LaunchOptionsPushesTokensAndUrlsReachTheDelegate) {
    boost::json::object options;
    options["push"] = boost::json::object{{"aps", boost::json::object{}}};
    app.launch(std::make_shared<RecordingDelegate>(log), options);
    // The token is logged as lowercase hex: bytes 0xAB and 0x01 give ab01.
    app.deliverDeviceToken({0xAB, 0x01});
    app.deliverRemoteNotification({});
    // Without a source the URL goes to handleOpenURL; with one it goes to openURL, whose false is
    // returned here.
    EXPECT_TRUE(app.receiveURL("wx123://pay"));
    EXPECT_FALSE(app.receiveURL("kamuroipo://safepay", "com.pay"));
    EXPECT_EQ(log, (std::vector<std::string>{"launch with push", "did become active", "token ab01", "push",
                                             "handle wx123://pay", "open kamuroipo://safepay from com.pay"}));
}

TEST_F(ApplicationTest, OutgoingUrlsAndPushRegistrationAreRecorded) {
    EXPECT_TRUE(app.openURL("tel://4000000000"));
    app.openURLAnswer = false;
    app.canOpenURLAnswer = false;
    // openURL records every URL even when it answers false, while canOpenURL records nothing, so
    // only two entries are expected.
    EXPECT_FALSE(app.openURL("weixin://"));
    EXPECT_FALSE(app.canOpenURL("weixin://"));
    EXPECT_EQ(app.openedURLs, (std::vector<std::string>{"tel://4000000000", "weixin://"}));

    app.registerUserNotificationSettings(7);
    app.registerForRemoteNotifications();
    EXPECT_EQ(app.registeredNotificationTypes, 7u);
    EXPECT_TRUE(app.registeredForRemoteNotifications);
}

TEST_F(ApplicationTest, EachTestStartsWithAFreshApplication) {
    // Changes made here must not leak into the next test (see the next test).
    app.applicationIconBadgeNumber = 5;
    app.mainScreenBounds = {0, 0, 375, 667};
    auto window = ui::make<ui::Window>();
    window->makeKeyAndVisible();
    // makeKeyAndVisible sizes the window to mainScreenBounds.
    EXPECT_EQ(window->frame(), (ui::Rect{0, 0, 375, 667}));
    base::Bundle::main().systemVersion = "8.1";
    EXPECT_EQ(app.systemVersion(), "8.1");
}

TEST_F(ApplicationTest, AFreshApplicationHasTheDefaults) {
    EXPECT_EQ(app.applicationIconBadgeNumber, 0);
    // These are the values the previous test changed; the test expects them back at their
    // defaults.
    EXPECT_EQ(app.mainScreenBounds, (ui::Rect{0, 0, 320, 568}));
    EXPECT_EQ(app.keyWindow(), nullptr);
    EXPECT_TRUE(app.openedURLs.empty());
    EXPECT_EQ(app.delegate, nullptr);
}

TEST_F(ApplicationTest, OverlayWindowsStackByLevel) {
    auto main = ui::make<ui::Window>();
    auto overlay = ui::make<ui::Window>();
    overlay->windowLevel = ui::Window::kLevelAlert;
    overlay->makeKeyAndVisible();
    main->makeKeyAndVisible();
    // windows() orders by windowLevel, not by when a window was made visible, so main comes before
    // the alert-level overlay; the window made key last is the key window.
    EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<ui::Window>>{main, overlay}));
    EXPECT_EQ(app.keyWindow(), main);
    overlay->hidden = true;
    // A hidden window drops out of the list.
    EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<ui::Window>>{main}));
}

}  // namespace
