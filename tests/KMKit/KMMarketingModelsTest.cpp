/*
 * Tests that the marketing-offer, offer-use, banner and splash models read the fixture answers as
 * expected. It also checks that splash data survives being stored as bytes and read back. Each
 * test decodes with decdeResponseData and checks fields directly. Error and off-shape answers
 * check what is left empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "KMKit/KMBannerModel.h"
#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMMarketingModel.h"
#include "KMKit/KMMarketingUseModel.h"
#include "KMKit/KMSplashModel.h"
#include "platform/base/Data.h"
#include "tests/KMKit/ModelFixtures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class KMMarketingModelsTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(KMMarketingModelsTest, TheOfferIsReadFromTheAnswersData)
{
    KMMarketingModel offer;
    // The whole answer is passed here, not its data part as in the round-trip test.
    offer.decdeResponseData(fixtures::marketingAnswer());

    EXPECT_EQ(offer.marketingid, "m-3");
    EXPECT_EQ(offer.display_content, "<p>打蜡立减<b>10</b>元</p>");
    EXPECT_EQ(offer.accept_name, "立即使用");
    EXPECT_EQ(offer.cancel_name, "不需要");
    EXPECT_EQ(offer.display_seconds, 8);

    KMMarketingModel none;
    // An error answer gives no offer: marketingid stays empty and display_seconds stays 0.
    none.decdeResponseData(fixtures::errorAnswer());
    EXPECT_EQ(none.marketingid, std::nullopt);
    EXPECT_EQ(none.display_seconds, 0);
}

TEST_F(KMMarketingModelsTest, AcceptingAnOfferListsItsChangesInOrder)
{
    KMMarketingUseModel use;
    use.decdeResponseData(fixtures::marketingUseAnswer());

    // Order is kept: the first action carries a discount, the second none.
    ASSERT_EQ(use.actions.size(), 2u);
    EXPECT_EQ(use.actions[0]->type_id, "-1");
    EXPECT_EQ(use.actions[0]->sub_id, 11);
    EXPECT_EQ(use.actions[0]->use, 1);
    ASSERT_TRUE(use.actions[0]->discount);
    EXPECT_EQ(use.actions[1]->use, 0);
    EXPECT_EQ(use.actions[1]->discount, nullptr);
}

TEST_F(KMMarketingModelsTest, BannersKeepOnlyObjects)
{
    KMBannerModel banners;
    banners.decdeResponseData(fixtures::bannerAnswer());
    ASSERT_EQ(banners.banner.size(), 1u);
    EXPECT_EQ(banners.banner[0]->uid, 41);
    EXPECT_EQ(banners.banner[0]->message_id, "msg-41");
    EXPECT_EQ(banners.banner[0]->img_big, "https://img.example/b.png");

    KMBannerModel noObjects;
    // A banner list of only non-objects yields an empty list, not entries with default values.
    noObjects.decdeResponseData(fixtures::parse(R"({"banner": [1, "two", null, [3]]})"));
    EXPECT_TRUE(noObjects.banner.empty());
}

TEST_F(KMMarketingModelsTest, TheStartUpPictureIsReadFromJumpData)
{
    KMSplashModel splash;
    splash.decdeResponseData(fixtures::splashAnswer());
    EXPECT_EQ(splash.jumpId, "sp-9");
    EXPECT_EQ(splash.end_date, "2026-06-30");
    EXPECT_EQ(splash.keep_sec, 3);
    EXPECT_TRUE(splash.is_allow_skip);
    EXPECT_EQ(splash.from_type, 2);

    KMSplashModel none;
    // A top-level id is not read; jumpId stays empty when jump_data is absent.
    none.decdeResponseData(fixtures::parse(R"({"code": 0, "id": "sp-1"})"));
    EXPECT_EQ(none.jumpId, std::nullopt);
}

TEST_F(KMMarketingModelsTest, SplashDataLeavesOutWhatHasNoValueAndRebuildsTheSameModel)
{
    KMSplashModel splash;
    splash.decdeResponseData(fixtures::parse(
        R"({"jump_data": {"id": "sp-9", "pic_url": "https://img.example/s.jpg", "keep_sec": 3}})"));

    // The bytes hold the splash fields as JSON. Fields without a value are left out, while
    // is_allow_skip and from_type appear as false and 0.
    base::data::Bytes data = splash.getSplashData();

    EXPECT_EQ(fixtures::parse(base::data::textOf(data)),
              fixtures::parse(R"({"id": "sp-9", "pic_url": "https://img.example/s.jpg", "keep_sec": 3,
                                  "is_allow_skip": false, "from_type": 0})"));
    KMSplashModel cached;
    // A fresh model read from those bytes must write the same JSON as the one they came from.
    cached.setSplashDataWith(data);
    EXPECT_EQ(KMJSONMapper::toJSON(cached), KMJSONMapper::toJSON(splash));
}

TEST_F(KMMarketingModelsTest, SplashDataThatIsNoObjectChangesNothing)
{
    KMSplashModel splash;
    splash.decdeResponseData(fixtures::splashAnswer());

    // Bytes that are not JSON leave the jumpId decoded earlier in place.
    splash.setSplashDataWith(base::data::bytesOf("not json"));

    EXPECT_EQ(splash.jumpId, "sp-9");
}

}  // namespace
