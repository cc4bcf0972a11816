#pragma once

#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/KMHomeViewController.h"
#include "platform/device/Location.h"
#include "platform/harness/Tester.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/ViewController.h"
#include "tests/support/TaskEnvironment.h"

namespace apptest {

// A JSON object written as text: a push's payload, launch options.
boost::json::object jsonObject(const char* text);

// The ground of the start-up tests: a fresh process with a fake server, a tester, and helpers
// to launch the real delegate, read the window's root and count what was posted.
class StartupTest : public ::testing::Test {
protected:
    StartupTest();
    ~StartupTest() override;

    // As if the process started again on the same home, with a fresh fake server.
    void restart();
    // Launches the application's delegate with the icon badge and launch options given.
    std::shared_ptr<AppDelegate> launch(long iconBadge = 0, const boost::json::object& launchOptions = {});
    // The key window's root screen, and the first screen of its navigation stack when it has one.
    std::shared_ptr<ui::ViewController> root() const;
    std::shared_ptr<ui::ViewController> firstScreen() const;
    template <class Screen>
    std::shared_ptr<Screen> rootAs() const { return std::dynamic_pointer_cast<Screen>(root()); }
    // Whether the home shell is the window's root.
    bool atHome() const;

    // The road to the home for a user who passed the guide, with a stored position: launch,
    // the configuration answered (with `appInfo`), nothing cached. Answers the home.
    std::shared_ptr<KMHomeViewController> reachHome(long iconBadge = 0, const boost::json::object& launchOptions = {},
                                                    const boost::json::object& appInfo = {});
    // The badge text of a home tab; empty while hidden.
    static std::string badge(const KMHomeViewController& home, std::size_t tab);

    // The user passed the guide and a last position is stored.
    static void passedGuideWithPosition();
    // A GPS fix the location cache accepts (authorised, updating).
    void giveFix(double latitude = 39.915, double longitude = 116.404);

    // Counts posts of a notification name from now on.
    void count(const std::string& name);
    int posted(const std::string& name) const;
    std::shared_ptr<void> lastObject(const std::string& name) const;

    // The query pair of the request, when present.
    static std::optional<std::string> queryValue(const net::Request& request, const std::string& key);
    std::string tree() const { return tester.tree(); }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    harness::Tester tester;

private:
    struct Posts {
        std::string name;
        int count = 0;
        std::shared_ptr<void> last;
    };
    std::vector<std::shared_ptr<Posts>> posts_;
};

}  // namespace apptest
