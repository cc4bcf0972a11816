/*
 * Tests the page for paying for services added to an order. The page is opened with a decoded
 * model of services, each of which may come with a proposed discount. It lists one row per service
 * and one per discount, with the deduction and the total to pay, and counts down remain_seconds.
 * Tapping a discount row opens the coupon list, and onCouponSelect replaces or clears the discount
 * for a service type. Submitting posts the chosen discounts, and the answer's state decides
 * between the success page and online payment. A separate launcher fetches the payment info and
 * picks which page to open.
 */
#include "payment/KMValueaddSelectDiscountViewController.h"

#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <memory>
#include <string>
#include <vector>

#include "KMKit/KMDiscountModel.h"
#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMUIKit/UIColorKMKit.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMPayOrderAdditionalViewController.h"
#include "payment/KMValueaddPayLauncher.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using accounttest::Pairs;
using harness::text;

// kSubmit receives the chosen discounts. kInfo is what the launcher asks before it opens a page.
constexpr const char* kSubmit = "third_party/api/order/valueadd_pay_result";
constexpr const char* kInfo = "third_party/api/order/valueadd_pay_info";

// In the cases below, type 1 takes the value off as an amount, capped at the price. Type 2 is a
// rate out of ten, so 8 means 80% is paid. Any other type shows an empty row with no deduction.
boost::json::object discount(const char* id, int type, double value, const char* typeId, const char* name) {
    return {{"id", id}, {"type_id", type}, {"value", value}, {"value_added_type_id", typeId}, {"name_desc", name}};
}

// The offer is attached under "discount" only when one is given, so a service without it has no
// discount row.
boost::json::object service(int id, double price, const char* typeId, const char* pictag, const char* name,
                            const boost::json::value& offer = nullptr) {
    boost::json::object item{{"id", id}, {"price", price}, {"type_id", typeId}, {"pictag", pictag}, {"desc", name}};
    if (!offer.is_null()) item["discount"] = offer;
    return item;
}

// The default remain of 300 seconds keeps the countdown from running out during a test.
boost::json::object answerWith(boost::json::array services, int remain = 300) {
    return {{"code", 0}, {"orderid", "77"}, {"remain_seconds", remain}, {"added_values", std::move(services)}};
}

std::shared_ptr<KMProValueaddSelectDiscountModel> modelOf(const boost::json::object& answer) {
    auto model = std::make_shared<KMProValueaddSelectDiscountModel>();
    model->decdeResponseData(answer);
    return model;
}

class ValueaddDiscountTest : public accounttest::AccountScreenTest {
protected:
    // A page left counting keeps itself alive: the test leaves it as the back button does.
    ~ValueaddDiscountTest() override {
        if (page) page->viewWillPopback();
    }

    // page is kept in the fixture, so the destructor can stop its countdown if a test leaves it
    // running.
    void open(boost::json::array services, int remain = 300) {
        page = KMValueaddSelectDiscountViewController::create();
        page->orderValueaddPayModel = modelOf(answerWith(std::move(services), remain));
        push(page);
    }
    // The shown rows of the list, top first: main label and content label.
    std::vector<std::pair<std::string, std::string>> shownRows() const {
        std::vector<std::pair<std::string, std::string>> shown;
        for (const auto& view : page->scrollView->subviews()) {
            const auto row = std::dynamic_pointer_cast<KMActionView>(view);
            if (row && !row->hidden) shown.emplace_back(row->mainLabel->text(), row->contentLabel()->text());
        }
        return shown;
    }
    std::string total() const { return page->payInfoLabel->text(); }
    std::shared_ptr<ui::ViewController> top() const { return app->navigation->topViewController(); }
    // Builds an amount-off discount of 5 for the given service type. The page matches the type to
    // decide which service it replaces the discount for.
    std::shared_ptr<KMDiscountModel> discountModel(const char* id, const char* typeId) {
        auto model = std::make_shared<KMDiscountModel>();
        model->discountId = id;
        model->type_id = 1;
        model->value = 5;
        model->value_added_type_id = typeId;
        model->name_desc = std::string("券") + id;
        return model;
    }
    // Back from the discount list, as the list closes itself.
    void returnFromList() {
        // Popping with animation needs the one-second advance to finish before the page is checked
        // again.
        app->navigation->popViewController(true);
        env.advance(1);
    }

    std::shared_ptr<KMValueaddSelectDiscountViewController> page;
};

