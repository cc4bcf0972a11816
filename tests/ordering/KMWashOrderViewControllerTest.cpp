/*
 * Tests the wash order page from opening to placing an order: the login gate, loading and choosing
 * the car, the car row's text, the stored do-not-disturb flag, the interior warning, and the level
 * sheet. It also covers the discount list, the wash payment choice, the parameters of order/add,
 * retrying a failed submission, where a placed order leads, and the marketing offer. Tests open
 * the page through the fixture, answer its requests (car/list, order/preorder, user/marketing and
 * others) and then check what was sent, what the page holds and which controller is on top.
 */
#include <gtest/gtest.h>

#include <map>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMCouponModel.h"
#include "KMKit/KMDiscountModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMUIKit/KMAlertSheetView.h"
#include "KMUIKit/KMSwitch.h"
#include "KMUIKit/UIFontKMKit.h"
#include "account/KMAddUserCarViewController.h"
#include "account/KMCarSelectViewController.h"
#include "account/KMLoginViewController.h"
#include "payment/KMCouponDiscountCell.h"
#include "payment/KMCouponListViewController.h"
#include "payment/KMMarketingView.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMPayOrderViewController.h"
#include "payment/KMPaySelectViewController.h"
#include "platform/base/UserDefaults.h"
#include "tests/ordering/WashOrderFixture.h"

