// The order detail against the sandbox: a wash placed through the screens, its detail opened by
// the order's id as a page opens it, following the order through the states the sandbox moves
// it to (asked again at every appearance), with the actions each state offers: the reminder,
// the call to the washer, the complaint, and the cancellation while it is still allowed. Each
// road ends on what the sandbox stored.
#include <boost/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "orders/KMComplainViewController.h"
#include "orders/KMOrderDetailViewController.h"
#include "orders/KMOrderImagesViewController.h"
#include "orders/KMOrderStateCell.h"
#include "orders/KMPictureCell.h"
#include "payment/KMOnlinePayViewController.h"
#include "ordering/KMUserRemarkView.h"
#include "platform/device/ImagePicker.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "tests/sandbox/ScreenRoadFixture.h"
#include "tests/support/Pictures.h"

namespace sandboxtest {
namespace {

using harness::named;
using harness::text;
using Buttons = std::vector<std::string>;

class SandboxDetailRoadTest : public ScreenRoadFixture {
protected:
    // The wash ordered with the coupon and a photo of where the car stands.
    void placeWashWithAPhoto() {
        device::ImagePicker::setSourceTypeAvailable(device::ImagePickerSourceType::Camera, true);
        openWashOrder();
        ASSERT_TRUE(tester.drag(harness::ofType<ui::ScrollView>("the wash order form"), ui::Point{0, -200})) << tester.lastError();
        env.advance(1);
        ASSERT_TRUE(tapWhenShown(named("IconCamera")));
        const auto photos = tester.find<KMUserRemarkView>(harness::ofType<KMUserRemarkView>("the photos pop-up"));
        ASSERT_TRUE(photos) << tester.tree();
        ASSERT_TRUE(tester.tap(photos->picButtons.front())) << tester.lastError();
        env.advance(1);
        const auto camera = device::ImagePicker::shown();
        ASSERT_TRUE(camera) << tester.tree();
        camera->pick(testsupport::blockPicture(64, 64, 8));
        env.advance(1);
        ASSERT_TRUE(tapWhenShown(text("保存")));
        ASSERT_TRUE(tapWhenShown(text("提交订单")));
        ASSERT_TRUE(shows(text("下单成功")));
    }

    // The order placed, paid or not, left for the orders tab, and its detail opened.
    std::shared_ptr<KMOrderDetailViewController> detailOf(const std::string& order) {
        openOrderDetail(order);
        return top<KMOrderDetailViewController>();
    }

    // The detail asks for the order again when it shows again: after the user looked at the
    // photo of the place and came back.
    void lookAtThePhotoAndComeBack(const std::shared_ptr<KMOrderDetailViewController>& detail) {
        const auto before = detail->orderDetail;
        ASSERT_TRUE(tapWhenShown(harness::ofType<KMPictureCell>("the photo of the place")));
        ASSERT_TRUE(until([&] { return top<KMOrderImagesViewController>() != nullptr; }, "the photo viewer"));
        ASSERT_TRUE(tester.back()) << tester.lastError();
        env.advance(1);
        ASSERT_TRUE(until([&] { return detail->orderDetail != before; }, "the detail asked again"));
        ASSERT_TRUE(shows(harness::ofType<KMOrderStateCell>("a state of the order")));
    }

