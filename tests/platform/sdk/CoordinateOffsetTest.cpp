/*
 * Checks sdk::offsetCoordinate against one reference point and against a bounding box outside
 * which coordinates come back unchanged, and checks that MapServices::userLocationOffset gives the
 * same moved point. The last test reads the map service key from base::Settings: first the
 * built-in 32-character value, then an override set under kApiKeySetting.
 */
#include "platform/sdk/CoordinateOffset.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/Settings.h"
#include "platform/sdk/MapServices.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using device::Coordinate;

TEST(CoordinateOffsetTest, APointInsideChinaMovesByThePublishedOffset) {
    // The reference pair that the public descriptions of the transformation give.
    const Coordinate gps{39.915, 116.404};
    const Coordinate moved = sdk::offsetCoordinate(gps);
    EXPECT_NEAR(moved.latitude, 39.91640428150164, 1e-9);
    EXPECT_NEAR(moved.longitude, 116.41024449916938, 1e-9);
    EXPECT_EQ(sdk::MapServices::userLocationOffset(gps), moved);
}

TEST(CoordinateOffsetTest, PointsOutsideTheBoxOfChinaPassThroughUnchanged) {
    struct Case { const char* place; Coordinate gps; bool outside; };
    // The pairs 72.0 against 72.004 and 0.8 against 0.8293 sit on either side of the western and
    // southern limits, so moving either limit breaks a case. For inside points the move must be
    // non-zero but under 0.01 degrees on each axis.
    const Case cases[] = {
        {"Tokyo, east of the box", {35.68, 139.76}, true},
        {"London", {51.5074, -0.1278}, true},
        {"south of the box", {0.8, 110.0}, true},
        {"north of the box", {55.9, 110.0}, true},
        {"west of the box", {40.0, 72.0}, true},
        {"on the western edge", {40.0, 72.004}, false},
        {"on the southern edge", {0.8293, 110.0}, false},
        {"Urumqi", {43.8256, 87.6168}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        EXPECT_EQ(sdk::isOutsideChina(c.gps), c.outside);
        const Coordinate moved = sdk::offsetCoordinate(c.gps);
        if (c.outside) {
            EXPECT_EQ(moved, c.gps);
        } else {
            EXPECT_NE(moved, c.gps);
            EXPECT_LT(std::abs(moved.latitude - c.gps.latitude), 0.01) << "the offset is a few hundred metres";
            EXPECT_LT(std::abs(moved.longitude - c.gps.longitude), 0.01);
        }
    }
}

TEST(CoordinateOffsetTest, TheMapServiceKeyIsASettingWithTheBuiltInValue) {
    testsupport::TaskEnvironment env;
    EXPECT_EQ(sdk::MapServices::apiKeyFromSettings().size(), 32u);
    // After set, apiKeyFromSettings returns the new value instead of the built-in one, so the key
    // follows Settings.
    base::Settings::shared().set(sdk::MapServices::kApiKeySetting, "00000000000000000000000000000001");
    EXPECT_EQ(sdk::MapServices::apiKeyFromSettings(), "00000000000000000000000000000001");
}

}  // namespace
