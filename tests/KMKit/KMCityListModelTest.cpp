/*
 * Checks how KMCityListModel decodes a city-list answer through the CityChangeTest fixture, where
 * decode() fills a model and cityChanges counts switches of the current city. The user's city is
 * switched once, even if the same answer is decoded twice, and only when mycity is an object with
 * a non-empty name. A switch stores the city's id and name in user defaults, and an error answer
 * leaves the list empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "KMKit/KMCityListModel.h"
#include "platform/base/UserDefaults.h"
#include "tests/KMKit/CityChangeTest.h"
#include "tests/KMKit/ModelFixtures.h"

namespace {

using KMCityListModelTest = CityChangeTest<KMCityListModel>;

TEST_F(KMCityListModelTest, TheCityListFillsTheCitiesAndSwitchesToTheUsersCityOnce)
{
    auto list = decode(fixtures::cityListAnswer());
    // Decoding the same answer again leaves the change count at one.
    decode(fixtures::cityListAnswer());

    EXPECT_EQ(list->city_msg, "更多城市即将开通");
    ASSERT_EQ(list->city_list.size(), 2u);
    EXPECT_EQ(list->city_list[0]->name, "上海");
    EXPECT_EQ(list->city_list[1]->cityId, 10);
    EXPECT_DOUBLE_EQ(list->city_list[1]->lat, 39.9);
    EXPECT_DOUBLE_EQ(list->city_list[1]->lon, 116.4);
    ASSERT_TRUE(list->mycity);
    EXPECT_EQ(list->mycity->cityId, 21);
    EXPECT_EQ(cityChanges, 1);
    EXPECT_EQ(base::UserDefaults::standard().integerForKey("last_city_id"), 21);
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("last_city_name"), "上海");
}

TEST_F(KMCityListModelTest, OnlyANamedCitySwitchesTheCurrentCity)
{
    struct Case {
        const char* name;
        const char* answer;
        int changes;
    };
    // An id of 0 still switches when a name is present; a missing or empty name, a non-object city
    // or an error answer never switches.
    const Case cases[] = {
        {"identifier 0 with a name", R"({"code": 0, "mycity": {"id": 0, "name": "苏州"}})", 1},
        {"without a name", R"({"code": 0, "mycity": {"id": 21}})", 0},
        {"with an empty name", R"({"code": 0, "mycity": {"id": 21, "name": ""}})", 0},
        {"city that is no object", R"({"code": 0, "mycity": "上海"})", 0},
        {"without a city", R"({"code": 0, "city_list": []})", 0},
        {"error answer", R"({"code": 1001, "message": "服务器繁忙"})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the counter and the stored keys so each case starts with no current city.
        cityChanges = 0;
        base::UserDefaults::standard().removeObject("last_city_id");
        base::UserDefaults::standard().removeObject("last_city_name");

        decode(fixtures::parse(c.answer));

        EXPECT_EQ(cityChanges, c.changes);
    }
}

TEST_F(KMCityListModelTest, AnErrorAnswerGivesAnEmptyList)
{
    auto list = decode(fixtures::errorAnswer());

    // An error answer sets neither the message, the cities nor the user's city.
    EXPECT_EQ(list->city_msg, std::nullopt);
    EXPECT_TRUE(list->city_list.empty());
    EXPECT_EQ(list->mycity, nullptr);
}

}  // namespace
