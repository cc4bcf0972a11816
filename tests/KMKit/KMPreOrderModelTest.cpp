/*
 * Checks KMPreOrderModel's decoding of the pre-order answer, using the decode helper and the
 * cityChanges counter from CityChangeTest. Besides its own fields, the decode updates shared
 * state: clean_inside on KMAppInitModel, isLogin on KMUserProfileModel, and the current city with
 * its last_city_name and last_city_id defaults. None of these is stored as a model copy.
 */
#include <gtest/gtest.h>

#include <string>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMPreOrderModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "platform/base/UserDefaults.h"
#include "tests/KMKit/CityChangeTest.h"
#include "tests/KMKit/ModelFixtures.h"

namespace {

class KMPreOrderModelTest : public CityChangeTest<KMPreOrderModel> {
protected:
    // The full answer with some of its top-level keys replaced or, for null, removed.
    static boost::json::object answerWith(const char* changes)
    {
        // Starts from the full fixture, so each test states only the keys it changes.
        auto answer = fixtures::preOrderAnswer();
        for (const auto& change : fixtures::parse(changes)) {
            // Because null removes the key, these changes can never set a top-level key to null.
            if (change.value().is_null())
                answer.erase(change.key());
            else
                answer[change.key()] = change.value();
        }
        return answer;
    }
};

TEST_F(KMPreOrderModelTest, ThePreOrderAnswerFillsTheEstimateAndItsServices)
{
    auto preOrder = decode(fixtures::preOrderAnswer());

    EXPECT_EQ(preOrder->region_code, "310104");
    EXPECT_EQ(preOrder->select_va, 3);
    EXPECT_EQ(preOrder->clean_inside_on, 1);
    EXPECT_EQ(preOrder->stopDescription, "夜间暂停接单");
    ASSERT_TRUE(preOrder->eta);
    EXPECT_EQ(preOrder->eta->prompt, "约30分钟后开工");
    EXPECT_EQ(preOrder->eta->reserveMsg, "当前只能预约");
    ASSERT_TRUE(preOrder->price);
    EXPECT_EQ(preOrder->price->real_wash_car_price, 25.5f);
    EXPECT_EQ(preOrder->price->recommend_price_precent, 0.75f);
    ASSERT_EQ(preOrder->valueAddeds.size(), 2u);   // the number between the two services is dropped
    EXPECT_EQ(preOrder->valueAddeds[0]->name, "打蜡");
    EXPECT_EQ(preOrder->valueAddeds[0]->need_time, 40);
    EXPECT_EQ(preOrder->valueAddeds[0]->eta, 1780303000);

    ASSERT_TRUE(preOrder->washCar);
    // The plain wash is the washcarValueadds entry whose type_id is "-1".
    EXPECT_EQ(preOrder->washCar->type_id, "-1");
    ASSERT_EQ(preOrder->washCar->itemArray.size(), 1u);
    const auto& level = preOrder->washCar->itemArray[0];
    EXPECT_EQ(level->subid, 11);
    EXPECT_EQ(level->price, 25.5f);
    EXPECT_EQ(level->badge, 10);
    ASSERT_TRUE(level->discount);
    EXPECT_EQ(level->discount->discountId, "d-7");
    EXPECT_EQ(level->discount->value, 8.5f);
    ASSERT_TRUE(level->coupon);
    EXPECT_EQ(level->coupon->typeName, "洗车券");
    EXPECT_EQ(level->coupon->expiration, 1781308800.0);

    // reserve is not part of visibleVAs, so appending it grows the list from 3 to 4.
    ASSERT_EQ(preOrder->visibleVAs.size(), 3u);
    EXPECT_EQ(preOrder->visibleVAs[2]->vaId, 4);
    ASSERT_TRUE(preOrder->reserve);
    EXPECT_EQ(preOrder->reserve->vaId, -100);
    preOrder->visibleVAs.push_back(preOrder->reserve);   // as the home map does
    EXPECT_EQ(preOrder->visibleVAs.size(), 4u);
}

TEST_F(KMPreOrderModelTest, EstimateDatesAreSecondsSince1970)
{
    struct Case {
        const char* eta;
        std::optional<double> beginWorkTime;
    };
    // Only JSON numbers fill beginWorkTime, kept as seconds with any fraction. A number written as
    // text or a missing key leaves it empty, and orderDate never appears in these answers.
    const Case cases[] = {
        {R"({"beginWorkTime": 0})", 0.0},
        {R"({"beginWorkTime": 90.5})", 90.5},
        {R"({"beginWorkTime": 1780302600})", 1780302600.0},
        {R"({"beginWorkTime": "90"})", std::nullopt},
        {R"({"prompt": "x"})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eta);
        auto preOrder = decode(fixtures::parse(std::string(R"({"code": 0, "eta": )") + c.eta + "}"));
        ASSERT_TRUE(preOrder->eta);
        EXPECT_EQ(preOrder->eta->beginWorkTime, c.beginWorkTime);
        EXPECT_EQ(preOrder->eta->orderDate, std::nullopt);
    }
}

TEST_F(KMPreOrderModelTest, ThePlainWashIsTheEntryUnderMinusOneOnly)
{
    // Entries under other type ids never become washCar.
    auto onlyOthers = answerWith(R"({"eta": {"washcarValueadds": {"3": {"type_id": "3"}, "1": {"type_id": "1"}}}})");
    EXPECT_EQ(decode(onlyOthers)->washCar, nullptr);

    // An eta given as text yields no eta, no wash and no services, so all three are read from the
    // eta object.
    auto etaNoObject = decode(answerWith(R"({"eta": "soon"})"));
    EXPECT_EQ(etaNoObject->eta, nullptr);
    EXPECT_EQ(etaNoObject->washCar, nullptr);
    EXPECT_TRUE(etaNoObject->valueAddeds.empty());

    auto etaMissing = decode(answerWith(R"({"eta": null})"));
    EXPECT_EQ(etaMissing->washCar, nullptr);
    EXPECT_TRUE(etaMissing->valueAddeds.empty());
    // visibleVAs keeps its 3 entries without eta, so they are read from elsewhere in the answer.
    EXPECT_EQ(etaMissing->visibleVAs.size(), 3u);
}

TEST_F(KMPreOrderModelTest, InteriorCleaningFollowsTheAnswerWithoutStoringTheConfiguration)
{
    struct Case {
        const char* value;   // nullptr: the answer has no "clean_inside_on"
        bool before;
        bool after;
    };
    // clean_inside becomes true only for 1 or "1" and false for any other present value, null
    // included. A missing key leaves it as it was.
    const Case cases[] = {
        {"1", false, true}, {R"("1")", false, true}, {"0", true, false},
        {"2", true, false}, {"null", true, false}, {nullptr, true, true}, {nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        auto config = KMAppInitModel::sharedModel();
        config->clean_inside = c.before;
        auto answer = fixtures::parse(R"({"code": 0})");
        if (c.value)
            answer["clean_inside_on"] = fixtures::parse(std::string(R"({"v": )") + c.value + "}")["v"];

        decode(answer);

        EXPECT_EQ(config->clean_inside, c.after);
        // The change stays in memory, and no copy is stored under the config's key.
        EXPECT_FALSE(base::UserDefaults::standard().hasKey("SC_KMAppInitModel"));
    }
}

TEST_F(KMPreOrderModelTest, OnlyTheUserCarOwnerCountsAsLoggedInWithoutStoringTheProfile)
{
    struct Case {
        const char* user;   // nullptr: the answer has no "user"
        bool isLogin;
    };
    // Only the exact, case-sensitive text "CarOwner" logs in. Other texts, a number or a missing
    // key all set isLogin to false.
    const Case cases[] = {
        {R"("CarOwner")", true}, {R"("carowner")", false}, {R"("CAROWNER")", false},
        {R"("Guest")", false},   {"1", false},             {nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user ? c.user : "absent");
        auto profile = KMUserProfileModel::sharedModel();
        // isLogin starts at the opposite of the expected value, so each row proves the decode
        // wrote it.
        profile->isLogin = !c.isLogin;
        auto answer = fixtures::parse(R"({"code": 0})");
        if (c.user)
            answer["user"] = fixtures::parse(std::string(R"({"v": )") + c.user + "}")["v"];

        decode(answer);

        EXPECT_EQ(profile->isLogin, c.isLogin);
        EXPECT_FALSE(base::UserDefaults::standard().hasKey("SC_KMUserProfileModel"));
    }
}

TEST_F(KMPreOrderModelTest, ThePositionsCitySwitchesTheCurrentCityOnce)
{
    // Decoding the same city twice counts one change, and that city's name is saved as
    // last_city_name.
    decode(fixtures::preOrderAnswer());
    decode(fixtures::preOrderAnswer());
    EXPECT_EQ(cityChanges, 1);
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("last_city_name"), "上海");

    decode(answerWith(R"({"mycity": {"id": 10, "name": "北京"}})"));
    EXPECT_EQ(cityChanges, 2);

    // A null mycity and a mycity holding only an id do not switch the city, so the stored id stays
    // 10.
    decode(answerWith(R"({"mycity": null})"));
    decode(answerWith(R"({"mycity": {"id": 21}})"));
    EXPECT_EQ(cityChanges, 2);
    EXPECT_EQ(base::UserDefaults::standard().integerForKey("last_city_id"), 10);
}

TEST_F(KMPreOrderModelTest, AnErrorAnswerGivesAnEmptyEstimateAndLogsOut)
{
    auto config = KMAppInitModel::sharedModel();
    auto profile = KMUserProfileModel::sharedModel();
    profile->isLogin = true;

    // An error answer leaves every field empty, logs the user out and switches no city, while
    // clean_inside is still expected to be true.
    auto preOrder = decode(fixtures::errorAnswer());

    EXPECT_EQ(preOrder->region_code, std::nullopt);
    EXPECT_EQ(preOrder->eta, nullptr);
    EXPECT_EQ(preOrder->mycity, nullptr);
    EXPECT_TRUE(preOrder->visibleVAs.empty());
    EXPECT_EQ(preOrder->select_va, 0);
    EXPECT_TRUE(config->clean_inside);
    EXPECT_FALSE(profile->isLogin);
    EXPECT_EQ(cityChanges, 0);
}

}  // namespace
