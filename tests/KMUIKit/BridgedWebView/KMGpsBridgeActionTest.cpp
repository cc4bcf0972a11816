/*
 * Checks the gps action against every pair of location authorisation status and cached fix.
 * Without permission the answer is always the off message. With permission, a missing fix or one
 * whose latitude or longitude is exactly zero gets the unfinished message. Only a fix with both
 * coordinates non-zero is answered with them.
 */
#include "KMUIKit/BridgedWebView/KMGpsBridgeAction.h"

#include <gtest/gtest.h>

#include "KMKit/LocationCacheManager.h"
#include "platform/device/LocationManager.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"

namespace {

using device::AuthorizationStatus;

class KMGpsBridgeActionTest : public bridgetest::BridgeActionTest {};

TEST_F(KMGpsBridgeActionTest, AnswersTheLastFixOnlyWhenAllowedAndReal) {
    // Builds a location with only its coordinate set.
    const auto at = [](double latitude, double longitude) {
        device::Location location;
        location.coordinate = {latitude, longitude};
        return location;
    };
    const auto off = json(R"([{"code": -1, "message": "定位未开启"}])");
    const auto unfinished = json(R"([{"code": -1, "message": "定位未完成"}])");
    struct Fix {
        const char* name;
        std::optional<device::Location> location;
        boost::json::value whenAllowed;
    };
    const Fix fixes[] = {
        {"no fix", std::nullopt, unfinished},
        {"zero latitude", at(0, 121.4737), unfinished},
        {"zero longitude", at(31.2304, 0), unfinished},
        {"a fix", at(31.2304, 121.4737),
         json(R"([{"code": 0, "message": "定位成功", "data": {"latitude": 31.2304, "longitude": 121.4737}}])")},
    };
    struct Authorisation {
        const char* name;
        AuthorizationStatus status;
        bool allowed;
    };
    // Not determined, restricted and denied all count as not allowed; both authorised states
    // allow.
    const Authorisation authorisations[] = {
        {"not decided", AuthorizationStatus::NotDetermined, false},
        {"restricted", AuthorizationStatus::Restricted, false},
        {"denied", AuthorizationStatus::Denied, false},
        {"always", AuthorizationStatus::AuthorizedAlways, true},
        {"while in use", AuthorizationStatus::AuthorizedWhenInUse, true},
    };
    for (const auto& authorisation : authorisations) {
        for (const auto& fix : fixes) {
            SCOPED_TRACE(std::string(authorisation.name) + ", " + fix.name);
            device::LocationManager::setAuthorizationStatus(authorisation.status);
            // The action's result follows the cached last location, so the fix is placed there
            // directly.
            LocationCacheManager::shareInstance()->lastLocation = fix.location;
            ask("gps");
            // For example, denied with a fix at 31.2304, 121.4737 still gets off, while "while in
            // use" with zero latitude gets unfinished.
            EXPECT_EQ(takeAnswers(), authorisation.allowed ? fix.whenAllowed : off);
        }
    }
}

}  // namespace
