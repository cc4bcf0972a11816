/*
 * Shared fixture for the account screen tests. It launches an application whose key window holds a
 * navigation stack over a plain home screen, on top of a fake server. Tests push screens and
 * answer or fail their requests route by route, running the task environment after each step, and
 * then read back the parameters that were sent. The destructor clears whatever was left open, so
 * screens do not outlive their test.
 */
#include "tests/account/AccountScreenTest.h"

#include <algorithm>
#include <boost/json/value.hpp>

#include "KMUIKit/KMAlertView.h"

namespace accounttest {
namespace {

// Longer than any count-down or automatic log-in series of the tests.
constexpr double kLongestCountdown = 120;

}  // namespace

bool HomeDelegate::didFinishLaunching(const boost::json::object&) {
    window = ui::make<ui::Window>();
    // The navigation stack becomes the window's root, so pushed screens and presented alerts
    // appear in the key window.
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    return true;
}

AccountScreenTest::AccountScreenTest() { EXPECT_TRUE(tester.launch(app)); }

AccountScreenTest::~AccountScreenTest() {
    // Fails open requests one by one until the server reports none left, so no answer handler is
    // still waiting once the test ends.
    while (server->fail("")) {
    }
    // A count-down still running keeps its screen alive, so the clock is advanced past the longest
    // one the tests start.
    env.advance(kLongestCountdown);
}

void AccountScreenTest::push(const std::shared_ptr<ui::ViewController>& screen) {
    // The push is animated, so one second is advanced to let the screen finish appearing.
    app->navigation->pushViewController(screen, true);
    env.advance(1);
}

void AccountScreenTest::answer(const std::string& route, const boost::json::object& json) {
    // Stops the test if the route has no open request, instead of waiting forever. runUntilIdle
    // then lets the answer's handlers and UI updates run.
    ASSERT_TRUE(server->answer(route, json)) << "no open request for " << route;
    env.runUntilIdle();
}

void AccountScreenTest::fail(const std::string& route) {
    ASSERT_TRUE(server->fail(route)) << "no open request for " << route;
    env.runUntilIdle();
}

Pairs AccountScreenTest::paramsOf(const net::Request& request) {
    Pairs pairs;
    if (request.method == net::Method::Get) {
        // A GET carries its parameters in the query. Other methods carry them as text parts of the
        // body, and file parts are left out.
        pairs = request.query;
    } else {
        for (const auto& part : request.textParts) pairs.emplace_back(part.name, part.value);
    }
    // The common envelope follows the call's own parameters and starts with the API key.
    const auto envelope = std::find_if(pairs.begin(), pairs.end(), [](const auto& p) { return p.first == "apikey"; });
    pairs.erase(envelope, pairs.end());
    return pairs;
}

Pairs AccountScreenTest::lastParams(const std::string& route) const {
    const auto sent = server->requestsTo(route);
    // Uses the most recent request to the route, and yields an empty list when the route was never
    // called.
    return sent.empty() ? Pairs{} : paramsOf(sent.back().request);
}

bool AccountScreenTest::tapAlertButton(const std::string& title) {
    // The first alert found is used. The result is false when no alert is shown or none of its
    // buttons has the title.
    const auto alert = tester.find<KMAlertView>(harness::ofType<KMAlertView>("alert"));
    if (!alert) return false;
    for (const auto& button : alert->buttonArray) {
        if (button->currentTitle() == title) return tester.tap(button);
    }
    return false;
}

}  // namespace accounttest
