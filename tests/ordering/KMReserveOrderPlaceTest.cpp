/*
 * Tests what the reservation page does when it places its order. That covers the form it sends,
 * the page it opens on success, and how it handles a taken slot, a refusal with or without fresh
 * times, and a transport failure. Each test opens a loaded page through openReady and taps the pay
 * button through place. It then answers or fails the place request and inspects the page, its time
 * row, the picker and the toasts.
 */
#include <gtest/gtest.h>

#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderPayDetailModel.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMPayOrderViewController.h"
#include "ordering/KMReserveTimeScrollView.h"
#include "tests/ordering/KMReserveOrderFixture.h"

namespace {

using harness::text;
using Page = KMReserveOrderViewController;
using reservetest::kPlace;
using reservetest::kTimePrice;
using reservetest::TimePrice;

// A placed order with its id as the text "5001", which the success page's detail keeps.
boost::json::object placedOrder() {
    return {{"id", "5001"}, {"ordernum", "R20260601001"}, {"order_status", 20}, {"order_type", 20}};
}

// Fresh days of a refusal: one slot at 14:00, the default when asked for.
boost::json::object freshTimes(bool withDefault) {
    TimePrice fresh;
    fresh.defaultSlot = reservetest::slot(1780322400, "110", "14:00-16:00");
    auto json = fresh.json();
    if (!withDefault) json.erase("default_time_pair");
    // These days go inside a refusal's time_ret, which carries no code or message of its own.
    json.erase("code");
    json.erase("message");
    return json;
}

class KMReserveOrderPlaceTest : public reservetest::ReserveOrderTest {
protected:
    // A loaded page with the default slot at 08:00 and a rate discount.
    void openReady() {
        TimePrice prices;
        // A rate discount of 8.5; the later price check applies it to 110.
        prices.discount = reservetest::rateDiscount("77", 8.5);
        openAndLoad({}, prices);
    }
    std::shared_ptr<KMReserveTimeScrollView> picker() const {
        return tester.find<KMReserveTimeScrollView>(harness::ofType<KMReserveTimeScrollView>("time picker"));
    }
    bool place() {
        // Reports whether the tap reached the button; a disabled pay button makes it false.
        const bool tapped = tester.tap(page->payButton);
        env.advance(1);
        return tapped;
    }
};

TEST_F(KMReserveOrderPlaceTest, TheFormCarriesThePageStateWithEmptyTextsForWhatIsMissing) {
    openReady();
    ASSERT_TRUE(place()) << tester.lastError();
    // lat 39.9999999 is sent as 39.99999, cut at five decimals rather than rounded. vaid is the
    // first item 31 and carid the estimate's car 8. The times are the default slot's start and its
    // end 7200 later.
    EXPECT_EQ(lastParams(kPlace), (accounttest::Pairs{{"lat", "39.99999"},
                                                      {"lon", "116.39697"},
                                                      {"vaid", "31"},
                                                      {"carid", "8"},
                                                      {"discountid", "77"},
                                                      {"starttime", "1780300800"},
                                                      {"endtime", "1780308000"},
                                                      {"remark", ""},
                                                      {"address", "朝阳区建国路"},
                                                      {"referral_code", ""}}));
    fail(kPlace);

    // With no address and no discount the form still carries those keys, as empty text; the typed
    // remark and referral code fill their own keys.
    page->addressString.clear();
    page->defaultDiscount.reset();
    ASSERT_TRUE(tester.type("A123", harness::into("如洁途员工推荐，可输入员工工号")));
    ASSERT_TRUE(tester.type("车在地库", harness::into("可输入注意事项或其他需求")));
    page->hideKeyboard();
    env.advance(1);
    ASSERT_TRUE(place()) << tester.lastError();
    EXPECT_EQ(sent(kPlace, "discountid"), "");
    EXPECT_EQ(sent(kPlace, "address"), "");
    EXPECT_EQ(sent(kPlace, "remark"), "车在地库");
    EXPECT_EQ(sent(kPlace, "referral_code"), "A123");
}

TEST_F(KMReserveOrderPlaceTest, APlacedReservationOpensThePaymentOrTheSuccessPage) {
    struct Case {
        const char* name;
        bool payDetail;
    };
    // With pay_detail the page opens online payment for the order; without it, the success page
    // for the placed order.
    for (const Case c : {Case{"still to pay", true}, Case{"nothing to pay", false}}) {
        SCOPED_TRACE(c.name);
        openReady();
        ASSERT_TRUE(place());
        boost::json::object answerJSON{{"code", 0}, {"message", ""}, {"order", placedOrder()}};
        if (c.payDetail) answerJSON["pay_detail"] = {{"orderid", 5001}, {"ordernum", "R20260601001"}, {"price", "85.00"}};
        answer(kPlace, answerJSON);
        env.advance(1);
        if (c.payDetail) {
            const auto pay = std::dynamic_pointer_cast<KMOnlinePayViewController>(top());
            ASSERT_TRUE(pay) << tree();
            EXPECT_EQ(pay->payType, "order");
            // The order type 20 comes from the placed order's order_type.
            EXPECT_EQ(pay->orderType, 20);
            ASSERT_TRUE(pay->payOrder);
            EXPECT_EQ(pay->payOrder->orderid, 5001);
        } else {
            const auto placed = std::dynamic_pointer_cast<KMPayOrderViewController>(top());
            ASSERT_TRUE(placed) << tree();
            EXPECT_EQ(placed->orderType, 20);
            ASSERT_TRUE(placed->orderDetail);
            EXPECT_EQ(placed->orderDetail->orderId, "5001");
        }
        const auto stack = app->navigation->viewControllers();
        // Either new page is pushed above the reservation page, not in its place.
        EXPECT_EQ(stack[stack.size() - 2], page) << "the page stays below";
        app->navigation->popToRootViewController(false);
        env.advance(3);
    }
}

TEST_F(KMReserveOrderPlaceTest, ATakenSlotLocksTheTimeRowAndDropsSlotAndDiscount) {
    openReady();
    ASSERT_TRUE(place());
    // kSlotTakenCode clears the slot and the discount and writes the message into the time row in
    // red. It hides the row's arrow and locks both the row and paying.
    answer(kPlace, {{"code", Page::kSlotTakenCode}, {"message", "该时段已约满，请重新选择"}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"该时段已约满，请重新选择"});
    EXPECT_EQ(page->currentTimeItem, nullptr);
    EXPECT_EQ(page->defaultDiscount, nullptr);
    EXPECT_EQ(timeRow()->mainLabel->text(), "该时段已约满，请重新选择");
    EXPECT_EQ(timeRow()->mainLabel->textColor, ui::Color::redColor());
    EXPECT_TRUE(timeRow()->indicateView()->hidden);
    EXPECT_FALSE(timeRow()->userInteractionEnabled);
    EXPECT_FALSE(page->payEnabled());
    EXPECT_TRUE(page->payInfoLabel->hidden);
    EXPECT_TRUE(discountRow()->hidden);
    EXPECT_FALSE(tester.tap(page->payButton));
    tester.tap(timeRow());
    env.advance(1);
    EXPECT_FALSE(picker()) << "the locked row opens nothing";
}

TEST_F(KMReserveOrderPlaceTest, ATransportFailureChangesNothingAndTheSameFormCanBeSentAgain) {
    openReady();
    ASSERT_TRUE(place());
    // The form and the slot before the failure; both must survive it.
    const auto first = lastParams(kPlace);
    const auto slot = page->currentTimeItem;
    fail(kPlace);
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络错误"});
    EXPECT_FALSE(tester.has(text("网络不给力"))) << "placing has no error view";
    EXPECT_EQ(page->currentTimeItem, slot);
    EXPECT_TRUE(page->payEnabled());
    env.advance(3);
    ASSERT_TRUE(place());
    // Two requests, the second with the same parameters as the first.
    EXPECT_EQ(server->requestsTo(kPlace).size(), 2u);
    EXPECT_EQ(lastParams(kPlace), first);
}

TEST_F(KMReserveOrderPlaceTest, FreshTimesOfARefusalReplaceThePickersData) {
    struct Case {
        const char* name;
        bool withDefault;
        bool slotKept;
    };
    // Code 5010 with time_ret replaces the picker's days. A default slot in them keeps the old
    // selection and its display. None clears the slot and the discount and shows the message in
    // red.
    for (const Case c : {Case{"without a default slot", false, false}, Case{"with a default slot", true, true}}) {
        SCOPED_TRACE(c.name);
        openReady();
        const auto slot = page->currentTimeItem;
        ASSERT_TRUE(place());
        auto refusal = freshTimes(c.withDefault);
        boost::json::object answerJSON{{"code", 5010}, {"message", "时段有变化"}, {"time_ret", refusal}};
        answer(kPlace, answerJSON);
        EXPECT_EQ(toasts(), std::vector<std::string>{"时段有变化"});
        ASSERT_TRUE(page->currentTimePriceItem);
        ASSERT_EQ(page->currentTimePriceItem->time_pairs.size(), 1u);
        EXPECT_EQ(page->currentTimePriceItem->time_pairs.front()->pairs.front()->timemsg, "14:00-16:00");
        EXPECT_TRUE(timeRow()->userInteractionEnabled) << "the picker opens with the fresh days";
        if (c.slotKept) {
            EXPECT_EQ(page->currentTimeItem, slot);
            EXPECT_EQ(timeRow()->mainLabel->text(), "明天\n08:00-10:00");
            EXPECT_TRUE(page->payEnabled());
            EXPECT_FALSE(discountRow()->hidden);
        } else {
            EXPECT_EQ(page->currentTimeItem, nullptr);
            EXPECT_EQ(page->defaultDiscount, nullptr);
            EXPECT_EQ(timeRow()->mainLabel->text(), "时段有变化");
            EXPECT_EQ(timeRow()->mainLabel->textColor, ui::Color::redColor());
            EXPECT_FALSE(page->payEnabled());
            ASSERT_TRUE(tester.tap(timeRow())) << tester.lastError();
            env.advance(1);
            ASSERT_TRUE(picker()) << tree();
            // The picker opens with nothing preselected.
            EXPECT_EQ(picker()->currentTimeItem, nullptr);
            EXPECT_TRUE(tester.has(text("14:00-16:00")));
            ASSERT_TRUE(tester.tap(text("取消")));
            env.advance(1);
        }
        // Popping the page lets the next case open a fresh one.
        app->navigation->popViewController(false);
        env.advance(3);
    }
}

TEST_F(KMReserveOrderPlaceTest, AnOldSlotNowFullGivesWayToTheFreshDefaultInThePicker) {
    openReady();
    ASSERT_TRUE(place());
    auto full = reservetest::slot(1780300800, "100");
    // The old slot comes back unorderable, and the fresh 14:00 slot is the default.
    full["canorder"] = false;
    const auto fresh = reservetest::slot(1780322400, "110", "14:00-16:00");
    boost::json::object day{{"date", 20260601}, {"name", "明天"}, {"datemsg", "6月1日"}, {"desc", ""},
                            {"pairs", {full, fresh}}};
    answer(kPlace, {{"code", 5010},
                    {"message", "时段有变化"},
                    {"time_ret", {{"time_pairs", {day}}, {"default_time_pair", fresh}}}});
    EXPECT_EQ(timeRow()->mainLabel->text(), "明天\n08:00-10:00") << "the page keeps its display";

    ASSERT_TRUE(tester.tap(timeRow())) << tester.lastError();
    env.advance(1);
    // Confirming the picker without choosing takes the fresh default in place of the full slot.
    ASSERT_TRUE(tester.tap(text("确定"))) << tester.lastError() << tree();
    env.advance(1);
    EXPECT_EQ(timeRow()->mainLabel->text(), "明天\n14:00-16:00");
    // A rate of 8.5 charges 85 percent: 110 x 0.85 = 93.50.
    EXPECT_EQ(page->payInfoLabel->text(), "共计：￥93.50") << "the kept rate discount on 110";
}

TEST_F(KMReserveOrderPlaceTest, ARefusalWithoutTimeDataOnlyShowsTheMessage) {
    openReady();
    const auto times = page->currentTimePriceItem;
    const auto slot = page->currentTimeItem;
    ASSERT_TRUE(place());
    // A refusal whose time_ret has an empty day list only toasts; days, slot and pay button stay
    // as they were.
    answer(kPlace, {{"code", 4001}, {"message", "预约失败"}, {"time_ret", {{"time_pairs", boost::json::array{}}}}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"预约失败"});
    EXPECT_EQ(page->currentTimePriceItem, times);
    EXPECT_EQ(page->currentTimeItem, slot);
    EXPECT_TRUE(page->payEnabled());
}

TEST_F(KMReserveOrderPlaceTest, ARefusalForAPageThatIsGoneIsStillShown) {
    openReady();
    ASSERT_TRUE(place());
    // The page is popped and released before the answer arrives, yet the answer's toast still
    // shows.
    std::weak_ptr<Page> gone = page;
    app->navigation->popViewController(false);
    page.reset();
    env.advance(1);
    ASSERT_TRUE(gone.expired()) << "the place call holds the page weakly";
    answer(kPlace, {{"code", Page::kSlotTakenCode}, {"message", "该时段已约满"}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"该时段已约满"});
}

}  // namespace