namespace {

using harness::text;
using washtest::amountDiscount;
using washtest::carJSON;
using washtest::coupon;
using washtest::Estimate;
using washtest::level;
using washtest::valueAdded;
using Page = KMWashOrderViewController;
using Expected = std::map<std::string, std::optional<std::string>>;

// A discount whose value_added_type_id decides where it is sent: "-1" puts it under the wash, and
// a type id such as "12" puts it under that type.
std::shared_ptr<KMDiscountModel> discount(const char* id, const char* typeId) {
    auto made = std::make_shared<KMDiscountModel>();
    made->discountId = id;
    made->type_id = 1;
    made->value = 5;
    made->value_added_type_id = typeId;
    return made;
}

class KMWashOrderViewControllerTest : public washtest::WashOrderTest {
protected:
    // Expects the row to be a KMActionView whose indicator is a KMSwitch; otherwise the cast
    // yields null and the call dereferences it.
    std::shared_ptr<KMSwitch> switchOf(const std::shared_ptr<ui::View>& row) const {
        return std::dynamic_pointer_cast<KMSwitch>(std::dynamic_pointer_cast<KMActionView>(row)->indicateView());
    }
    // A std::nullopt value in the map asserts that the key was not sent at all.
    void expectSent(const Expected& expected) {
        for (const auto& [key, value] : expected) EXPECT_EQ(sent("order/add", key), value) << key;
    }
    std::shared_ptr<ui::ViewController> top() const { return app->navigation->topViewController(); }
};

TEST_F(KMWashOrderViewControllerTest, ALoggedOutUserGetsTheLogInAndNothingIsAsked) {
    // (After the estimate is read: an estimate also says whether the user is logged in.)
    open(Estimate{}, [](Page&) { KMUserProfileModel::sharedModel()->isLogin = false; });
    // The login screen is presented over the page, and because the user is logged out neither the
    // car list nor an estimate is requested.
    EXPECT_TRUE(std::dynamic_pointer_cast<KMLoginViewController>(page->presentedViewController()));
    EXPECT_EQ(sentCount("car/list"), 0u);
    EXPECT_EQ(sentCount("order/preorder"), 0u);
    EXPECT_EQ(contentOf(Page::kCarTag), "请选择");
}

TEST_F(KMWashOrderViewControllerTest, AUserWithoutCarsAddsOneAndThePageReloadsWithAnUndecidedPayment) {
    Estimate estimate;
    estimate.washLevel = level(1, 30, 0, amountDiscount("77", 10));
    open(estimate);
    // The car list is asked for with order=1.
    EXPECT_EQ(lastParams("car/list"), (accounttest::Pairs{{"order", "1"}}));
    answer("car/list", {{"code", 0}, {"cars", boost::json::array{}}});
    const auto form = std::dynamic_pointer_cast<KMAddUserCarViewController>(top());
    ASSERT_TRUE(form);
    // A carid below 1 means the form adds a new car rather than editing one.
    EXPECT_LT(form->carid, 1);
    // The offer is not asked for while the user still has no car.
    EXPECT_EQ(sentCount("user/marketing"), 0u);

    page->onPaySelect(std::nullopt, nullptr, nullptr);   // a choice the new car resets
    page->addUserCarSuccess();
    app->navigation->popViewController(false);
    env.advance(1);
    // Adding a car resets the payment choice to "-2", the undecided state, overriding the plain
    // choice made just before.
    EXPECT_EQ(page->orderPlaceInfo.couponId, "-2");
    EXPECT_EQ(sentCount("car/list"), 2u);
    answer("car/list", {{"code", 0}, {"cars", {carJSON("8", "京A12345", "京A12345 奥迪A4L 白色")}}});
    EXPECT_EQ(contentOf(Page::kCarTag), "京A12345 奥迪A4L 白色");
    EXPECT_EQ(page->currentCarId, "8");
    // Returning from the form reloads the car list and repeats the first-display steps, including
    // the offer request.
    EXPECT_EQ(sentCount("user/marketing"), 1u) << "the first display runs again";
    answerPreorder(estimate);
    // "-1" is the wash-discount choice, which the undecided state takes from the new estimate's
    // level.
    EXPECT_EQ(page->orderPlaceInfo.couponId, "-1") << "the undecided payment took the wash discount";
}

TEST_F(KMWashOrderViewControllerTest, TheCarRowShowsTheWholeDescriptionWithThePlateAndTwoMoreInTheAppFont) {
    struct Case {
        const char* name;
        const char* plate;
        const char* desc;
        std::size_t leadLength;   // UTF-16 units in the application font 15
    };
    // The lead is the plate length plus two UTF-16 units, cut to the description's length: 7 + 2 =
    // 9; a description of only the plate stops at 7. For "京A1" the lead would end at 5, in the
    // middle of the emoji's surrogate pair, so it grows to 6.
    const Case cases[] = {
        {"longer than the plate", "京A12345", "京A12345 奥迪A4L 白色", 9},
        {"shorter than the plate and two", "京A12345", "京A12345", 7},
        {"a character outside the basic plane is not cut", "京A1", "京A1 \U0001F697奥迪", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(Estimate{});
        const auto label = page->getActionViewByTag(Page::kCarTag)->contentLabel();
        const ui::Font ownFont = label->font;
        answer("car/list", {{"code", 0}, {"cars", {carJSON("8", c.plate, c.desc)}}});
        const auto& shown = label->attributedText();
        EXPECT_EQ(shown.string(), c.desc);
        EXPECT_EQ(shown.attributesAt(0).font, KMKit::normalFontWithSize(15));
        EXPECT_EQ(shown.attributesAt(c.leadLength - 1).font, KMKit::normalFontWithSize(15));
        // When the lead ends before the text does, the rest must carry no font attribute of its
        // own.
        if (c.leadLength < shown.length()) {
            EXPECT_FALSE(shown.attributesAt(c.leadLength).font.has_value()) << "the rest in the label's own font";
        }
        // Styling goes through the attributed text only, so the label's own font is left as it
        // was.
        EXPECT_EQ(label->font, ownFont);
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

TEST_F(KMWashOrderViewControllerTest, TheDoNotDisturbChoiceStartsFromTheStoredFlagAndIsStoredBeforeTheCarCheck) {
    struct Case {
        const char* name;
        std::optional<bool> stored;
        bool on;
        const char* shown;
    };
    const Case cases[] = {
        {"stored on", true, true, "服务过程不联系"},
        {"stored off", false, false, "未选"},
        {"never stored", std::nullopt, false, "未选"},
    };
    auto& defaults = base::UserDefaults::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty JSON value stands for a flag never stored, which the page reads as off.
        defaults.setObject(Page::kDisturbKey, c.stored ? boost::json::value(*c.stored) : boost::json::value());
        open(Estimate{});
        EXPECT_EQ(switchOf(page->getActionViewByTag(Page::kDisturbTag))->isOn(), c.on);
        EXPECT_EQ(contentOf(Page::kDisturbTag), c.shown);
        EXPECT_EQ(page->orderPlaceInfo.disturb, c.on);
        // Failing the car list ends the case before any car form is pushed.
        fail("car/list");
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }

    // No car yet: the alert stops the order, but the choice is kept.
    open(Estimate{});
    answer("car/list", {{"code", 0}, {"cars", boost::json::array{}}});
    // Popping the form without adding a car leaves the page with no car.
    app->navigation->popViewController(false);   // leaves the add-car page without a car
    env.advance(1);
    answerPreorder(Estimate{});
    // Turning the switch on stores the flag right away, so it is still true after the car check
    // rejects the order below.
    tester.tap(page->getActionViewByTag(Page::kDisturbTag)->indicateView());
    tester.tap(text("提交订单"));
    EXPECT_TRUE(tester.has(text("请选择服务车辆")));
    EXPECT_TRUE(defaults.boolForKey(Page::kDisturbKey));
    EXPECT_EQ(sentCount("order/add"), 0u);
    tapAlertButton("确定");
    env.advance(1);
    EXPECT_EQ(contentOf(Page::kCarTag), "请选择");
    // After the alert is dismissed, the car row's title turns red to point at the missing choice.
    EXPECT_EQ(page->getActionViewByTag(Page::kCarTag)->mainLabel->textColor, ui::Color::redColor());
}

TEST_F(KMWashOrderViewControllerTest, CancellingTheInteriorWarningTakesTheInteriorOffAgain) {
    Estimate estimate;
    estimate.cleanInsideOn = 1;
    estimate.needReserve = true;
    openAndLoad(estimate);
    EXPECT_EQ(total(), "共计：￥35.00");
    // Turning on the interior adds its 20 (35 to 55) before the warning is answered.
    tester.tap(page->getActionViewByTag(Page::kInsideTag)->indicateView());
    EXPECT_TRUE(tester.has(text("警示")));
    EXPECT_EQ(total(), "共计：￥55.00");
    // Cancelling undoes the order flag, the switch, the row text and the 20 in the total.
    tapAlertButton("取消");
    env.advance(1);
    EXPECT_FALSE(page->orderPlaceInfo.clean_inside);
    EXPECT_FALSE(switchOf(page->getActionViewByTag(Page::kInsideTag))->isOn());
    EXPECT_EQ(contentOf(Page::kInsideTag), "未选");
    EXPECT_EQ(total(), "共计：￥35.00");
}

TEST_F(KMWashOrderViewControllerTest, TheLevelSheetChoosesALevelOrSwitchesTheTypeOff) {
    Estimate estimate;
    estimate.valueAddeds = {valueAdded("12", {level(301, 60, 1), level(302, 80, 2)})};
    // Default 5 does not match type 12, so the type starts switched off and the tap below opens
    // the level sheet.
    openAndLoad(estimate, [](Page& page) { page.defaultSelectedVAId = 5; });
    const auto typeSwitch = switchOf(page->valueAddedArray.at(2));
    ASSERT_FALSE(typeSwitch->isOn());

    tester.tap(typeSwitch);
    auto sheet = tester.find<KMAlertSheetView>(harness::ofType<KMAlertSheetView>("level sheet"));
    ASSERT_TRUE(sheet);
    // One row per level of the type.
    EXPECT_EQ(sheet->rowCount(), 2u);
    tester.tap(text("等级302"));
    env.advance(1);
    EXPECT_EQ(page->addedValueDictionary.at("12"), 302);
    EXPECT_TRUE(typeSwitch->isOn());
    // 25 + 10 + the chosen level's 80.
    EXPECT_EQ(total(), "共计：￥115.00");

    tester.tap(typeSwitch);   // off
    EXPECT_EQ(page->addedValueDictionary.count("12"), 0u);
    tester.tap(typeSwitch);   // on again, then "取消"
    sheet = tester.find<KMAlertSheetView>(harness::ofType<KMAlertSheetView>("level sheet"));
    ASSERT_TRUE(sheet);
    // The sheet's first button is its cancel, which switches the type off again and ends the
    // default choice.
    tester.tap(sheet->buttonArray.front());
    env.advance(1);
    EXPECT_FALSE(typeSwitch->isOn());
    EXPECT_EQ(page->defaultSelectedVAId, -1);
    EXPECT_EQ(total(), "共计：￥35.00");
}

TEST_F(KMWashOrderViewControllerTest, TheDiscountRowOpensTheListOfItsTypeAndNoDiscountIsStoredAsEmptyText) {
    Estimate estimate;
    estimate.valueAddeds = {valueAdded("12", {level(301, 60, 1, amountDiscount("55", 5, "12"))})};
    openAndLoad(estimate, [](Page& page) { page.defaultSelectedVAId = 12; });
    // Index 3 is the discount row of the first type.
    const auto discountRow = page->valueAddedArray.at(3);
    struct Case {
        const char* name;
        const char* rowLabel;
        const char* selectedId;
    };
    const Case cases[] = {
        {"the level's discount held", "立减券", "55"},
        {"no discount wanted", "暂不使用", "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first pass starts from the level's own discount 55; the second starts from "-1",
        // meaning no discount, as chosen in the first pass.
        ASSERT_TRUE(tester.tap(discountRow)) << tester.lastError() << tester.tree();
        env.advance(1);
        const auto list = std::dynamic_pointer_cast<KMCouponListViewController>(top());
        ASSERT_TRUE(list) << tester.tree();
        EXPECT_EQ(list->titleStr, c.rowLabel);
        EXPECT_EQ(list->subId, "301");
        EXPECT_EQ(list->typeId, "12");
        EXPECT_FALSE(list->expire);
        EXPECT_EQ(list->selectedId, c.selectedId);

        answer("discount/list", {{"code", 0}, {"discounts", boost::json::array{}}});
        // cashPayView is the list's "no discount" entry; choosing it returns to the page.
        ASSERT_TRUE(tester.tap(list->cashPayView)) << tester.lastError();
        env.advance(1);
        ASSERT_EQ(top(), page);
        ASSERT_TRUE(std::holds_alternative<std::string>(page->discountDictionary.at("12")));
        // No discount is stored as an empty string for the type, not by removing the entry.
        EXPECT_EQ(std::get<std::string>(page->discountDictionary.at("12")), "");
        answerPreorder(estimate);
        EXPECT_EQ(std::dynamic_pointer_cast<KMActionView>(discountRow)->mainLabel->text(), "暂不使用");
        // 25 + 10 + 60.
        EXPECT_EQ(total(), "共计：￥95.00") << "the level's price without a deduction";
    }
    tester.tap(text("提交订单"));
    EXPECT_EQ(sent("order/add", "valueadds"), "301");
    // With the empty-string entry, no discounts parameter is sent.
    EXPECT_FALSE(sent("order/add", "discounts"));
}

TEST_F(KMWashOrderViewControllerTest, TheCarChooserPicksTheCarTheNextEstimateIsAskedFor) {
    open(Estimate{});
    answer("car/list", {{"code", 0},
                        {"cars", {carJSON("8", "京A12345", "京A12345 奥迪A4L 白色"),
                                  carJSON("9", "京B67890", "京B67890 宝马X3 黑色")}}});
    answerPreorder(Estimate{});
    // The first car in the list becomes the current car and is the one the estimate is asked for.
    EXPECT_EQ(sent("order/preorder", "carid"), "8");
    ASSERT_TRUE(tester.tap(page->getActionViewByTag(Page::kCarTag))) << tester.lastError();
    env.advance(1);
    const auto chooser = std::dynamic_pointer_cast<KMCarSelectViewController>(top());
    ASSERT_TRUE(chooser) << tester.tree();
    EXPECT_EQ(chooser->carId, "8");
    EXPECT_EQ(chooser->carArray.size(), 2u);
    // The chooser reports back to the page through its delegate.
    EXPECT_EQ(chooser->delegate.lock(), std::dynamic_pointer_cast<KMCarSelectDelegate>(page));

    answer("car/list", {{"code", 0},
                        {"cars", {carJSON("8", "京A12345", "京A12345 奥迪A4L 白色"),
                                  carJSON("9", "京B67890", "京B67890 宝马X3 黑色")}}});
    const std::size_t asked = sentCount("order/preorder");
    ASSERT_TRUE(tester.tap(text("车牌号码：京B67890\n车型：A4L\n颜色：白色"))) << tester.lastError() << tester.tree();
    env.advance(1);
    ASSERT_EQ(top(), page);
    // Choosing a car asks for exactly one new estimate, for that car.
    ASSERT_EQ(sentCount("order/preorder"), asked + 1);
    EXPECT_EQ(sent("order/preorder", "carid"), "9");
    EXPECT_EQ(contentOf(Page::kCarTag), "京B67890 宝马X3 黑色");
    EXPECT_EQ(page->currentCarId, "9");
    answerPreorder(Estimate{});
    tester.tap(text("提交订单"));
    // The order goes out with the car chosen last.
    EXPECT_EQ(sent("order/add", "carid"), "9");
}

TEST_F(KMWashOrderViewControllerTest, ACouponChosenOnThePaymentChoiceIsAskedForWithCash) {
    Estimate estimate;
    estimate.washLevel = level(1, 30, 0, amountDiscount("77", 10));
    openAndLoad(estimate);
    // The first estimate goes out undecided ("-2") and without cash.
    EXPECT_EQ(sent("order/preorder", "couponid"), "-2");
    EXPECT_EQ(sent("order/preorder", "cash"), "0");
    tester.tap(page->getActionViewByTag(Page::kWashPayTag));
    const auto choice = std::dynamic_pointer_cast<KMPaySelectViewController>(top());
    ASSERT_TRUE(choice);
    // The payment choice opens on the wash discount "77" of level 1, with no coupon selected
    // ("-1").
    EXPECT_EQ(choice->selectedCouponId, "-1");
    EXPECT_EQ(choice->selectedDiscountId, "77");
    EXPECT_EQ(choice->subtypeId, "1");
    answer("coupon/list", {{"code", 0}, {"coupons", {coupon("c9", "精洗")}}, {"discounts", boost::json::array{}}});
    tester.tap(tester.find(harness::ofType<KMCouponDiscountCell>("coupon")));
    env.advance(1);
    ASSERT_EQ(top(), page);
    // After a coupon is picked, the next estimate is asked for with cash "1" and no couponid.
    EXPECT_FALSE(sent("order/preorder", "couponid"));
    EXPECT_EQ(sent("order/preorder", "cash"), "1");
    answerPreorder(estimate);
    // The picked coupon is kept through that estimate and names the payment row.
    EXPECT_EQ(page->orderPlaceInfo.couponId, "c9");
    EXPECT_EQ(titleOf(Page::kWashPayTag), "精洗券");
}

TEST_F(KMWashOrderViewControllerTest, SubmissionSendsTheChoicesInTheOrderOfTheServices) {
    struct Case {
        const char* name;
        std::function<void(Page&)> choose;
        Expected expected;
    };
    // The wash discount goes last: a type's discounts come first, joined to it by "|", as in
    // "12.55|-1.77". A coupon is sent even when the choice has not been recomputed yet, and the
    // undecided "-2" sends no coupon.
    const Case cases[] = {
        {"wash discount, a level with its discount",
         [](Page& page) {
             page.onPaySelect(std::nullopt, discount("77", "-1"), nullptr);
             page.addedValueDictionary["12"] = 301;
             page.discountDictionary["12"] = discount("55", "12");
         },
         {{"valueadds", "301"}, {"discounts", "12.55|-1.77"}, {"couponid", std::nullopt}, {"washcar_use_coupon", "0"}}},
        {"plain payment", [](Page& page) { page.onPaySelect(std::nullopt, nullptr, nullptr); },
         {{"couponid", std::nullopt}, {"washcar_use_coupon", "0"}, {"discounts", std::nullopt}}},
        {"a coupon",
         [](Page& page) {
             auto chosen = std::make_shared<KMCouponModel>();
             chosen->couponId = "c9";
             page.onPaySelect(std::nullopt, nullptr, chosen);
             page.updateOrderInfo();
         },
         {{"couponid", "c9"}, {"washcar_use_coupon", "1"}}},
        {"a coupon chosen, not recomputed yet",
         [](Page& page) {
             auto chosen = std::make_shared<KMCouponModel>();
             chosen->couponId = "c7";
             page.onPaySelect(std::nullopt, nullptr, chosen);
         },
         {{"couponid", "c7"}, {"washcar_use_coupon", "1"}}},
        {"undecided payment", [](Page& page) { page.orderPlaceInfo.couponId = "-2"; },
         {{"couponid", std::nullopt}, {"washcar_use_coupon", "0"}}},
        {"no discount wanted for a type",
         [](Page& page) {
             page.onPaySelect(std::nullopt, nullptr, nullptr);
             page.addedValueDictionary["12"] = 301;
             // A null discount for type 12 means no discount wanted, so nothing is sent for the
             // type.
             page.onCouponSelect(nullptr, std::string("12"));
         },
         {{"valueadds", "301"}, {"discounts", std::nullopt}}},
        {"nothing chosen", [](Page& page) { page.onPaySelect(std::nullopt, nullptr, nullptr); },
         {{"valueadds", std::nullopt},
          {"discounts", std::nullopt},
          {"order_lat", "39.91684"},
          {"order_lon", "116.39697"},
          {"carid", "8"},
          {"region_code", "110105"},
          {"address", "朝阳区建国路"},
          {"clean_wheel", "1"},
          {"clean_inside", "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Estimate estimate;
        estimate.washLevel = level(1, 30, 0, amountDiscount("77", 10));
        estimate.valueAddeds = {valueAdded("12", {level(301, 60, 1)})};
        openAndLoad(estimate);
        c.choose(*page);
        // Sending must not change the page's own payment choice.
        const auto stateBefore = page->orderPlaceInfo.couponId;
        tester.tap(text("提交订单"));
        expectSent(c.expected);
        EXPECT_EQ(page->orderPlaceInfo.couponId, stateBefore) << "the page's own state stays";
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

TEST_F(KMWashOrderViewControllerTest, AFailedSubmissionCanBeSentAgainUnchanged) {
    openAndLoad(Estimate{});
    page->onPaySelect(std::nullopt, discount("77", "-1"), nullptr);
    tester.type("门口", harness::into("注意事项或车辆周围环境"));
    tester.tap(text("提交订单"));
    // The first attempt's parameters, compared whole with the retry below.
    const auto first = lastParams("order/add");
    answer("order/add", {{"code", 1001}, {"message", "下单失败"}});
    // The server's message is shown as a toast, and the page stays on top.
    EXPECT_EQ(toasts(), std::vector<std::string>{"下单失败"});
    EXPECT_EQ(top(), page);
    // Five ticks let the toast go before the retry.
    env.advance(5);
    tester.tap(text("提交订单"));
    EXPECT_EQ(sentCount("order/add"), 2u);
    // The retry sends the remark and the wash discount exactly as before.
    EXPECT_EQ(lastParams("order/add"), first);
    EXPECT_EQ(sent("order/add", "remark"), "门口");
    EXPECT_EQ(sent("order/add", "discounts"), "-1.77");
}

TEST_F(KMWashOrderViewControllerTest, ThePlacedOrderGoesToPaymentOrToTheOrderPage) {
    openAndLoad(Estimate{});
    tester.tap(text("提交订单"));
    answer("order/add", {{"code", 0},
                         {"pay_detail", {{"orderid", 5}, {"price", "35.00"}}},
                         {"order", {{"id", "5"}, {"order_type", 10}}}});
    // An answer with pay_detail goes to online payment for that order.
    const auto pay = std::dynamic_pointer_cast<KMOnlinePayViewController>(top());
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->payType, "order");
    EXPECT_EQ(pay->orderType, 10);
    EXPECT_TRUE(pay->payOrder);

    app->navigation->popViewController(false);
    env.advance(1);
    answerPreorder(Estimate{});
    tester.tap(text("提交订单"));
    answer("order/add", {{"code", 0}, {"order", {{"id", "6"}, {"order_type", 10}}}});
    // An answer with no pay_detail goes to the order page instead.
    const auto placed = std::dynamic_pointer_cast<KMPayOrderViewController>(top());
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->orderType, 10);
    EXPECT_TRUE(placed->orderDetail);
}

TEST_F(KMWashOrderViewControllerTest, AnAcceptedOfferReplacesTheCouponWithItsWashDiscount) {
    Estimate estimate;
    estimate.washLevel = level(1, 30, 0, {}, coupon("c9", "精洗"));
    estimate.valueAddeds = {valueAdded("12", {level(301, 60, 1)})};
    open(estimate);
    answer("car/list", {{"code", 0}, {"cars", {carJSON("8", "京A12345", "京A12345 奥迪")}}});
    answerPreorder(estimate);
    EXPECT_EQ(page->orderPlaceInfo.couponId, "c9");
    // The first display runs before the car list is shown, so the offer is asked without a car.
    EXPECT_FALSE(sent("user/marketing", "carid"));
    showOffer();
    // Showing the offer is reported once with marketing/show.
    EXPECT_EQ(sentCount("marketing/show"), 1u);
    tester.tap(text("接受"));
    env.advance(1);
    EXPECT_EQ(sent("marketing/use", "marketingid"), "m1");
    // Accepting sends the offer id together with the car known by now.
    EXPECT_EQ(sent("marketing/use", "carid"), "8");
    answer("marketing/use",
           {{"code", 0},
            {"actions",
             {{{"type_id", "-1"}, {"sub_id", 0}, {"use", 1}, {"discount", amountDiscount("88", 10)}},
              {{"type_id", "12"}, {"sub_id", 301}, {"use", 0}, {"discount", amountDiscount("89", 5, "12")}},
              {{"type_id", "12"}, {"sub_id", 301}, {"use", 1}}}}});
    // The accepted wash discount replaces the estimate's coupon: defaultCoupon is cleared and the
    // choice becomes "-1".
    EXPECT_FALSE(page->defaultCoupon);
    EXPECT_EQ(page->orderPlaceInfo.couponId, "-1");
    EXPECT_EQ(titleOf(Page::kWashPayTag), "10.0元洗车抵用券");
    EXPECT_EQ(page->addedValueDictionary.count("12"), 0u) << "actions with use 0 or without a discount are skipped";
    tester.tap(text("提交订单"));
    EXPECT_EQ(sent("order/add", "discounts"), "-1.88");
    EXPECT_FALSE(sent("order/add", "couponid"));
}

TEST_F(KMWashOrderViewControllerTest, ADeclinedOfferShowsOnlyTheServersMessage) {
    for (const char* message : {"已放弃优惠", ""}) {
        SCOPED_TRACE(message);
        openAndLoad(Estimate{});
        answer("user/marketing",
               {{"code", 0},
                {"data",
                 {{"marketingid", "m2"}, {"display_content", "送您一张洗车券"}, {"accept_name", "接受"}, {"cancel_name", "不要"}}}});
        tester.tap(text("不要"));
        env.advance(1);
        EXPECT_EQ(sent("marketing/discare", "marketingid"), "m2");
        answer("marketing/discare", {{"code", 1}, {"message", message}});
        // A toast appears only when the server's message is not empty.
        EXPECT_EQ(toasts().empty(), std::string(message).empty());
        // Declining leaves the total at 25 + 10.
        EXPECT_EQ(total(), "共计：￥35.00");
        env.advance(5);
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

TEST_F(KMWashOrderViewControllerTest, AnOfferThatComesTooLateShowsNothing) {
    // An offer answered after this limit is dropped; the answer below comes at tick 4.
    KMAppInitModel::sharedModel()->marketing_req_time = 3;
    openAndLoad(Estimate{});
    env.advance(4);
    server->answer("user/marketing", {{"code", 0}, {"data", {{"marketingid", "m3"}, {"display_content", "送您一张洗车券"}}}});
    env.runUntilIdle();
    EXPECT_FALSE(tester.has(harness::ofType<KMMarketingView>("offer")));
    EXPECT_EQ(sentCount("marketing/show"), 0u);
}

TEST_F(KMWashOrderViewControllerTest, AnAnswerWithoutAnOfferShowsNothingAndReportsNothing) {
    struct Case {
        const char* name;
        boost::json::object answer;
    };
    // None of these answers has a non-empty display_content, so none of them counts as an offer.
    const Case cases[] = {
        {"no data", {{"code", 0}}},
        {"data that is no object", {{"code", 0}, {"data", "none"}}},
        {"data without the text", {{"code", 0}, {"data", {{"marketingid", "m4"}, {"accept_name", "接受"}}}}},
        {"an empty text", {{"code", 0}, {"data", {{"marketingid", "m4"}, {"display_content", ""}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openAndLoad(Estimate{});
        answer("user/marketing", c.answer);
        env.advance(1);
        EXPECT_FALSE(tester.has(harness::ofType<KMMarketingView>("offer"))) << tester.tree();
        EXPECT_EQ(sentCount("marketing/show"), 0u);
        EXPECT_TRUE(toasts().empty());
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

TEST_F(KMWashOrderViewControllerTest, TheOfferLineCommandCarriesTheCarAsAQueryParameter) {
    struct Case {
        const char* name;
        std::optional<std::string> url;
        std::optional<std::string> carId;
        std::optional<std::string> command;
    };
    // The car id is added with "&" when the URL already has a query and with "?" otherwise,
    // percent-encoded, so "a b&c" becomes "a%20b%26c". Without a car the URL is returned
    // unchanged, and without recommend_url there is no command.
    const Case cases[] = {
        {"with a car", "kamuro://card?from=order", "8", "kamuro://card?from=order&carid=8"},
        {"a car id that needs encoding", "kamuro://card", "a b&c", "kamuro://card?carid=a%20b%26c"},
        {"without a car", "kamuro://card?from=order", std::nullopt, "kamuro://card?from=order"},
        {"without recommend_url", std::nullopt, "8", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Estimate estimate;
        estimate.recommendUrl = c.url;
        open(estimate);
        page->orderPlaceInfo.carId = c.carId;
        EXPECT_EQ(page->offerCommand(), c.command);
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

}  // namespace
