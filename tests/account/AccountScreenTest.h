#pragma once

#include <gtest/gtest.h>

#include <boost/json/fwd.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/harness/Tester.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/ShownIndicators.h"
#include "tests/support/TaskEnvironment.h"

namespace accounttest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The application as the account screens find it: a key window whose root is a navigation
// stack with a plain home screen.
class HomeDelegate : public ui::ApplicationDelegate {
public:
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> home = ui::make<ui::ViewController>();
    std::shared_ptr<ui::NavigationController> navigation = ui::make<ui::NavigationController>(home);

    bool didFinishLaunching(const boost::json::object&) override;
};

// Launched application, fake server and a harness to drive the screens.
class AccountScreenTest : public ::testing::Test {
protected:
    AccountScreenTest();
    // Ends what a test left open - requests, closing animations, count-downs (which keep their
    // screens alive until they run out) - so that the screens go with the test.
    ~AccountScreenTest() override;

    // Pushes the screen onto the home stack and lets it appear.
    void push(const std::shared_ptr<ui::ViewController>& screen);
    // Answers (or fails) the oldest open request of the route and runs what the answer does.
    void answer(const std::string& route, const boost::json::object& json);
    void fail(const std::string& route);
    // The parameters the screen gave a request, in order, without the common envelope.
    static Pairs paramsOf(const net::Request& request);
    // Those of the latest request to the route (none when there was none).
    Pairs lastParams(const std::string& route) const;
    std::size_t sentCount(const std::string& route) const { return server->requestsTo(route).size(); }

    // Taps the button with this title on the alert that shows.
    bool tapAlertButton(const std::string& title);
    // The notices (toasts) on screen now, oldest first.
    std::vector<std::string> toasts() const { return testsupport::shownToasts(); }
    // Whether a loading or busy indicator (with a spinner) shows now.
    bool busy() const { return testsupport::showsBusy(); }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    std::shared_ptr<HomeDelegate> app = std::make_shared<HomeDelegate>();
    harness::Tester tester;
};

}  // namespace accounttest