TEST_F(ValueaddDiscountTest, TheProposedDiscountsAreTakenOffToTheFen) {
    struct Case {
        const char* name;
        boost::json::object item;
        std::vector<std::pair<std::string, std::string>> rows;
        const char* total;
    };
    // The deduction is the price minus the amount to pay after rounding to the fen. 50 off a 30
    // price is capped at 30, leaving 0.00. Rate 8.5 on 33.33 gives 28.3305, so 28.33 is paid and
    // 5.00 is deducted. Rate 8.125 on 100 gives 81.25 paid and 18.75 deducted.
    const Case cases[] = {
        {"amount off above the price", service(7, 30, "t1", "wax", "打蜡", discount("301", 1, 50, "t1", "满50减50")),
         {{"打蜡", "￥30.00"}, {"满50减50", "-￥30.00"}}, "共计：￥0.00"},
        {"rate of 8", service(7, 40, "t1", "glass", "玻璃", discount("302", 2, 8, "t1", "八折")),
         {{"玻璃", "￥40.00"}, {"八折", "-￥8.00"}}, "共计：￥32.00"},
        {"rate rounded to the fen", service(7, 33.33, "t1", "glass", "玻璃", discount("303", 2, 8.5, "t1", "八五折")),
         {{"玻璃", "￥33.33"}, {"八五折", "-￥5.00"}}, "共计：￥28.33"},
        // Half of 10.01 leaves 5.005, rounded up to 5.01 to pay: the deduction is what is left off.
        {"rate leaving a half fen", service(7, 10.01, "t1", "glass", "玻璃", discount("306", 2, 5, "t1", "五折")),
         {{"玻璃", "￥10.01"}, {"五折", "-￥5.00"}}, "共计：￥5.01"},
        {"rate with three decimals", service(7, 100, "t1", "glass", "玻璃", discount("305", 2, 8.125, "t1", "八一二五折")),
         {{"玻璃", "￥100.00"}, {"八一二五折", "-￥18.75"}}, "共计：￥81.25"},
        {"unknown kind", service(7, 20, "t1", "other", "其他", discount("304", 9, 5, "t1", "神秘")),
         {{"其他", "￥20.00"}, {"", ""}}, "共计：￥20.00"},
        {"no proposal", service(7, 25, "t1", "nosuch", "除味"), {{"除味", "￥25.00"}}, "共计：￥25.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open({c.item});
        EXPECT_EQ(shownRows(), c.rows);
        EXPECT_EQ(total(), c.total);
        // Stops the countdown before the next case opens a new page.
        page->viewWillPopback();
        env.advance(1);
    }
}

TEST_F(ValueaddDiscountTest, ThePageLaysOutItsBarsAndColoursTheAmounts) {
    open({service(7, 40, "t1", "deepclean", "深度清洁", discount("302", 2, 8, "t1", "八折"))});
    EXPECT_EQ(page->title(), "追加支付详情");
    EXPECT_EQ(page->timeOutLabel->frame(), (ui::Rect{0, 0, 320, 30}));
    EXPECT_EQ(page->scrollView->frame(), (ui::Rect{0, 70, 320, 568 - 198})) << "from the height at load";
    EXPECT_EQ(page->sendButton->frame(), (ui::Rect{215, 12, 93, 40}));
    // In the total label, index 3 is the currency sign. The amount from that sign on is red, and
    // the prefix before it has no colour of its own.
    EXPECT_EQ(page->payInfoLabel->attributedText().attributesAt(3).color, KMKit::colorWithHexString("#EF414DFF"));
    EXPECT_FALSE(page->payInfoLabel->attributedText().attributesAt(2).color);
    ASSERT_EQ(page->rows.size(), 2u);
    ASSERT_TRUE(page->rows[0]->currentImage());
    EXPECT_EQ(page->rows[0]->currentImage()->name(), "OrderDeepCleanIcon");
    ASSERT_TRUE(page->rows[1]->currentImage());
    EXPECT_EQ(page->rows[1]->currentImage()->name(), "OrderCouponIcon");
    EXPECT_TRUE(page->rows[1]->imageView()->highlighted);
    // The discount row is the one tagged 2000, with its icon highlighted and a red amount.
    EXPECT_EQ(page->rows[1]->tag, 2000);
    EXPECT_EQ(page->rows[1]->contentLabel()->textColor, KMKit::colorWithHexString("#EF414DFF"));
    EXPECT_EQ(page->scrollView->contentSize().height, 80);
}

// The proposed 10 off gives 20.00 at first. Tapping the discount opens the list with that
// discount's name as title, the service id and type, and the current discount id selected.
TEST_F(ValueaddDiscountTest, PayingInCashShowsTheFullPriceSendsNoEntryAndPreselectsMinusOne) {
    open({service(7, 30, "t1", "wax", "打蜡", discount("301", 1, 10, "t1", "减10"))});
    EXPECT_EQ(total(), "共计：￥20.00");
    ASSERT_TRUE(tester.tap(text("减10")));
    env.advance(1);
    auto list = std::dynamic_pointer_cast<KMCouponListViewController>(top());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->titleStr, "减10");
    EXPECT_EQ(list->subId, "7");
    EXPECT_EQ(list->typeId, "t1");
    EXPECT_FALSE(list->expire);
    EXPECT_EQ(list->selectedId, "301");
    EXPECT_EQ(list->delegate.lock().get(), static_cast<KMCouponListSelectDelegate*>(page.get()));

    // Clearing the discount for type t1 turns its row into a "not now" row with no amount and
    // restores the full price.
    page->onCouponSelect(nullptr, std::string("t1"));
    returnFromList();
    EXPECT_EQ(shownRows(), (std::vector<std::pair<std::string, std::string>>{{"打蜡", "￥30.00"}, {"暂不使用", ""}}))
        << "one service row and one discount row";
    EXPECT_EQ(total(), "共计：￥30.00");

    ASSERT_TRUE(tester.tap(text("暂不使用")));
    env.advance(1);
    list = std::dynamic_pointer_cast<KMCouponListViewController>(top());
    ASSERT_TRUE(list);
    // With no discount chosen, the list opens with "-1" selected.
    EXPECT_EQ(list->selectedId, "-1");
    returnFromList();

    ASSERT_TRUE(tester.tap(text("提交订单")));
    // With no discount for any service, the request carries only orderid.
    EXPECT_EQ(lastParams(kSubmit), (Pairs{{"orderid", "77"}})) << "no discounts key without entries";
}

