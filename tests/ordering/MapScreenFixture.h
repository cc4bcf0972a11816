#pragma once

#include <boost/json/object.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ordering/AJBaseMapView.h"
#include "ordering/KMMapViewController.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/StartupFixture.h"

namespace maptest {

inline constexpr const char* kPreOrder = "third_party/api/order/preorder";
inline constexpr const char* kReservePreOrder = "third_party/api/reserve/order/preorder";
inline constexpr const char* kReserveTimePrice = "third_party/api/reserve/order/time/price";

// The application at its home, with the map screens' usual helpers: the shared map and its
// pin, pre-order answers, the map service's address answers, and the navigation stack.
class MapScreenTest : public apptest::StartupTest {
protected:
    // Reaches the home (with a GPS fix when asked) and lets its map's first query go out.
    std::shared_ptr<KMMapViewController> openHomeMap(bool withFix = true);
    // The same, with the first estimate and address answered, the callout showing state 2.
    std::shared_ptr<KMMapViewController> homeMapAtRest();

    static std::shared_ptr<AJBaseMapView> map();
    static std::shared_ptr<AJPositionView> pin();
    std::string calloutText() const { return pin()->nameView->text(); }
    bool calloutShown() const { return pin()->calloutView->alpha() == 1; }

    // An estimate: work can begin `beginIn` seconds from now; `changes` replace its keys.
    static boost::json::object estimate(double beginIn = 1800, const boost::json::object& changes = {});
    // The day and time text of an estimate made by estimate(beginIn).
    static std::string estimateText(double beginIn = 1800);
    std::vector<net::FakeTransport::Sent> preOrders() const { return server->requestsTo(kPreOrder); }
    std::string lastPreOrderValue(const std::string& key) const;

    // Answers the newest open reverse geocode, or a given one by its place in the request list.
    static void answerAddress(const std::string& address);
    static std::vector<std::size_t> pendingReverseGeocodes();

    // A user's drag of the map by the translation.
    bool dragMap(ui::Point translation);

    std::shared_ptr<ui::NavigationController> stack() const;
    std::shared_ptr<ui::ViewController> top() const;
};

}  // namespace maptest
