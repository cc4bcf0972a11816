/*
 * Supports the start-up tests: it launches the real application delegate against a fake transport,
 * answers the splash's configuration request to reach the home screen, reads the key window's root
 * and navigation stack, feeds location readings and counts notification posts. The fixture's
 * `env`, `server` and `tester` are shared by every helper, and `restart` replaces `server` after
 * the environment restarts. `count` must be called for a name before `posted` or `lastObject` can
 * report on it. The destructor removes the fixture as an observer of every name, so no counting
 * callback runs after the test.
 */
#include "tests/app/StartupFixture.h"

#include <boost/json/parse.hpp>

#include "KMKit/LocationCacheManager.h"
#include "app/KMHomeViewController.h"
#include "app/KMTabBarItemView.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/UserDefaults.h"
#include "platform/device/LocationManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace apptest {

// `boost::json::parse` throws on malformed text, and `as_object` throws when the top-level value
// is not an object.
boost::json::object jsonObject(const char* text) { return boost::json::parse(text).as_object(); }

StartupTest::StartupTest() = default;

// Drops every observer registered under `this` by `count`, so the center keeps no callback for a
// destroyed fixture.
StartupTest::~StartupTest() { base::NotificationCenter::defaultCenter().removeObserver(this); }

void StartupTest::restart() {
    env.restart();
    // The environment restarts before a fresh transport is installed, so requests from the new
    // process go to the new `server` and the old server's recorded requests are no longer seen.
    server = net::FakeTransport::install();
}

std::shared_ptr<AppDelegate> StartupTest::launch(long iconBadge, const boost::json::object& launchOptions) {
    // Set before the delegate exists, so the launch already sees this badge number.
    ui::Application::shared().applicationIconBadgeNumber = iconBadge;
    auto delegate = AppDelegate::create();
    tester.launch(delegate, launchOptions);
    return delegate;
}

std::shared_ptr<KMHomeViewController> StartupTest::reachHome(long iconBadge, const boost::json::object& launchOptions,
                                                           const boost::json::object& appInfo) {
    // The preferences are written before launch because the delegate reads them while it starts.
    passedGuideWithPosition();
    launch(iconBadge, launchOptions);
    // `EXPECT_TRUE` records a failure but goes on, so a missing configuration request still lets
    // the test look for the home, which may then be null.
    EXPECT_TRUE(server->answer("app/init", {{"code", 0}, {"appinfo", appInfo}})) << "the splash asks for the configuration";
    // Runs the answered configuration through until nothing is pending, which is when the home
    // should be in place.
    env.runUntilIdle();
    auto home = KMHomeViewController::getHomeViewController();
    EXPECT_TRUE(home) << tree();
    return home;
}

std::string StartupTest::badge(const KMHomeViewController& home, std::size_t tab) {
    // An out-of-range tab answers an empty string instead of indexing past the array.
    if (tab >= home.myTabBarItemArray.size()) return {};
    const auto& label = home.myTabBarItemArray[tab]->badgeLabel;
    // A missing label and a hidden label both read as empty, so a test cannot tell them apart.
    return label && !label->hidden ? label->text() : std::string();
}

std::shared_ptr<ui::ViewController> StartupTest::root() const {
    const auto window = ui::Window::keyWindow();
    return window ? window->rootViewController() : nullptr;
}

std::shared_ptr<ui::ViewController> StartupTest::firstScreen() const {
    const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root());
    // A root that is not a navigation controller, or an empty stack, answers null.
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return navigation->viewControllers().front();
}

// Checks the first screen of the root's navigation stack, so a home that is pushed elsewhere or
// that is itself the root does not count.
bool StartupTest::atHome() const { return std::dynamic_pointer_cast<KMHomeViewController>(firstScreen()) != nullptr; }

void StartupTest::passedGuideWithPosition() {
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool("sp_guide_need_skip_b2", true);
    defaults.setDouble("last_loation_lat", 39.9);
    defaults.setDouble("last_loation_lon", 116.4);
}

void StartupTest::giveFix(double latitude, double longitude) {
    // The cache only takes readings while it is authorised and updating, so both are set up and
    // run to idle before the reading is delivered.
    device::LocationManager::setAuthorizationStatus(device::AuthorizationStatus::AuthorizedWhenInUse);
    LocationCacheManager::shareInstance()->startUpdate();
    env.runUntilIdle();
    device::Location fix;
    fix.coordinate = {latitude, longitude};
    fix.horizontalAccuracy = 30;
    device::LocationManager::deliverLocations({fix});
    env.runUntilIdle();
}

void StartupTest::count(const std::string& name) {
    // Counting a name again starts it from zero: the old entry and its observer are both dropped,
    // so one post is never counted twice.
    std::erase_if(posts_, [&name](const auto& entry) { return entry->name == name; });
    base::NotificationCenter::defaultCenter().removeObserver(this, name);
    auto entry = std::make_shared<Posts>();
    entry->name = name;
    posts_.push_back(entry);
    // The callback holds the entry by shared pointer, so it stays valid even after `posts_`
    // forgets it.
    base::NotificationCenter::defaultCenter().addObserver(this, name, [entry](const base::Notification& note) {
        ++entry->count;
        entry->last = note.object;
    });
}

int StartupTest::posted(const std::string& name) const {
    for (const auto& entry : posts_) {
        if (entry->name == name) return entry->count;
    }
    // Asking about a name that was never counted fails the test and answers 0.
    ADD_FAILURE() << name << " is not counted";
    return 0;
}

std::shared_ptr<void> StartupTest::lastObject(const std::string& name) const {
    for (const auto& entry : posts_) {
        if (entry->name == name) return entry->last;
    }
    // Unlike `posted`, an uncounted name quietly answers null, and so does a counted name that has
    // not been posted yet.
    return nullptr;
}

std::optional<std::string> StartupTest::queryValue(const net::Request& request, const std::string& key) {
    for (const auto& [name, value] : request.query) {
        // With duplicate keys the first pair wins; a missing key answers `nullopt`, which is
        // distinct from an empty value.
        if (name == key) return value;
    }
    return std::nullopt;
}

}  // namespace apptest