// Discounts chosen for t1 and t2 replace the proposals 201 and 202. A discount with no service
// type is ignored. Each entry is sent as service id, a dot, then discount id, with entries joined
// by "|". Service 11 has no discount, so it has no entry.
TEST_F(ValueaddDiscountTest, ChosenDiscountsAreSentAsServiceDotDiscount) {
    open({service(7, 30, "t1", "wax", "打蜡", discount("201", 1, 5, "t1", "减5")),
          service(9, 40, "t2", "glass", "玻璃", discount("202", 1, 5, "t2", "减5")), service(11, 10, "t3", "other", "其他")});
    page->onCouponSelect(discountModel("301", "t1"), std::nullopt);
    page->onCouponSelect(discountModel("302", "t2"), std::nullopt);
    auto untyped = discountModel("999", "t1");
    untyped->value_added_type_id.reset();
    page->onCouponSelect(untyped, std::nullopt);   // changes nothing
    // viewWillAppear redraws the rows from the choices made through onCouponSelect.
    page->viewWillAppear(false);
    ASSERT_TRUE(tester.tap(text("提交订单")));
    EXPECT_EQ(lastParams(kSubmit), (Pairs{{"orderid", "77"}, {"discounts", "7.301|9.302"}}));
    EXPECT_TRUE(busy());
}

