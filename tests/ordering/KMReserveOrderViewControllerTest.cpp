/*
 * Drives the reservation page through a UI tester and the scripted server of the shared fixture.
 * Each test opens the page, answers or fails its estimate request (kPreorder) and then its
 * time-price request (kTimePrice), and checks labels, layout and whether the pay button is
 * enabled. The time-price request is only sent once the estimate is answered, so tests always
 * answer kPreorder first. env.advance(1) lets pushes, presentations and keyboard moves finish
 * between steps. Table-driven tests pop the page at the end of each case, so the next case opens a
 * fresh one.
 */
#include <gtest/gtest.h>

#include "KMKit/KMUserProfileModel.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMAlertSheetView.h"
#include "account/KMAddUserCarViewController.h"
#include "account/KMCarSelectViewController.h"
#include "account/KMLoginViewController.h"
#include "ordering/KMReserveTimeScrollView.h"
#include "payment/KMCouponListViewController.h"
#include "platform/ui/Keyboard.h"
#include "tests/ordering/KMReserveOrderFixture.h"

namespace {

using harness::text;
using Page = KMReserveOrderViewController;
using reservetest::Estimate;
using reservetest::kPreorder;
using reservetest::kTimePrice;
using reservetest::TimePrice;

// The worker section's y while the discount row is visible. When the row hides, the section moves
// up by kDiscountRowHeight, for example 302 - 45 = 257.
constexpr double kWorkerSectionTop = 302;   // with the discount row shown
constexpr double kDiscountRowHeight = 45;

class KMReserveOrderViewControllerTest : public reservetest::ReserveOrderTest {
protected:
    // Taps the service-type row and returns the sheet found one step later, or null. EXPECT rather
    // than ASSERT is used so the helper can still return a value; callers assert on the result
    // themselves.
    std::shared_ptr<KMAlertSheetView> openSheet() {
        EXPECT_TRUE(tester.tap(typeRow())) << tester.lastError() << tree();
        env.advance(1);
        return tester.find<KMAlertSheetView>(harness::ofType<KMAlertSheetView>("service sheet"));
    }
    // Chooses the sheet's row with this text.
    void chooseItem(const std::string& levelDesc) {
        const auto sheet = openSheet();
        ASSERT_TRUE(sheet) << tree();
        std::shared_ptr<ui::View> row;
        // The same text can also sit outside the sheet; for example the type row's main label
        // shows the current item's name. So a match only counts when its superview chain reaches
        // the sheet.
        for (const auto& found : tester.findAll(text(levelDesc))) {
            // The climb stops as soon as a row is set, so if several matches lie inside the sheet,
            // the first one found wins.
            for (auto up = found; up && !row; up = up->superview()) {
                if (up == sheet) row = found;
            }
        }
        ASSERT_TRUE(row && tester.tap(row)) << tester.lastError() << tree();
        env.advance(1);
    }
    // The worker mark view is the section that moves when the discount row shows or hides; the
    // layout checks read its y.
    double workerSectionTop() const { return page->reserveWorkerMarkView->frame().y(); }
    // A tap on the form below its last section, an empty part of it while the discount row is
    // hidden (a plain view marks the spot for the tester).
    bool tapEmptyPartOfTheForm() {
        // The spot is placed just below the worker section. That spot is only empty while the
        // discount row is hidden and the section sits 45 points higher.
        EXPECT_TRUE(discountRow()->hidden);
        // The spot is made once and kept, so a second call taps the same place instead of stacking
        // another view.
        if (!emptySpot_) {
            emptySpot_ = ui::make<ui::View>(ui::Rect{0, page->reserveWorkerMarkView->frame().maxY() + 5, 10, 10});
            page->scrollView->addSubview(emptySpot_);
        }
        return tester.tap(emptySpot_);
    }
    // Searches the whole window, so this returns null once the picker has closed.
    std::shared_ptr<KMReserveTimeScrollView> picker() const {
        return tester.find<KMReserveTimeScrollView>(harness::ofType<KMReserveTimeScrollView>("time picker"));
    }

private:
    std::shared_ptr<ui::View> emptySpot_;
};

TEST_F(KMReserveOrderViewControllerTest, TheFirstLoadAsksForTheEstimateAgainThenTheTimesAndShowsTheDefaultSlot) {
    open();
    EXPECT_EQ(page->title(), "预约服务");
    ASSERT_EQ(sentCount(kPreorder), 1u);
    EXPECT_EQ(sent(kPreorder, "carid"), "8");
    // Times are not asked for until the estimate answer arrives.
    EXPECT_EQ(sentCount(kTimePrice), 0u);
    EXPECT_FALSE(page->payEnabled()) << "no slot yet";
    EXPECT_EQ(page->reserveAdressCarView->reserveAddressView->mainLabel->text(), "朝阳区建国路");
    EXPECT_EQ(page->reserveAdressCarView->reserveCarView->mainLabel->text(), "京A12345\n奥迪  A4L 中型车");

    // The estimate answer sets off exactly one time-price request, carrying the position, car and
    // service item id 31 from that answer.
    answer(kPreorder, Estimate{}.json());
    ASSERT_EQ(sentCount(kTimePrice), 1u);
    EXPECT_EQ(lastParams(kTimePrice),
              (accounttest::Pairs{{"lat", "39.9999999"}, {"lon", "116.3969709"}, {"carid", "8"}, {"vaid", "31"}}))
        << "no discount is asked for";
    answer(kTimePrice, TimePrice{}.json());

    EXPECT_EQ(typeRow()->mainLabel->text(), "精洗");
    EXPECT_EQ(typeRow()->contentLabel()->text(), "服务介绍");
    EXPECT_EQ(timeRow()->mainLabel->text(), "明天\n08:00-10:00");
    EXPECT_EQ(timeRow()->contentLabel()->text(), "￥100");
    EXPECT_EQ(page->payInfoLabel->text(), "共计：￥100");
    EXPECT_FALSE(page->payInfoLabel->hidden);
    EXPECT_TRUE(page->payEnabled()) << tree();
    EXPECT_TRUE(discountRow()->hidden);
    // With no discount the row is hidden, so the section sits at 302 - 45 = 257.
    EXPECT_EQ(workerSectionTop(), kWorkerSectionTop - kDiscountRowHeight);
    EXPECT_EQ(sentCount(kPreorder), 1u) << "the car is the estimate's now";
}

TEST_F(KMReserveOrderViewControllerTest, APriceRuleAppliesTheDiscountOfTheAnswer) {
    struct Case {
        const char* name;
        const char* price;
        std::optional<boost::json::object> discount;
        const char* discountValue;   // nullptr: the discount row is hidden
        const char* total;
        const char* offer;
    };
    // Worked totals: rate 8.5 on 100 gives 85.00. Rate 8.125 on 100 gives 81.25 while the row
    // shows one decimal, 8.1. An amount of 30 on 20 stops at 0.00 rather than going negative. An
    // unknown type_id shows the row with an empty value and leaves 50 untouched. With no discount
    // the price string is echoed unformatted as 99.9.
    const Case cases[] = {
        {"rate 8.5 on 100", "100", reservetest::rateDiscount("77", 8.5), "8.5折", "共计：￥85.00", "月卡，实付低至68元"},
        {"rate 8.125 on 100, rounded once", "100", reservetest::rateDiscount("80", 8.125), "8.1折", "共计：￥81.25", "月卡，实付低至65元"},
        {"amount 30 on 20", "20", reservetest::amountDiscount("78", 30), "￥30.00", "共计：￥0.00", "月卡，实付低至0元"},
        {"unknown kind", "50", boost::json::object{{"id", "79"}, {"type_id", 9}, {"value", 3}, {"type", "礼券"}}, "",
         "共计：￥50.00", "月卡，实付低至40元"},
        {"no discount: the price as sent", "99.9", std::nullopt, nullptr, "共计：￥99.9", "月卡，实付低至80元"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimePrice prices;
        prices.defaultSlot = reservetest::slot(1780300800, c.price);
        prices.discount = c.discount;
        // Each case opens a new page with the default estimate and these prices.
        openAndLoad({}, prices);
        EXPECT_EQ(discountRow()->hidden, c.discountValue == nullptr);
        EXPECT_EQ(timeRow()->separateView->hidden, c.discountValue == nullptr);
        // The section is at 302 with the row shown and at 257 without it.
        EXPECT_EQ(workerSectionTop(), kWorkerSectionTop - (c.discountValue ? 0 : kDiscountRowHeight));
        if (c.discountValue) {
            EXPECT_EQ(discountRow()->contentLabel()->text(), c.discountValue);
        }
        EXPECT_EQ(page->payInfoLabel->text(), c.total);
        EXPECT_EQ(page->payInfoSubLabel->text(), c.offer);
        EXPECT_TRUE(page->payEnabled());
        // Popping the page lets the next case start from a fresh page and fresh requests.
        app->navigation->popViewController(false);
        env.advance(1);
    }
}

TEST_F(KMReserveOrderViewControllerTest, TheAgreementDecidesThePayButtonOnlyWithAServiceItemAndASlot) {
    struct Case {
        const char* name;
        bool withSlot;
    };
    for (const Case c : {Case{"with a slot", true}, Case{"without a slot", false}}) {
        SCOPED_TRACE(c.name);
        TimePrice prices;
        // Resetting the optional removes the default slot from the answer, so the page has nothing
        // to pay for.
        if (!c.withSlot) prices.defaultSlot.reset();
        openAndLoad({}, prices);
        EXPECT_EQ(page->payEnabled(), c.withSlot);

        // Unchecking turns the button off whether or not a slot exists.
        ASSERT_TRUE(tester.tap(agreementRow()->imageView()));
        EXPECT_FALSE(agreementRow()->isSelected());
        EXPECT_EQ(agreementRow()->currentImage()->name(), "IconGRoundOff");
        EXPECT_FALSE(page->payEnabled());

        // Checking the agreement again restores the button, but only if there is a slot.
        ASSERT_TRUE(tester.tap(agreementRow()->imageView()));
        EXPECT_TRUE(agreementRow()->isSelected());
        EXPECT_EQ(agreementRow()->currentImage()->name(), "IconGRoundOn");
        EXPECT_EQ(page->payEnabled(), c.withSlot);
        app->navigation->popViewController(false);
        env.advance(1);
    }
}

TEST_F(KMReserveOrderViewControllerTest, AnUncheckedAgreementKeepsTheButtonOffThroughRefreshes) {
    openAndLoad();
    ASSERT_TRUE(tester.tap(agreementRow()->imageView()));
    // Calls the picker's delegate method directly, as a confirm of the default slot would. The
    // unchecked agreement still keeps the button off.
    page->reserveTimeSelectedWith(page->currentTimePriceItem->default_time_pair);
    EXPECT_FALSE(page->payEnabled());
}

TEST_F(KMReserveOrderViewControllerTest, TheSameServiceItemChangesNothingAnotherAsksForItsTimes) {
    TimePrice prices;
    prices.discount = reservetest::rateDiscount("77", 8.5);
    openAndLoad({}, prices);
    // Picking the item already shown sends no new request and keeps the slot.
    chooseItem("精洗");
    EXPECT_EQ(sentCount(kTimePrice), 1u);
    EXPECT_TRUE(page->payEnabled());

    // A different item clears the slot, discount and total, and asks for times with its id, 32.
    chooseItem("镀晶");
    EXPECT_EQ(page->currentTimeItem, nullptr);
    EXPECT_EQ(page->orderPlaceInfo.vaid, "32");
    EXPECT_EQ(typeRow()->mainLabel->text(), "镀晶");
    EXPECT_FALSE(page->payEnabled());
    EXPECT_TRUE(discountRow()->hidden);
    EXPECT_TRUE(page->payInfoLabel->hidden);
    ASSERT_EQ(sentCount(kTimePrice), 2u);
    EXPECT_EQ(sent(kTimePrice, "vaid"), "32");

    // A later answer with a default slot shows it with its price and total at once.
    TimePrice later;
    later.defaultSlot = reservetest::slot(1780315200, "150", "12:00-14:00");
    answer(kTimePrice, later.json());
    EXPECT_EQ(timeRow()->mainLabel->text(), "明天\n12:00-14:00");
    EXPECT_EQ(timeRow()->mainLabel->textColor, ui::Color::blackColor());
    EXPECT_EQ(page->payInfoLabel->text(), "共计：￥150");
    EXPECT_TRUE(page->payEnabled());

    // One without a default slot leaves the server's word in red and the button off.
    chooseItem("精洗");
    TimePrice none;
    none.defaultSlot.reset();
    none.message = "该服务暂无可约时间";
    answer(kTimePrice, none.json());
    EXPECT_EQ(timeRow()->mainLabel->text(), "该服务暂无可约时间");
    EXPECT_EQ(timeRow()->mainLabel->textColor, ui::Color::redColor());
    EXPECT_FALSE(page->payEnabled());
    // Two taps leave the agreement checked again, so only the missing slot can keep the button
    // off.
    ASSERT_TRUE(tester.tap(agreementRow()->imageView()));
    ASSERT_TRUE(tester.tap(agreementRow()->imageView()));
    EXPECT_FALSE(page->payEnabled()) << "the agreement never enables placing without a slot";
}

TEST_F(KMReserveOrderViewControllerTest, ASheetAnswerWithoutAChosenRowChangesNothing) {
    openAndLoad();
    // A sheet with no rows, answered at index 0, matches nothing. The page keeps item 31 and sends
    // no request.
    const auto empty = KMAlertSheetView::create();
    page->alertSheet(*empty, 0);
    const auto sheet = openSheet();
    ASSERT_TRUE(sheet);
    // The real sheet's first button is its cancel button; closing the sheet that way also changes
    // nothing.
    ASSERT_TRUE(tester.tap(sheet->buttonArray.front())) << "取消";
    env.advance(1);
    EXPECT_EQ(sentCount(kTimePrice), 1u);
    EXPECT_EQ(page->currentVasItem->vasId, "31");
    EXPECT_TRUE(page->payEnabled());
}

TEST_F(KMReserveOrderViewControllerTest, AnAnswerForAnEarlierServiceItemIsDropped) {
    openAndLoad();
    chooseItem("镀晶");
    // Chosen back while the answer for 镀晶 is still on its way.
    const auto sheet = KMAlertSheetView::create();
    // Builds a sheet listing the estimate's items with 31 marked, then answers it directly. This
    // selects an item again before the 镀晶 request has come back.
    sheet->addReserveButtonWith(page->orderInfo->vasArray, std::string("31"));
    page->alertSheet(*sheet, 1);
    // Both requests are still open. The next answer goes to the older one, for 镀晶.
    ASSERT_EQ(server->openCount(kTimePrice), 2u);
    TimePrice stale;
    stale.defaultSlot = reservetest::slot(1780315200, "150");
    answer(kTimePrice, stale.json());
    EXPECT_EQ(page->currentTimeItem, nullptr) << "the answer for 镀晶 came after 精洗 was chosen";
    answer(kTimePrice, TimePrice{}.json());
    ASSERT_TRUE(page->currentTimeItem);
    EXPECT_EQ(page->payInfoLabel->text(), "共计：￥100");
}

// The car chooser gets the page's current car id. Choosing a car through its delegate method
// clears the slot at once.
TEST_F(KMReserveOrderViewControllerTest, AnotherCarClearsTheSlotAndTheNextAppearanceAsksWithIt) {
    openAndLoad();
    ASSERT_TRUE(tester.tap(page->reserveAdressCarView->reserveCarView));
    env.advance(1);
    const auto chooser = std::dynamic_pointer_cast<KMCarSelectViewController>(top());
    ASSERT_TRUE(chooser) << tree();
    EXPECT_EQ(chooser->carId, "8");

    auto other = std::make_shared<KMUserCarModel>();
    other->carId = "9";
    other->plate = "京B67890";
    page->onCarSelected({other}, "9");
    EXPECT_EQ(page->currentTimeItem, nullptr);
    // The new estimate request waits until the page appears again.
    EXPECT_EQ(sentCount(kPreorder), 1u) << "nothing is asked while the chooser shows";
    app->navigation->popViewController(false);
    env.advance(1);
    ASSERT_EQ(sentCount(kPreorder), 2u);
    EXPECT_EQ(sent(kPreorder, "carid"), "9");
    // The new car has no brand or model set, so only blank spacing follows the line break.
    EXPECT_EQ(page->reserveAdressCarView->reserveCarView->mainLabel->text(), "京B67890\n   ");
    EXPECT_FALSE(page->payEnabled());
}

TEST_F(KMReserveOrderViewControllerTest, WithoutADefaultSlotTheFirstAnswerShowsTheMessageInRed) {
    TimePrice prices;
    prices.defaultSlot.reset();
    prices.message = "明天08:00后可预约";
    openAndLoad({}, prices);
    EXPECT_EQ(timeRow()->mainLabel->text(), "明天08:00后可预约");
    EXPECT_EQ(timeRow()->mainLabel->textColor, ui::Color::redColor());
    EXPECT_EQ(timeRow()->mainLabel->numberOfLines, 0);
    EXPECT_TRUE(timeRow()->contentView()->hidden);
    EXPECT_TRUE(page->payInfoLabel->hidden);
    EXPECT_TRUE(page->payInfoSubLabel->hidden);
    EXPECT_FALSE(page->payEnabled());
    EXPECT_TRUE(timeRow()->userInteractionEnabled) << "the picker still opens";
    // The first-load flag drops after the first time-price answer, even one without a slot.
    EXPECT_FALSE(page->fistLoadData);
}

TEST_F(KMReserveOrderViewControllerTest, TheTimeRowOpensThePickerOnTheFirstDayWithoutASlot) {
    TimePrice prices;
    prices.defaultSlot.reset();
    openAndLoad({}, prices);
    ASSERT_TRUE(tester.tap(timeRow())) << tester.lastError();
    env.advance(1);
    const auto shown = picker();
    ASSERT_TRUE(shown) << tree();
    EXPECT_EQ(shown->currentTimeItem, nullptr);
    // With no page slot the picker opens on the first day, showing that day's slots with none
    // chosen.
    EXPECT_TRUE(tester.has(text("10:00-12:00"))) << "the first day's slots";

    ASSERT_TRUE(tester.tap(text("10:00-12:00"))) << tester.lastError();
    ASSERT_TRUE(tester.tap(text("确定"))) << tester.lastError();
    env.advance(1);
    EXPECT_FALSE(picker());
    EXPECT_EQ(timeRow()->mainLabel->text(), "明天\n10:00-12:00");
    EXPECT_EQ(timeRow()->mainLabel->textColor, ui::Color::blackColor());
    // The picked slot brings its own price, 120, into both the row and the total.
    EXPECT_EQ(timeRow()->contentLabel()->text(), "￥120");
    EXPECT_EQ(page->payInfoLabel->text(), "共计：￥120");
    EXPECT_TRUE(page->payEnabled());
}

TEST_F(KMReserveOrderViewControllerTest, ThePickerOpensOnThePagesSlotAndCancelKeepsIt) {
    openAndLoad();
    const auto slot = page->currentTimeItem;
    ASSERT_TRUE(tester.tap(timeRow())) << tester.lastError();
    env.advance(1);
    ASSERT_TRUE(picker()) << tree();
    // The picker is handed the page's own slot object, not a copy.
    EXPECT_EQ(picker()->currentTimeItem, slot);
    ASSERT_TRUE(tester.tap(text("10:00-12:00"))) << tester.lastError();
    // Cancel throws away the slot tapped in the picker; the page keeps its earlier slot.
    ASSERT_TRUE(tester.tap(text("取消"))) << tester.lastError();
    env.advance(1);
    EXPECT_EQ(page->currentTimeItem, slot);
    EXPECT_EQ(timeRow()->mainLabel->text(), "明天\n08:00-10:00");
}

TEST_F(KMReserveOrderViewControllerTest, ATransportFailureShowsTheErrorViewAndReloadRepeatsThatRequest) {
    open();
    // A transport failure shows a toast and the error view. Reload repeats only the request that
    // failed.
    fail(kPreorder);
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络错误"});
    ASSERT_TRUE(tester.has(text("网络不给力"))) << tree();
    ASSERT_TRUE(tester.tap(text("重新加载")));
    ASSERT_EQ(sentCount(kPreorder), 2u);
    answer(kPreorder, Estimate{}.json());
    EXPECT_FALSE(tester.has(text("网络不给力")));

    fail(kTimePrice);
    ASSERT_TRUE(tester.has(text("网络不给力")));
    // The flag stays set because a failed transport is not an answer.
    EXPECT_TRUE(page->fistLoadData) << "a transport failure is no answer";
    ASSERT_TRUE(tester.tap(text("重新加载")));
    // After a time-price failure, reload sends only the time-price request again; the estimate
    // count stays at 2.
    EXPECT_EQ(sentCount(kPreorder), 2u);
    ASSERT_EQ(sentCount(kTimePrice), 2u);
    answer(kTimePrice, TimePrice{}.json());
    EXPECT_FALSE(tester.has(text("网络不给力")));
    EXPECT_TRUE(page->payEnabled());
}

TEST_F(KMReserveOrderViewControllerTest, AnyOtherErrorHidesTheErrorView) {
    open();
    fail(kPreorder);
    ASSERT_TRUE(tester.has(text("网络不给力")));
    ASSERT_TRUE(tester.tap(text("重新加载")));
    // An answer carrying an error code is still an answer, so the error view goes away.
    answer(kPreorder, {{"code", 1001}, {"message", "服务繁忙"}});
    EXPECT_FALSE(tester.has(text("网络不给力")));

    // Reload is called directly because the error view is no longer shown.
    page->onReloadAction();
    answer(kPreorder, Estimate{}.json());
    answer(kTimePrice, {{"code", 2001}, {"message", "该地区暂不支持预约"}});
    EXPECT_FALSE(tester.has(text("网络不给力")));
    EXPECT_EQ(timeRow()->mainLabel->text(), "该地区暂不支持预约");
    EXPECT_EQ(timeRow()->mainLabel->textColor, ui::Color::redColor());
    // A time-price error code shows the server's message in red, hides the row's indicator and
    // locks the row.
    EXPECT_TRUE(timeRow()->indicateView()->hidden);
    EXPECT_FALSE(timeRow()->userInteractionEnabled) << "the time row is locked";
}

TEST_F(KMReserveOrderViewControllerTest, AnEstimateWithoutACarAsksForNoTimesAndOffersTheAddCarPage) {
    Estimate estimate;
    // Without a car the estimate is asked for with an empty carid. On its first appearance the
    // page pushes the add-car form.
    estimate.car.reset();
    open(estimate);
    EXPECT_EQ(sent(kPreorder, "carid"), "");
    EXPECT_EQ(page->reserveAdressCarView->reserveCarView->mainLabel->text(), "请添加车辆");
    const auto form = std::dynamic_pointer_cast<KMAddUserCarViewController>(top());
    ASSERT_TRUE(form) << tree();
    // The form is not given an existing car id.
    EXPECT_LT(form->carid, 1);

    answer(kPreorder, estimate.json());
    EXPECT_EQ(sentCount(kTimePrice), 0u);
    app->navigation->popViewController(false);
    env.advance(1);
    // Each time the page appears without a car it asks for the estimate again.
    EXPECT_EQ(sentCount(kPreorder), 2u) << "every appearance without a car asks again";
    EXPECT_EQ(top(), page) << "only the first appearance opens the add-car page";
}

TEST_F(KMReserveOrderViewControllerTest, AnEstimateWithoutServiceItemsHidesTheFormBelowTheCar) {
    Estimate estimate;
    estimate.items = boost::json::array{};
    open(estimate);
    EXPECT_TRUE(page->reserveTypeView->hidden);
    EXPECT_TRUE(page->reserveWorkerMarkView->hidden);
    EXPECT_TRUE(page->payInfoLabel->hidden);
    EXPECT_FALSE(page->payEnabled());
    answer(kPreorder, estimate.json());
    EXPECT_EQ(page->currentVasItem, nullptr);
    // Times are still asked for, but with an empty item id.
    EXPECT_EQ(sent(kTimePrice, "vaid"), "");
}

TEST_F(KMReserveOrderViewControllerTest, ALoggedOutUserGetsTheLogInForEveryActionAndNothingElse) {
    TimePrice prices;
    prices.discount = reservetest::rateDiscount("77", 8.5);
    openAndLoad({}, prices);
    // Logging out after the load means every target below is already set up. Each tap should then
    // present the log-in page.
    KMUserProfileModel::sharedModel()->isLogin = false;
    const std::vector<std::shared_ptr<ui::View>> targets = {
        page->reserveAdressCarView->reserveCarView, typeRow(), timeRow(), discountRow(), agreementRow()->imageView(),
        typeRow()->contentLabel(), agreementRow()->mainLabel, page->payButton};
    for (const auto& target : targets) {
        SCOPED_TRACE(target->describe());
        ASSERT_TRUE(tester.tap(target)) << tester.lastError();
        env.advance(1);
        EXPECT_TRUE(std::dynamic_pointer_cast<KMLoginViewController>(page->presentedViewController()));
        EXPECT_EQ(top(), page);
        // Each log-in page is dismissed before the next tap, so every target starts from the page
        // itself.
        page->dismissViewController(false);
        env.advance(1);
    }
    // No tap had any effect of its own: the agreement stays checked and no order is placed.
    EXPECT_TRUE(agreementRow()->isSelected());
    EXPECT_EQ(sentCount(reservetest::kPlace), 0u);
}

TEST_F(KMReserveOrderViewControllerTest, TheDiscountListOpensForTheServiceWithoutAPlainPaymentRow) {
    TimePrice prices;
    prices.discount = reservetest::rateDiscount("77", 8.5);
    openAndLoad({}, prices);
    ASSERT_TRUE(tester.tap(discountRow()));
    env.advance(1);
    const auto list = std::dynamic_pointer_cast<KMCouponListViewController>(top());
    ASSERT_TRUE(list) << tree();
    EXPECT_EQ(list->titleStr, "优惠抵扣券");
    EXPECT_EQ(list->subId, "31");
    // No type filter is passed; the current discount's id, 77, is marked as selected.
    EXPECT_EQ(list->typeId, std::nullopt);
    EXPECT_FALSE(list->expire);
    EXPECT_EQ(list->selectedId, "77");

    auto picked = std::make_shared<KMDiscountModel>();
    picked->discountId = "80";
    picked->type_id = 1;
    picked->value = 10;
    picked->type = "抵用券";
    // Calls the coupon list's delegate method directly. A type 1 coupon worth 10 takes 10 off the
    // price of 100, giving 90.00.
    page->onCouponSelect(picked, std::nullopt);
    app->navigation->popViewController(false);
    env.advance(1);
    EXPECT_EQ(discountRow()->mainLabel->text(), "抵用券");
    EXPECT_EQ(page->payInfoLabel->text(), "共计：￥90.00");
}

TEST_F(KMReserveOrderViewControllerTest, LinksOpenTheirPages) {
    openAndLoad();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::View>()> target;
        const char* url;
    };
    const Case cases[] = {
        {"service introduction", [this] { return std::static_pointer_cast<ui::View>(typeRow()->contentLabel()); },
         "https://m.example/intro31"},
        {"agreement", [this] { return std::static_pointer_cast<ui::View>(agreementRow()->mainLabel); },
         "https://m.example/agreement"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tester.tap(c.target())) << tester.lastError();
        env.advance(1);
        const auto web = std::dynamic_pointer_cast<KMBridgedWebViewController>(top());
        ASSERT_TRUE(web) << tree();
        EXPECT_EQ(web->url, c.url);
        app->navigation->popViewController(false);
        env.advance(1);
    }
    // Tapping the agreement text opens the page but does not toggle the check mark.
    EXPECT_TRUE(agreementRow()->isSelected()) << "the link is not the check mark";
}

TEST_F(KMReserveOrderViewControllerTest, OnlyServiceIntroductionsOfListedRowsOpen) {
    openAndLoad();
    const auto sheet = openSheet();
    ASSERT_TRUE(sheet);
    // Sub-button index 2 opens the introduction of item 32; indexes 0 and 3 below open nothing.
    page->alertSheetClickedSubButtonAtIndex(*sheet, 2);
    env.advance(1);
    const auto web = std::dynamic_pointer_cast<KMBridgedWebViewController>(top());
    ASSERT_TRUE(web) << tree();
    EXPECT_EQ(web->url, "https://m.example/intro32");
    app->navigation->popViewController(false);
    env.advance(1);

    for (long row : {0L, 3L}) {
        page->alertSheetClickedSubButtonAtIndex(*sheet, row);
        env.advance(1);
        EXPECT_EQ(top(), page) << row;
    }

    // Once the fixture's pointer and the navigation stack let go, the weak pointer shows whether
    // anything else still holds the page.
    std::weak_ptr<Page> gone = page;
    app->navigation->popViewController(false);
    page.reset();
    env.advance(1);
    EXPECT_TRUE(gone.expired()) << "a page left with its sheet open is freed";
}

TEST_F(KMReserveOrderViewControllerTest, TheOfferCommandCarriesTheCarAsAnEncodedParameter) {
    struct Case {
        const char* name;
        std::optional<std::string> url;
        std::optional<std::string> carId;
        std::optional<std::string> command;
    };
    // The car id is percent-encoded: & becomes %26 and the space %20, while = is kept. With no car
    // the URL is returned unchanged. With no offer URL there is no command at all.
    const Case cases[] = {
        {"a car", "kamuro://card?from=reserve", "8", "kamuro://card?from=reserve&carid=8"},
        {"an id to encode", "kamuro://card?from=reserve", "8&x=1 2", "kamuro://card?from=reserve&carid=8%26x=1%202"},
        {"no car", "kamuro://card?from=reserve", std::nullopt, "kamuro://card?from=reserve"},
        {"no offer URL", std::nullopt, "8", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Estimate estimate;
        estimate.recommendUrl = c.url;
        open(estimate);
        // The car id is set after the estimate has loaded, so the command reads exactly this
        // value.
        page->orderPlaceInfo.carId = c.carId;
        EXPECT_EQ(page->offerCommand(), c.command);
        app->navigation->popViewController(false);
        env.advance(1);
    }
}

TEST_F(KMReserveOrderViewControllerTest, TheKeyboardLiftsTheFormAndATapOnTheFormPutsItAway) {
    openAndLoad();
    ASSERT_TRUE(tester.type("车在地库", harness::into("可输入注意事项或其他需求")));
    env.advance(1);
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // The form rises by the keyboard height less the bottom bar, and comes back to 0 when the
    // keyboard goes.
    EXPECT_EQ(page->scrollView->frame().y(), Page::kBottomBarHeight - ui::Keyboard::kHeight);

    page->hideKeyboard();
    env.advance(1);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(page->scrollView->frame().y(), 0);

    ASSERT_TRUE(tester.type("A123", harness::into("如洁途员工推荐，可输入员工工号")));
    const auto input = page->workerTextField.lock();
    ASSERT_TRUE(input);
    // Return in the worker field is refused, which ends editing. The text typed before it stays.
    EXPECT_FALSE(page->shouldChangeCharactersInRange(*input, {0, 0}, "\n"));
    env.advance(1);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(input->text(), "A123");
}

TEST_F(KMReserveOrderViewControllerTest, ATapOnTheFormEndsEditingOnlyWhileTheFormIsLifted) {
    openAndLoad();
    const auto remark = page->commentTextField.lock();
    ASSERT_TRUE(remark);
    // The input takes the focus; the keyboard is on its way and the form is not lifted yet.
    ASSERT_TRUE(tester.tap(harness::into("可输入注意事项或其他需求"))) << tester.lastError();
    ASSERT_TRUE(remark->isFirstResponder());
    ASSERT_EQ(page->scrollView->frame().y(), 0);
    // The tap comes before the form has risen, so focus stays on the remark field.
    ASSERT_TRUE(tapEmptyPartOfTheForm()) << tester.lastError();
    EXPECT_TRUE(remark->isFirstResponder()) << "nothing happens";
    env.advance(1);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    ASSERT_EQ(page->scrollView->frame().y(), Page::kBottomBarHeight - ui::Keyboard::kHeight);

    // Lifted, the same tap puts the keyboard away.
    ASSERT_TRUE(tapEmptyPartOfTheForm()) << tester.lastError();
    EXPECT_FALSE(remark->isFirstResponder());
    env.advance(1);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(page->scrollView->frame().y(), 0);
}

}  // namespace
