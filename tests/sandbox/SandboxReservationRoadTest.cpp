// A reservation against the sandbox: offered on the home's map, booked on a time slot chosen in
// the picker, paid with the balance, then cancelled from its detail through the refund terms.
// The road ends on what the sandbox stored: the reserved slot, the payment, and the refund.
#include <boost/json.hpp>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "KMKit/KMReserveDateTimeItemModel.h"
#include "KMKit/KMReserveTimeItemModel.h"
#include "KMUIKit/KMSlideBar.h"
#include "app/KMHomeViewController.h"
#include "ordering/KMMapViewController.h"
#include "ordering/KMReserveOrderView.h"
#include "ordering/KMReserveOrderViewController.h"
#include "ordering/KMReserveOrderWorkerMarkView.h"
#include "ordering/KMReserveTimeScrollView.h"
#include "orders/KMItemView.h"
#include "orders/KMOrderDetailViewController.h"
#include "orders/KMReserveRefundViewController.h"
#include "payment/KMOnlinePayViewController.h"
#include "tests/sandbox/ScreenRoadFixture.h"

namespace sandboxtest {
namespace {

using harness::text;

// The refund asked for at some point of the reservation's road: the sandbox's terms charge a
// fee once a washer is dispatched.
struct ReservationRefundCase {
    const char* name;
    int advances;        // states the sandbox moves the paid reservation on first
    const char* state;   // what the detail shows
    const char* rate;    // the fee's share on the refund page
    const char* refund;
    const char* cash;    // the balance at the end
};

void PrintTo(const ReservationRefundCase& c, std::ostream* out) { *out << c.name; }

class SandboxReservationRoadTest : public ScreenRoadFixture, public ::testing::WithParamInterface<ReservationRefundCase> {
protected:
    static std::shared_ptr<KMMapViewController> homeMap() {
        const auto home = KMHomeViewController::getHomeViewController();
        return home && !home->viewControllers().empty()
                   ? std::dynamic_pointer_cast<KMMapViewController>(home->viewControllers().front())
                   : nullptr;
    }

    // The map's service slider dragged to its last stop, the reservation; once the map holds a
    // reservation estimate its pin opens the reservation page.
    void openReservationFromTheMap() {
        const auto map = homeMap();
        ASSERT_TRUE(map) << tester.tree();
        ASSERT_TRUE(shows(text("我要洗车")));
        const auto knob = map->slideBar->slideImageView.get();
        const harness::Finder knobFinder("the slider's knob", [knob](const ui::View& view) { return &view == knob; });
        std::vector<ui::Point> path;   // the finger takes the knob, then slides to the right end
        for (double x = 5; x <= 400; x += 5) path.push_back({x, 0});
        ASSERT_TRUE(tester.drag(knobFinder, path)) << tester.lastError();
        ASSERT_EQ(map->slideBar->selectionIndex(), static_cast<std::int64_t>(map->slideBar->slideItems().size()) - 1);
        ASSERT_TRUE(until([&] { return map->state == 4 && map->rePreOrder != nullptr; }, "the map's reservation estimate"));
        ASSERT_TRUE(tester.tap(harness::text(map->slideBar->selectionItem()->desc))) << tester.lastError();
        ASSERT_TRUE(until([&] { return top<KMReserveOrderViewController>() != nullptr; }, "the reservation page"));
    }