    boost::json::object stored(const std::string& order) { return control("/sandbox/orders/" + order); }
};

TEST_F(SandboxDetailRoadTest, TheDetailFollowsTheOrderThroughItsStatesAndTakesTheComplaint) {
    ASSERT_NO_FATAL_FAILURE(homeWithACar());
    ASSERT_NO_FATAL_FAILURE(placeWashWithAPhoto());
    const std::string order = newestOrderId();
    ASSERT_TRUE(tester.back()) << "the order-placed page leaves for the orders tab";
    env.advance(1);
    const auto detail = detailOf(order);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(shows(text("已下单")));
    EXPECT_TRUE(tester.has(text("停放位置  " + std::string(kAddress)))) << tester.tree();
    EXPECT_EQ(detailButtons(), (Buttons{"催单", "退单"}));

    // The washer is reminded once: the button goes and does not come back with the next load.
    ASSERT_TRUE(tapWhenShown(text("催单")));
    ASSERT_TRUE(shows(text("已提醒技师尽快上门")));
    EXPECT_EQ(detailButtons(), Buttons{"退单"});

    struct Step {
        const char* state;
        Buttons buttons;
    };
    const std::vector<Step> steps = {
        {"已派单", {"退单"}}, {"技师已出发", {"联系技师"}}, {"洗车中", {"联系技师"}}, {"已完成", {"投诉"}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.state);
        ASSERT_EQ(postControl("/sandbox/orders/" + order + "/advance").at("code"), 0);
        lookAtThePhotoAndComeBack(detail);
        ASSERT_TRUE(shows(text(step.state)));
        EXPECT_EQ(detailButtons(), step.buttons);
        if (step.buttons == Buttons{"联系技师"}) {
            auto& application = ui::Application::shared();
            application.openedURLs.clear();
            ASSERT_TRUE(tapWhenShown(text("联系技师")));
            const std::string washer(stored(order).at("order").at("worker_mobile").as_string());
            EXPECT_EQ(application.openedURLs, Buttons{"tel://" + washer});
        }
    }

    // The complaint from the finished order's button, with one of the order's own questions.
    ASSERT_TRUE(tapWhenShown(text("投诉")));
    const auto before = detail->orderDetail;
    ASSERT_NO_FATAL_FAILURE(complain(" 态度不好", "技师说话很冲"));
    ASSERT_TRUE(until([&] { return top<KMOrderDetailViewController>() == detail && detail->orderDetail != before; },
                      "the detail asked again after the complaint"));
    EXPECT_EQ(detailButtons(), Buttons{}) << "a complained order offers no second complaint";

    const auto kept = stored(order);
    EXPECT_EQ(kept.at("status"), 70);
    EXPECT_EQ(kept.at("reminded"), true);
    EXPECT_EQ(kept.at("complaint"), " 态度不好");
    EXPECT_EQ(kept.at("comment"), "技师说话很冲");
    EXPECT_FALSE(kept.contains("refund")) << "never cancelled";
    const auto& pictures = kept.at("order").at("pic_list").as_array();
    ASSERT_EQ(pictures.size(), 2u) << "the place's photo and the complaint's";
    EXPECT_EQ(pictures.at(0).at("name"), "停车位置");
    EXPECT_EQ(pictures.at(1).at("name"), "评价图片");
}

// A wash cancelled from its detail while the rules allow it: the sandbox keeps it cancelled
// with the reason, and gives back what was paid: to the balance it came from, or through the
// payment service that paid it (the balance then stays as it was).
struct CancelCase {
    const char* name;
    const char* payWith;   // the payment screen's button; none: left unpaid
    int advances;          // states the sandbox moves it on first
    const char* state;     // what the detail shows
    Buttons buttons;
    const char* refund;
    const char* cash;      // the balance at the end
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

class SandboxDetailCancelRoadTest : public SandboxDetailRoadTest, public ::testing::WithParamInterface<CancelCase> {
protected:
    void pay(const std::string& button) {
        const auto screen = top<KMOnlinePayViewController>();
        ASSERT_TRUE(screen) << tester.tree();
        if (button == "余额支付") return payWithTheBalance("下单成功");
        ASSERT_TRUE(tester.tap(screen->selectWallet)) << tester.lastError();   // the balance is put aside
        env.advance(0.5);
        ASSERT_TRUE(tapWhenShown(text(button)));
        ASSERT_NO_FATAL_FAILURE(finishInWeChat());
        ASSERT_TRUE(shows(text("下单成功")));
    }
};

TEST_P(SandboxDetailCancelRoadTest, TheCancelledWashIsStoredWithItsReasonAndRefund) {
    const CancelCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(homeWithACar());
    ASSERT_NO_FATAL_FAILURE(placeWashToPay());
    if (c.payWith) {
        ASSERT_NO_FATAL_FAILURE(pay(c.payWith));
    }
    ASSERT_TRUE(tester.back()) << tester.lastError();   // unpaid: left for later
    env.advance(1);
    const std::string order = newestOrderId();
    for (int step = 0; step < c.advances; ++step)
        ASSERT_EQ(postControl("/sandbox/orders/" + order + "/advance").at("code"), 0);
    const auto detail = detailOf(order);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(shows(text(c.state)));
    EXPECT_EQ(detailButtons(), c.buttons);

    cancelFromTheDetail("下错单了");
    ASSERT_TRUE(shows(text("退单成功")));
    ASSERT_TRUE(until([&] { return top<KMOrderDetailViewController>() == nullptr; }, "the detail closing"));

    const auto kept = stored(order);
    EXPECT_EQ(kept.at("status"), 90);
    EXPECT_EQ(kept.at("cancel_reason"), "下错单了");
    EXPECT_EQ(kept.at("refund"), c.refund);
    EXPECT_EQ(kept.at("cash"), c.cash);
    EXPECT_EQ(kept.at("order").at("order_status_name"), "已取消");
}

INSTANTIATE_TEST_SUITE_P(
    WhileAllowed, SandboxDetailCancelRoadTest,
    ::testing::Values(CancelCase{"Unpaid", nullptr, 0, "待支付", {"支付", "退单"}, "0.00", "100.00"},
                      CancelCase{"UnpaidButMovedOnByTheSandbox", nullptr, 1, "已下单", {"催单", "退单"}, "0.00", "100.00"},
                      CancelCase{"PaidFromTheBalanceAndDispatched", "余额支付", 1, "已派单", {"催单", "退单"}, "29.00", "100.00"},
                      CancelCase{"PaidThroughWeChat", "微信支付", 0, "已下单", {"催单", "退单"}, "29.00", "100.00"}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sandboxtest