// State 10 means the order is already settled, so the success page opens. Any other state opens
// online payment with payType "add" and a countdown started from remain_seconds. The page's own
// timer is released in both cases.
TEST_F(ValueaddDiscountTest, TheSubmissionAnswerLeadsToTheSuccessPageOrThePayment) {
    struct Case {
        const char* name;
        int state;
        bool settled;
    };
    for (const auto& c : {Case{"settled", 10, true}, Case{"to pay", 0, false}}) {
        SCOPED_TRACE(c.name);
        open({service(7, 30, "t1", "wax", "打蜡")});
        ASSERT_TRUE(tester.tap(text("提交订单")));
        answer(kSubmit, {{"code", 0}, {"state", c.state}, {"orderid", "77"}, {"remain_seconds", 100}, {"value_adds_price", "30"}});
        env.advance(1);
        EXPECT_FALSE(page->timer);
        if (c.settled) {
            EXPECT_TRUE(std::dynamic_pointer_cast<KMPayOrderAdditionalViewController>(top()));
        } else {
            const auto pay = std::dynamic_pointer_cast<KMOnlinePayViewController>(top());
            ASSERT_TRUE(pay);
            EXPECT_EQ(pay->orderid, "77");
            EXPECT_EQ(pay->payType, "add");
            // 100 seconds minus the one second already passed shows 1:39.
            EXPECT_EQ(pay->payCountdownLabel->text(), "支付剩余时间 1:39") << "a second after it came in";
            // Stops the payment page's own countdown before returning to root.
            pay->viewWillPopback();
        }
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

// On failure the message is shown as a toast, the page stays on top and its countdown keeps
// running.
TEST_F(ValueaddDiscountTest, AFailedSubmissionKeepsThePageAndItsCountDown) {
    open({service(7, 30, "t1", "wax", "打蜡")});
    ASSERT_TRUE(tester.tap(text("提交订单")));
    answer(kSubmit, {{"code", 500}, {"message", "请稍后再试"}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"请稍后再试"});
    EXPECT_EQ(top(), page);
    EXPECT_TRUE(page->timer);
}

// remain 5 shows 0:04 one second after the page came in. The coupon list stays on top while the
// count continues to 0:00. The time-out alert appears only on the tick after that, and dismissing
// it leaves the home screen on top, past both the list and the page.
TEST_F(ValueaddDiscountTest, ATimeOutWhileTheListIsOpenReturnsToTheOpener) {
    open({service(7, 30, "t1", "wax", "打蜡", discount("301", 1, 10, "t1", "减10"))}, 5);
    EXPECT_EQ(page->timeOutLabel->text(), "支付剩余时间 0:04") << "a second after it came in";
    ASSERT_TRUE(tester.tap(text("减10")));
    env.advance(4);
    EXPECT_EQ(page->timeOutLabel->text(), "支付剩余时间 0:00");
    EXPECT_FALSE(tester.has(text("追加服务的支付已超时，请您联系技师重新追加服务")));
    env.advance(1);
    ASSERT_TRUE(tester.has(text("追加服务的支付已超时，请您联系技师重新追加服务"))) << "at the sixth tick";
    ASSERT_TRUE(tapAlertButton("我知道了"));
    env.advance(1);
    EXPECT_EQ(top(), app->home);
}

// The launcher sets busy and asks kInfo for the order with auto_discount "0". If services are
// listed it opens the discount page; if none are listed it goes straight to online payment; on
// failure it shows the message as a toast.
TEST_F(ValueaddDiscountTest, TheLauncherOpensTheDiscountPageOrThePaymentByTheAnswer) {
    auto host = KMPayOrderAdditionalViewController::create();   // any base screen on the stack
    push(host);
    struct Case {
        const char* name;
        boost::json::object answer;
        bool discountPage;
        bool payment;
    };
    const Case cases[] = {
        {"services listed", answerWith({service(7, 30, "t1", "wax", "打蜡")}), true, false},
        {"none listed", answerWith({}), false, true},
        {"failure", {{"code", 500}, {"message", "出错了"}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KMValueaddPayLauncher::openValueaddPay(host, "77");
        EXPECT_TRUE(busy());
        EXPECT_EQ(lastParams(kInfo), (Pairs{{"orderid", "77"}, {"auto_discount", "0"}}));
        answer(kInfo, c.answer);
        env.advance(1);
        EXPECT_FALSE(busy());
        EXPECT_EQ(std::dynamic_pointer_cast<KMValueaddSelectDiscountViewController>(top()) != nullptr, c.discountPage);
        const auto pay = std::dynamic_pointer_cast<KMOnlinePayViewController>(top());
        EXPECT_EQ(pay != nullptr, c.payment);
        if (c.payment) {
            EXPECT_EQ(pay->orderid, "77");
        }
        if (!c.payment && !c.discountPage) {
            EXPECT_EQ(toasts(), std::vector<std::string>{"出错了"});
        }
        // Whichever page opened has its countdown stopped and is removed, so the next case starts
        // from the host.
        if (const auto discountPage = std::dynamic_pointer_cast<KMValueaddSelectDiscountViewController>(top())) {
            discountPage->viewWillPopback();
        } else if (pay) {
            app->navigation->popViewController(false);
            pay->viewWillDisappear(false);
        }
        env.advance(5);
    }
}

// The host is never pushed, and its last reference is dropped before the answer arrives, so the
// answer opens nothing.
TEST_F(ValueaddDiscountTest, NothingOpensWhenTheHostHasGone) {
    std::shared_ptr<KMBaseViewController> host = KMPayOrderAdditionalViewController::create();
    KMValueaddPayLauncher::openValueaddPay(host, "77");
    host.reset();
    answer(kInfo, answerWith({service(7, 30, "t1", "wax", "打蜡")}));
    env.advance(1);
    EXPECT_EQ(top(), app->home);
}

}  // namespace
