/*
 * Helpers that bring the app to its home map and settle it, build pre-order estimate answers,
 * answer the map service's reverse geocodes, and read the navigation stack. homeMapAtRest depends
 * on openHomeMap having let the first query go out, since it then answers the pending pre-order
 * and the newest pending address request and advances one second. The map and pin come from
 * BaseMapViewController's shared map view, so every screen reads the same instance.
 */
#include "tests/ordering/MapScreenFixture.h"

#include "KMUIKit/AJDateHelper.h"
#include "ordering/BaseMapViewController.h"
#include "platform/base/Clock.h"
#include "platform/sdk/MapSearch.h"

namespace maptest {

std::shared_ptr<KMMapViewController> MapScreenTest::openHomeMap(bool withFix) {
    // The fix is given before the home is reached, so the map starts with a location; without it
    // the home opens with no fix.
    if (withFix) giveFix();
    auto home = reachHome();
    // Null when the home can't be reached, so callers must check before using the screen.
    if (!home) return nullptr;
    // Advancing by the screen's own first-query delay is what lets the first pre-order and address
    // requests go out.
    env.advance(KMMapViewController::kFirstQueryDelay);
    // The root of the home's stack; the cast yields null if that root isn't a KMMapViewController.
    return std::dynamic_pointer_cast<KMMapViewController>(home->viewControllers().front());
}

std::shared_ptr<KMMapViewController> MapScreenTest::homeMapAtRest() {
    auto screen = openHomeMap();
    // answer fails when no pre-order is waiting; the streamed tree() shows the screen at that
    // moment.
    EXPECT_TRUE(server->answer(kPreOrder, estimate())) << tree();
    answerAddress("北京市东城区东长安街1号");
    // One second lets both answers reach the callout before the screen is returned.
    env.advance(1);
    return screen;
}

std::shared_ptr<AJBaseMapView> MapScreenTest::map() { return BaseMapViewController::sharedMapView(); }

std::shared_ptr<AJPositionView> MapScreenTest::pin() {
    auto shared = map();
    // positionView is held weakly, so this is null once the pin is gone, as well as when there is
    // no shared map.
    return shared ? shared->positionView.lock() : nullptr;
}

boost::json::object MapScreenTest::estimate(double beginIn, const boost::json::object& changes) {
    boost::json::object answer{
        {"code", 0},
        {"message", ""},
        {"user", "CarOwner"},   // a logged-in car owner, as the wash order page the screens open expects
        {"eta", {{"beginWorkTime", base::Clock::shared().now() + beginIn}, {"needReserve", false}}},
        {"mycity", {{"id", 1}, {"name", "北京"}}},
    };
    // Each change replaces or adds a top-level key: estimate(600, {{"code", 1}}) keeps the rest
    // and answers code 1.
    for (const auto& change : changes) answer[change.key()] = change.value();
    return answer;
}

std::string MapScreenTest::estimateText(double beginIn) {
    // Uses the same now() + beginIn as estimate(), so the texts match only if the clock hasn't
    // advanced between the two calls.
    return AJDateHelper::fullStringFromDate(base::Clock::shared().now() + beginIn, std::nullopt);
}

std::string MapScreenTest::lastPreOrderValue(const std::string& key) const {
    const auto sent = preOrders();
    // Marker strings instead of an empty optional, so a failing comparison prints why.
    if (sent.empty()) return "(none sent)";
    return queryValue(sent.back().request, key).value_or("(absent)");
}

std::vector<std::size_t> MapScreenTest::pendingReverseGeocodes() {
    std::vector<std::size_t> pending;
    const auto requests = sdk::MapSearch::Control::requests();
    // i is the position in the whole request list, not among reverse geocodes, which is the index
    // answerReverseGeocode expects.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (std::holds_alternative<sdk::ReverseGeocodeRequest>(requests[i]) && sdk::MapSearch::Control::isPending(i))
            pending.push_back(i);
    }
    return pending;
}

void MapScreenTest::answerAddress(const std::string& address) {
    const auto pending = pendingReverseGeocodes();
    ASSERT_FALSE(pending.empty()) << "no address was asked for";
    // Answers the newest pending request; a failed ASSERT returns from this helper only, not from
    // the calling test.
    ASSERT_TRUE(sdk::MapSearch::Control::answerReverseGeocode(pending.back(), address));
}

bool MapScreenTest::dragMap(ui::Point translation) {
    return tester.drag(harness::ofType<AJBaseMapView>("the shared map"), translation);
}

std::shared_ptr<ui::NavigationController> MapScreenTest::stack() const {
    // Null when the root isn't a navigation controller.
    return std::dynamic_pointer_cast<ui::NavigationController>(root());
}

std::shared_ptr<ui::ViewController> MapScreenTest::top() const {
    const auto navigation = stack();
    return navigation ? navigation->topViewController() : nullptr;
}

}  // namespace maptest