    // Tomorrow's slot of the time with this text, chosen in the picker from the page's time row.
    std::shared_ptr<KMReserveTimeItemModel> chooseTomorrowsSlot(KMReserveOrderViewController& page, const std::string& time) {
        if (!tester.tap(page.reserveTypeView->reserveTimeView)) {
            ADD_FAILURE() << tester.lastError() << tester.tree();
            return nullptr;
        }
        env.advance(1);
        const auto picker = tester.find<KMReserveTimeScrollView>(harness::ofType<KMReserveTimeScrollView>("the time picker"));
        if (!picker || picker->timeArray.size() < 2) {
            ADD_FAILURE() << "the picker shows the sandbox's days\n" << tester.tree();
            return nullptr;
        }
        const auto& tomorrow = *picker->timeArray[1];
        EXPECT_EQ(tomorrow.name, "明天");
        EXPECT_TRUE(std::regex_match(tomorrow.datemsg.value_or(""), std::regex("[0-9]{1,2}月[0-9]{1,2}日"))) << "the day's date";
        EXPECT_TRUE(tester.tap(text(tomorrow.name.value_or("") + " " + tomorrow.datemsg.value_or("")))) << tester.lastError();
        env.advance(0.5);
        EXPECT_TRUE(tester.tap(text(time))) << tester.lastError();
        env.advance(0.5);
        EXPECT_TRUE(tester.tap(text("确定"))) << tester.lastError();
        env.advance(1);
        return page.currentTimeItem;
    }
};

TEST_P(SandboxReservationRoadTest, AReservedSlotIsPaidThenRefundedFromTheDetail) {
    const ReservationRefundCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(homeWithACar());
    ASSERT_NO_FATAL_FAILURE(openReservationFromTheMap());
    const auto page = top<KMReserveOrderViewController>();
    ASSERT_TRUE(until([&] { return page->currentTimeItem != nullptr; }, "the sandbox's default slot"));
    ASSERT_TRUE(shows(text("提交订单")));
    EXPECT_EQ(page->reserveAdressCarView->reserveAddressView->mainLabel->text(), kAddress);

    const auto slot = chooseTomorrowsSlot(*page, "10:00-11:00");
    ASSERT_TRUE(slot);
    EXPECT_EQ(page->reserveTypeView->reserveTimeView->mainLabel->text(), "明天\n10:00-11:00");
    EXPECT_EQ(page->payInfoLabel->text(), "共计：￥50.00");
    // The agreement is ticked at first; the user unticks it, then agrees to it again.
    const auto agreement = page->reserveWorkerMarkView->reserveAgreementView;
    ASSERT_TRUE(page->payEnabled()) << tester.tree();
    ASSERT_TRUE(tester.tap(agreement->imageView())) << tester.lastError();
    EXPECT_FALSE(page->payEnabled()) << "no reservation without the agreement";
    ASSERT_TRUE(tester.tap(agreement->imageView())) << tester.lastError();
    ASSERT_TRUE(agreement->isSelected());
    ASSERT_TRUE(page->payEnabled()) << tester.tree();
    ASSERT_TRUE(tapWhenShown(text("提交订单")));
    ASSERT_TRUE(shows(text("50.00元"))) << "the reservation is due on the payment screen";
    ASSERT_NO_FATAL_FAILURE(payWithTheBalance("预约成功"));

    const std::string order = newestOrderId();
    auto kept = control("/sandbox/orders/" + order);
    EXPECT_EQ(kept.at("status"), 30) << "reserved and paid";
    EXPECT_EQ(kept.at("price"), "50.00");
    EXPECT_EQ(kept.at("cash"), "50.00");
    EXPECT_EQ(kept.at("order").at("order_type"), 20);
    ASSERT_TRUE(slot->start_time && slot->end_time);
    EXPECT_EQ(kept.at("order").at("reserve_time_begin").to_number<double>(), slot->start_time->doubleValue());
    EXPECT_EQ(kept.at("order").at("reserve_time_end").to_number<double>(), slot->end_time->doubleValue());

    // The success page leaves for the orders tab; the reservation's detail opens from there.
    ASSERT_TRUE(tester.back()) << tester.lastError();
    env.advance(1);
    for (int step = 0; step < c.advances; ++step)
        ASSERT_EQ(postControl("/sandbox/orders/" + order + "/advance").at("code"), 0);
    ASSERT_NO_FATAL_FAILURE(openOrderDetail(order));
    const auto detail = top<KMOrderDetailViewController>();
    ASSERT_TRUE(shows(text(c.state)));
    EXPECT_EQ(detailButtons(), (std::vector<std::string>{"催单", "退单"}));

    // The refund terms first; going back from them changes nothing.
    ASSERT_NO_FATAL_FAILURE(cancelFromTheDetail("时间不合适"));
    ASSERT_TRUE(shows(text("退款详情")));
    auto refundPage = top<KMReserveRefundViewController>();
    ASSERT_TRUE(refundPage) << tester.tree();
    ASSERT_TRUE(tapWhenShown(text("取消退款")));
    ASSERT_TRUE(until([&] { return top<KMOrderDetailViewController>() == detail; }, "the detail again"));
    EXPECT_EQ(control("/sandbox/orders/" + order).at("status"), 30 + 10 * c.advances) << "nothing was sent";

    ASSERT_NO_FATAL_FAILURE(cancelFromTheDetail("时间不合适"));
    ASSERT_TRUE(shows(text("退款详情")));
    refundPage = top<KMReserveRefundViewController>();
    ASSERT_TRUE(refundPage) << tester.tree();
    EXPECT_EQ(refundPage->orderAmountView->mainLabel->text(), "￥50.00");
    EXPECT_EQ(refundPage->orderRefundView->mainLabel->text(), c.rate);
    EXPECT_EQ(refundPage->orderRefundAmountView->mainLabel->text(), std::string("￥") + c.refund);
    ASSERT_TRUE(tapWhenShown(text("确定退款")));
    ASSERT_TRUE(shows(text("退单成功")));
    const auto home = KMHomeViewController::getHomeViewController();
    ASSERT_TRUE(home);
    ASSERT_TRUE(until([&] { return stack()->topViewController() == home; }, "the home after the refund"));
    EXPECT_EQ(home->selectedIndex(), 1u) << "on the orders tab";

    kept = control("/sandbox/orders/" + order);
    EXPECT_EQ(kept.at("status"), 90);
    EXPECT_EQ(kept.at("cancel_reason"), "时间不合适");
    EXPECT_EQ(kept.at("refund"), c.refund);
    EXPECT_EQ(kept.at("cash"), c.cash) << "the refund went back to the balance it was paid from";
    EXPECT_TRUE(kept.at("payments").as_array().empty());
}

INSTANTIATE_TEST_SUITE_P(Refund, SandboxReservationRoadTest,
                         ::testing::Values(ReservationRefundCase{"BeforeDispatch", 0, "已下单", "0%", "50.00", "100.00"},
                                           ReservationRefundCase{"AfterDispatch", 1, "已派单", "20%", "40.00", "90.00"}),
                         [](const ::testing::TestParamInfo<ReservationRefundCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sandboxtest
