/*
 * Drives KMOrderDetailViewController through the account screen harness. Each test pushes the
 * screen and answers its order-detail request with JSON built by answerFor from an Order. It then
 * reads back the table's row kinds, the state cells' button titles, the requests sent, the toasts
 * and the navigation stack. Most tests reuse the fixture's single detail screen and reload it with
 * coverAndReturn, which pushes and pops a plain screen so the detail appears again and sends a
 * fresh request for the next answer call to fill. Looped cases use SCOPED_TRACE so a failure names
 * its case.
 */
#include <gtest/gtest.h>

#include <boost/json/array.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMUIKit/KMShareActionSheet.h"
#include "chat/KMCSConversationLauncher.h"
#include "orders/KMOrderDetailViewController.h"
#include "orders/KMOrderImagesViewController.h"
#include "orders/KMOrderStateCell.h"
#include "orders/KMPictureCell.h"
#include "orders/KMReserveRefundViewController.h"
#include "payment/KMOnlinePayViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/Application.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using harness::text;

// The harness counts, reads and answers requests by these exact route strings, so a route the
// screen sends under another name is never matched here.
constexpr const char* kDetail = "third_party/api/order/detail";
constexpr const char* kRemind = "third_party/api/remind/order";
constexpr const char* kRefund = "third_party/api/order/refund";
constexpr const char* kRefundDetail = "third_party/api/order/refund/detail";
constexpr const char* kShareSuccess = "order/share/success";
constexpr const char* kAddedPayInfo = "third_party/api/order/valueadd_pay_info";
constexpr const char* kAddedPayCancel = "order/order_valueadd_pay_cancel";

// What the server says of the order; the answer is built from it.
struct Order {
    // The defaults describe a state-30, type-10 order with three state entries, no photos, no
    // share button and no worker number; tests override single fields with designated
    // initializers.
    int state = 30;
    int type = 10;
    int showRemind = 0;
    bool complaint = false;
    bool vaNeedPay = false;
    // Number of entries generated for order_status_list; each entry becomes one state row at the
    // top of the table.
    int states = 3;
    int photos = 0;
    std::optional<std::string> shareButton;
    std::optional<std::string> workerMobile;
};

// Builds a successful answer (code 0) whose order object carries the Order's fields under the
// server's keys; share and worker_mobile are added only when set, so an unset optional means the
// key is absent, not empty.
boost::json::object answerFor(const Order& order) {
    boost::json::array states;
    // State names run 状态1, 状态2, … with times 600 apart, so states = 3 yields three entries; tests
    // tap 状态1 by this name.
    for (int i = 0; i < order.states; ++i)
        states.push_back({{"name", "状态" + std::to_string(i + 1)}, {"time", 1780272000 + 600 * i}});
    // Photo names run 照片1, 照片2, … each with its own URL, giving one picture row per entry.
    boost::json::array photos;
    for (int i = 0; i < order.photos; ++i)
        photos.push_back({{"name", "照片" + std::to_string(i + 1)},
                          {"url", "https://img.example/" + std::to_string(i + 1) + ".jpg"}});
    boost::json::object json{{"id", "42"},
                             {"ordernum", "NO42"},
                             {"order_status", order.state},
                             {"order_type", order.type},
                             {"show_remind", order.showRemind},
                             {"complaint", order.complaint},
                             {"va_needpay", order.vaNeedPay},
                             {"location", "徐汇区漕溪北路88号"},
                             {"order_status_list", std::move(states)},
                             {"pic_list", std::move(photos)}};
    if (order.shareButton)
        json["share"] = {{"btn", *order.shareButton}, {"msg", "我的车洗好了"}, {"url", "https://m.example/s/42"}};
    if (order.workerMobile) json["worker_mobile"] = *order.workerMobile;
    return {{"code", 0}, {"message", ""}, {"order", std::move(json)}};
}

class KMOrderDetailViewControllerTest : public accounttest::AccountScreenTest {
protected:
    // Done in the constructor, so the WeChat SDK is registered before any test body runs,
    // including the share tests.
    KMOrderDetailViewControllerTest() { sdk::WeChat::shared().registerApp("wxtest"); }

    // Opens the order's detail and answers its first load.
    void open(const Order& order) {
        detail->setOrderId("42");
        push(detail);
        // The detail request is sent when the screen is pushed, so it can only be answered after
        // push.
        answer(kDetail, answerFor(order));
    }
    // Another screen covers the detail and is closed again.
    void coverAndReturn() {
        // Covering the detail and popping back makes it appear again, which sends a new detail
        // request; callers answer it right after.
        push(ui::make<ui::ViewController>());
        app->navigation->popViewController(true);
        // Lets the pop animation finish before the caller answers the reload.
        env.advance(1);
    }
    // Reads cellType from cellDataArray, the model the table is built from, in row order, without
    // touching any cell.
    std::vector<std::int64_t> rowTypes() const {
        std::vector<std::int64_t> types;
        for (const auto& row : detail->cellDataArray) types.push_back(row->cellType);
        return types;
    }
    std::shared_ptr<KMOrderStateCell> stateCell(std::size_t row) {
        // Lays the table out first so that a cell exists for the requested row.
        detail->tableView->layoutIfNeeded();
        return std::dynamic_pointer_cast<KMOrderStateCell>(
            detail->tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }
    // The button titles of every state row, top to bottom.
    std::vector<std::vector<std::string>> buttonsByRow() {
        std::vector<std::vector<std::string>> rows;
        for (std::size_t row = 0; row < detail->cellDataArray.size(); ++row) {
            // Only state rows carry buttons, so the result has exactly one entry per state row,
            // top to bottom.
            if (detail->cellDataArray[row]->cellType != KMCellData::kState) continue;
            const auto cell = stateCell(row);
            // A missing cell replaces the whole result with a single marker row, so any comparison
            // fails visibly instead of silently dropping a row.
            if (!cell) return {{"no cell"}};
            std::vector<std::string> titles;
            for (const auto& button : cell->buttonArray) titles.push_back(button->currentTitle());
            rows.push_back(titles);
        }
        return rows;
    }
    // Taps the picture of the photo row.
    bool tapPhoto(KMOrderDetailViewController& screen, std::size_t row) {
        screen.tableView->layoutIfNeeded();
        const auto cell = std::dynamic_pointer_cast<KMPictureCell>(
            screen.tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        // False when the row holds no picture cell or the tap does not land on its image.
        return cell && tester.tap(cell->picImageView);
    }
    bool onTop(const std::shared_ptr<ui::ViewController>& screen) const {
        return app->navigation->topViewController() == screen;
    }

    // One screen per test; looping tests reload it between cases rather than creating a new one.
    std::shared_ptr<KMOrderDetailViewController> detail = KMOrderDetailViewController::create();
};

TEST_F(KMOrderDetailViewControllerTest, TheOrderIsAskedForByItsIdGivenAsTextOrNumberAndNotWithoutOne) {
    struct Case {
        const char* name;
        boost::json::object data;
        std::optional<std::string> sent;
    };
    // The id may arrive as text or as an integer and is sent as text either way; a different key
    // or an empty id sends no request and shows no busy indicator.
    const Case cases[] = {
        {"text", {{"id", "42"}}, "42"},
        {"integer", {{"id", 42}}, "42"},
        {"missing", {{"orderid", "42"}}, std::nullopt},
        {"empty", {{"id", ""}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = sentCount(kDetail);
        auto screen = KMOrderDetailViewController::create();
        EXPECT_EQ(screen->pageIdentify(), "order_detail");
        screen->setInitData(c.data);
        push(screen);
        EXPECT_EQ(screen->title(), "订单详情");
        if (c.sent) {
            ASSERT_EQ(sentCount(kDetail), before + 1);
            EXPECT_EQ(lastParams(kDetail), (accounttest::Pairs{{"id", *c.sent}}));
            EXPECT_TRUE(busy());
            // A failed answer (code 3) ends the busy state and builds no rows.
            answer(kDetail, {{"code", 3}, {"message", "订单不存在"}});
            EXPECT_FALSE(busy());
            EXPECT_TRUE(screen->cellDataArray.empty()) << "a failed answer leaves the table empty";
        } else {
            EXPECT_EQ(sentCount(kDetail), before);
            EXPECT_FALSE(busy());
        }
        // Closing each case's screen and letting time pass leaves the next case starting from the
        // home screen with earlier timers run out.
        app->navigation->popViewController(false);
        env.advance(3);
    }
}

TEST_F(KMOrderDetailViewControllerTest, RowsAreTheStatesTheInfoThePhotosAndTheHint) {
    const auto S = KMCellData::kState, X = KMCellData::kSeparator, I = KMCellData::kInfo,
               P = KMCellData::kPicture, H = KMCellData::kHint;
    struct Case {
        const char* name;
        Order order;
        std::vector<std::int64_t> rows;
    };
    // States come first, one row each; a separator precedes the info row and each photo; the hint
    // row ends the table in every case, even with no states.
    const Case cases[] = {
        {"no photos", {.states = 2}, {S, S, X, I, H}},
        {"two photos", {.states = 2, .photos = 2}, {S, S, X, I, X, P, X, P, H}},
        {"no states", {.showRemind = 1, .states = 0}, {X, I, H}},
    };
    detail->setOrderId("42");
    push(detail);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        coverAndReturn();
        answer(kDetail, answerFor(c.order));
        EXPECT_EQ(rowTypes(), c.rows);
        EXPECT_EQ(detail->tableView->numberOfRowsInSection(0), c.rows.size());
    }
    EXPECT_TRUE(buttonsByRow().empty()) << "without states there is no row for any button, not even 催单";

    // Heights: states 44, separators 15, info 30 without a remark, photos 120, the hint's one
    // line at 12 pt (14.4) plus 30.
    coverAndReturn();
    answer(kDetail, answerFor({.states = 1, .photos = 1}));
    std::vector<double> heights;
    for (std::size_t row = 0; row < detail->cellDataArray.size(); ++row)
        heights.push_back(detail->tableView->rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0)).height());
    // With one state and one photo, the rows are S, X, I, X, P, H, which matches these six
    // heights; the hint's 14.4 + 30 shows up as exactly 44.
    EXPECT_EQ(heights, (std::vector<double>{44, 15, 30, 15, 120, 44}));
    const auto hint = tester.find<ui::Label>(text(KMOrderDetailViewController::kHintText));
    ASSERT_TRUE(hint) << tester.tree();
    const auto link = hint->attributedText().attributesAt(11);   // "联系客服", the last four
    EXPECT_EQ(link.color, ui::Color::hex(0x50AD8E));
    EXPECT_EQ(link.underline, ui::UnderlineStyle::Single);
    // Index 10 lies just before the link, so the underline begins exactly at the last four
    // characters.
    EXPECT_FALSE(hint->attributedText().attributesAt(10).underline);
    EXPECT_EQ(hint->font.pointSize, 14);
    EXPECT_EQ(hint->numberOfLines, 10);
    EXPECT_TRUE(tester.has(text("照片1")));
}

TEST_F(KMOrderDetailViewControllerTest, TheLatestStateOffersTheActionsOfItsCode) {
    struct Case {
        int state;
        int showRemind;
        bool complaint;
        std::vector<std::string> buttons;
    };
    // showRemind puts 催单 in front of the state's own buttons (seen for 10, 20 and 40); 70 offers
    // 投诉 only while no complaint exists; 80 offers nothing.
    const Case cases[] = {
        {20, 1, false, {"催单", "支付", "退单"}},
        {20, 0, false, {"支付", "退单"}},
        {30, 0, false, {"退单"}},
        {40, 1, false, {"催单", "退单"}},
        {50, 0, false, {"联系技师"}},
        {60, 0, false, {"联系技师"}},
        {65, 0, false, {"联系技师"}},
        {70, 0, false, {"投诉"}},
        {70, 0, true, {}},
        {10, 1, false, {"催单"}},
        {80, 0, false, {}},
    };
    detail->setOrderId("42");
    push(detail);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " remind " << c.showRemind << " complaint "
                                        << c.complaint);
        coverAndReturn();
        answer(kDetail, answerFor({.state = c.state, .showRemind = c.showRemind, .complaint = c.complaint}));
        // The default order has three states, and only the last row, the latest state, carries
        // buttons; the two above it are empty.
        const std::vector<std::vector<std::string>> expected{{}, {}, c.buttons};
        EXPECT_EQ(buttonsByRow(), expected);
    }
}

TEST_F(KMOrderDetailViewControllerTest, ReturningFromThePaymentLoadsTheOrderAgain) {
    // State 20 offers 支付; type 20 is passed on as the payment screen's orderType.
    open({.state = 20, .type = 20});
    ASSERT_TRUE(tester.tap(text("支付"))) << tester.tree();
    env.advance(1);
    const auto pay = std::dynamic_pointer_cast<KMOnlinePayViewController>(app->navigation->topViewController());
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->orderid, "42");
    EXPECT_EQ(pay->payType, "order");
    EXPECT_EQ(pay->orderType, 20);
    // Opening the payment screen does not reload the detail: the count is still the first load.
    EXPECT_EQ(sentCount(kDetail), 1u);

    // Coming back to the detail sends a second load, and its state-30 answer leaves only 退单.
    app->navigation->popToViewController(detail, true);
    env.advance(1);
    ASSERT_EQ(sentCount(kDetail), 2u);
    answer(kDetail, answerFor({.state = 30, .type = 20}));
    EXPECT_EQ(buttonsByRow().back(), (std::vector<std::string>{"退单"}));
}

TEST_F(KMOrderDetailViewControllerTest, ARemindAnswerTakesTheRemindButtonAwayWithoutANewLoad) {
    open({.state = 40, .showRemind = 1});
    ASSERT_TRUE(tester.tap(text("催单"))) << tester.tree();
    EXPECT_EQ(lastParams(kRemind), (accounttest::Pairs{{"orderid", "42"}}));
    EXPECT_TRUE(busy());
    answer(kRemind, {{"code", 7}, {"message", "请稍后再催"}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"请稍后再催"});
    EXPECT_EQ(buttonsByRow().back(), (std::vector<std::string>{"催单", "退单"})) << "a failure changes nothing";

    // Lets the failure toast expire so the next toasts() check sees only the new message.
    env.advance(3);
    ASSERT_TRUE(tester.tap(text("催单")));
    answer(kRemind, {{"code", 0}, {"message", "已通知技师"}});
    EXPECT_FALSE(busy());
    EXPECT_EQ(toasts(), std::vector<std::string>{"已通知技师"});
    EXPECT_EQ(buttonsByRow().back(), (std::vector<std::string>{"退单"}));
    // Success sets show_remind to 0 in the loaded model and rebuilds the buttons from it, while
    // the detail request count stays at 1.
    EXPECT_EQ(detail->orderDetail->show_remind, 0);
    EXPECT_EQ(sentCount(kDetail), 1u);
}

TEST_F(KMOrderDetailViewControllerTest, TheAddedServiceBarFollowsEveryLoad) {
    open({.vaNeedPay = true});
    const auto bar = detail->buttonBackView;
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->hidden);
    const double height = detail->view()->bounds().height();
    const double width = detail->view()->bounds().width();
    EXPECT_EQ(bar->frame(), (ui::Rect{0, height - 74, width, 74}));
    ASSERT_EQ(bar->subviews().size(), 2u);
    // The 74-high bar sits at the bottom; its two 44-high buttons at y = 15 share the width minus
    // 90 (30 at each side and 30 between). For a 375-wide view half = 142.5, so the second button
    // starts at 202.5.
    const double half = (width - 90) / 2;
    EXPECT_EQ(bar->subviews()[0]->frame(), (ui::Rect{30, 15, half, 44}));
    EXPECT_EQ(bar->subviews()[1]->frame(), (ui::Rect{half + 60, 15, half, 44}));
    EXPECT_EQ(detail->tableView->frame().height(), height) << "the bar lies over the table";

    coverAndReturn();
    answer(kDetail, answerFor({.vaNeedPay = true}));
    EXPECT_EQ(detail->buttonBackView, bar) << "one bar for the screen";
    EXPECT_FALSE(bar->hidden);
    coverAndReturn();
    answer(kDetail, answerFor({.vaNeedPay = false}));
    EXPECT_EQ(detail->buttonBackView, bar);
    // A later answer without va_needpay hides the same bar instead of removing it.
    EXPECT_TRUE(bar->hidden);
    EXPECT_FALSE(tester.has(text("追加支付")));
}

TEST_F(KMOrderDetailViewControllerTest, TheBarPaysForTheAddedServicesOrGivesThemUp) {
    open({.vaNeedPay = true});
    ASSERT_TRUE(tester.tap(text("追加支付"))) << tester.tree();
    EXPECT_EQ(lastParams(kAddedPayInfo), (accounttest::Pairs{{"orderid", "42"}, {"auto_discount", "0"}}));
    // This answer opens the payment screen with payType add, unlike order for the main payment.
    answer(kAddedPayInfo, {{"code", 0}, {"orderid", "42"}, {"value_adds_price", "30.00"}, {"remain_seconds", 600}});
    env.advance(1);
    const auto pay = std::dynamic_pointer_cast<KMOnlinePayViewController>(app->navigation->topViewController());
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->payType, "add");
    // Returning to the detail reloads it; the answer keeps the bar shown for the cancel flow
    // below.
    app->navigation->popToViewController(detail, false);
    answer(kDetail, answerFor({.vaNeedPay = true}));

    // 取消 on the bar asks for confirmation first; only 确定 sends the cancel request.
    ASSERT_TRUE(tester.tap(text("取消")));
    ASSERT_TRUE(tapAlertButton("确定")) << tester.tree();
    EXPECT_EQ(lastParams(kAddedPayCancel), (accounttest::Pairs{{"orderid", "42"}}));
    answer(kAddedPayCancel, {{"code", 5}, {"message", "不能取消"}});
    EXPECT_TRUE(onTop(detail)) << "a failure keeps the screen";
    EXPECT_FALSE(detail->buttonBackView->hidden);
    // Lets the failure toast expire before the second attempt.
    env.advance(3);
    ASSERT_TRUE(tester.tap(text("取消")));
    ASSERT_TRUE(tapAlertButton("确定"));
    answer(kAddedPayCancel, {{"code", 0}, {"message", ""}});
    // After a successful cancel the screen pops itself back to home.
    env.advance(1);
    EXPECT_EQ(app->navigation->topViewController(), app->home) << "given up: the screen closes";
}

TEST_F(KMOrderDetailViewControllerTest, TheShareButtonComesAndGoesWithTheShareTexts) {
    open({.shareButton = "分享"});
    // A share entry in the answer adds a right bar button titled with its btn text.
    ASSERT_TRUE(detail->navigationItem.rightBarButtonItem());
    ASSERT_TRUE(tester.tap(text("分享"))) << tester.tree();
    ASSERT_TRUE(detail->shareSheet);
    // The sheet's title is fixed, while content and URL come from the answer's msg and url.
    EXPECT_EQ(detail->shareSheet->shareTitle, "上门洗车顶洁途");
    EXPECT_EQ(detail->shareSheet->shareContent, "我的车洗好了");
    EXPECT_EQ(detail->shareSheet->shareUrl, "https://m.example/s/42");
    ASSERT_TRUE(tester.tap(text("分享好友"))) << tester.tree();
    env.advance(1);
    auto response = std::make_shared<sdk::WXSendMessageResp>();
    response->errCode = 0;
    // The SDK reply arrives as a notification; errCode 0 counts as shared and reports the order
    // number to the share-success route.
    base::NotificationCenter::defaultCenter().post("wx_share_response_notification", response);
    env.runUntilIdle();
    EXPECT_FALSE(detail->shareSheet) << "the sheet is let go with its result";
    EXPECT_EQ(lastParams(kShareSuccess), (accounttest::Pairs{{"order_numb", "NO42"}}));

    coverAndReturn();
    // An answer without share removes the button on reload.
    answer(kDetail, answerFor({}));
    EXPECT_FALSE(detail->navigationItem.rightBarButtonItem());
    EXPECT_FALSE(tester.has(text("分享")));
}

TEST_F(KMOrderDetailViewControllerTest, ACancelledShareTellsTheServerNothingAndLetsTheSheetGo) {
    open({.shareButton = "分享"});
    ASSERT_TRUE(tester.tap(text("分享"))) << tester.tree();
    ASSERT_TRUE(detail->shareSheet);
    // This 取消 belongs to the sheet itself; it releases the sheet and sends no report.
    ASSERT_TRUE(tester.tap(text("取消"))) << tester.tree();
    env.advance(1);
    EXPECT_FALSE(detail->shareSheet) << "the sheet is let go with its result";
    EXPECT_EQ(sentCount(kShareSuccess), 0u);
    EXPECT_TRUE(tester.has(text("分享"))) << "the order can be shared again";
}

TEST_F(KMOrderDetailViewControllerTest, AFailedLoadShowsWhyAndKeepsWhatTheLastSuccessShowed) {
    // The first answer sets up every part a failed reload could disturb: state buttons, a photo
    // row, the added-service bar and the share button.
    open({.state = 20, .vaNeedPay = true, .photos = 1, .shareButton = "分享"});
    const auto rows = rowTypes();
    const auto buttons = buttonsByRow();
    const auto order = detail->orderDetail;
    coverAndReturn();
    ASSERT_EQ(sentCount(kDetail), 2u);
    answer(kDetail, {{"code", 3}, {"message", "订单不存在"}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"订单不存在"});
    EXPECT_FALSE(busy());
    // The same model object: the failed answer neither replaces nor clears orderDetail.
    EXPECT_EQ(detail->orderDetail, order);
    EXPECT_EQ(rowTypes(), rows);
    EXPECT_EQ(detail->tableView->numberOfRowsInSection(0), rows.size());
    EXPECT_EQ(buttonsByRow(), buttons);
    EXPECT_TRUE(detail->navigationItem.rightBarButtonItem()) << "the share button stays";
    ASSERT_TRUE(detail->buttonBackView);
    EXPECT_FALSE(detail->buttonBackView->hidden) << "the added-service bar stays";
    EXPECT_TRUE(onTop(detail));
}

TEST_F(KMOrderDetailViewControllerTest, TheWasherIsCalledOnlyWithTheDiallableCharactersOfHisNumber) {
    struct Case {
        const char* mobile;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"138 0000 1111", {"tel://13800001111"}},
        {"+86-13800001111", {"tel://+86-13800001111"}},
        {"washer", {}},
        {"", {}},
    };
    detail->setOrderId("42");
    push(detail);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mobile);
        coverAndReturn();
        answer(kDetail, answerFor({.state = 50, .workerMobile = c.mobile}));
        auto& application = ui::Application::shared();
        // Cleared per case so each check sees only the URLs from this tap.
        application.openedURLs.clear();
        ASSERT_TRUE(tester.tap(text("联系技师"))) << tester.tree();
        EXPECT_EQ(application.openedURLs, c.opened);
    }
}

TEST_F(KMOrderDetailViewControllerTest, TheCancellationRuleDependsOnTypeAndState) {
    struct Case {
        const char* name;
        int type;
        int state;
        std::optional<std::string> reason;
        const char* route;   // nullptr: nothing is sent
        const char* toast;
        // True when this case expects a request on the given route.
        bool sends(const char* to) const { return route && std::string_view(route) == to; }
    };
    // A type-10 order at state 40 refunds at once with the reason; type 20 refunds at once while
    // unpaid (20) and asks for refund terms once accepted (30); type 30 sends nothing; a missing
    // or empty reason only toasts.
    const Case cases[] = {
        {"order for now", 10, 40, "不想洗了", kRefund, nullptr},
        {"unpaid reservation", 20, 20, "不想洗了", kRefund, nullptr},
        {"accepted reservation", 20, 30, "不想洗了", kRefundDetail, nullptr},
        {"another type", 30, 20, "不想洗了", nullptr, nullptr},
        {"no reason", 10, 40, std::nullopt, nullptr, "请选择取消订单理由"},
        {"empty reason", 10, 40, "", nullptr, "请选择取消订单理由"},
    };
    detail->setOrderId("42");
    push(detail);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        coverAndReturn();
        answer(kDetail, answerFor({.state = c.state, .type = c.type}));
        // Lets toasts and timers from the previous case run out, so toasts() holds only what this
        // call produced.
        env.advance(5);
        const auto refunds = sentCount(kRefund), details = sentCount(kRefundDetail);
        // Called directly, bypassing the reason picker that the 退单 button shows.
        detail->cancelOrderWithReason(c.reason);
        EXPECT_EQ(sentCount(kRefund), refunds + (c.sends(kRefund) ? 1 : 0));
        EXPECT_EQ(sentCount(kRefundDetail), details + (c.sends(kRefundDetail) ? 1 : 0));
        EXPECT_EQ(toasts(), c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        if (c.sends(kRefund)) {
            EXPECT_EQ(lastParams(kRefund), (accounttest::Pairs{{"id", "42"}, {"reason", *c.reason}}));
        } else if (c.sends(kRefundDetail)) {
            EXPECT_EQ(lastParams(kRefundDetail), (accounttest::Pairs{{"id", "42"}}));
        }
        if (c.route) {
            EXPECT_TRUE(busy());
            answer(c.route, {{"code", 9}, {"message", "退单失败"}});
            EXPECT_FALSE(busy());
            EXPECT_TRUE(onTop(detail)) << "a failure keeps the screen";
        }
    }
}

TEST_F(KMOrderDetailViewControllerTest, TheCancelButtonAsksForAReasonAndCancelsAnOrderForNowAtOnce) {
    // The picker's choices come from this list in the shared init model, split at the comma.
    KMAppInitModel::sharedModel()->cancel_order_reason_list = "时间有变,不想洗了";
    open({.state = 40, .type = 10});
    ASSERT_TRUE(tester.tap(text("退单"))) << tester.tree();
    env.advance(1);
    EXPECT_TRUE(tester.has(text("取消订单"))) << tester.tree();
    ASSERT_TRUE(tester.tap(text("不想洗了"))) << tester.tree();
    ASSERT_TRUE(tester.tap(text("确定")));
    EXPECT_EQ(lastParams(kRefund), (accounttest::Pairs{{"id", "42"}, {"reason", "不想洗了"}}));
    EXPECT_TRUE(busy());
    answer(kRefund, {{"code", 0}, {"message", ""}});
    EXPECT_FALSE(busy());
    EXPECT_EQ(toasts(), std::vector<std::string>{"退单成功"});
    // The close is delayed: at 1.4 s the detail is still on top, and at 1.5 s it is gone.
    env.advance(1.4);
    EXPECT_TRUE(onTop(detail));
    env.advance(0.1);
    EXPECT_EQ(app->navigation->topViewController(), app->home) << "closed 1.5 s after the notice";
}

TEST_F(KMOrderDetailViewControllerTest, AReservationUnderWayShowsItsRefundTermsBeforeItIsCancelled) {
    // Reservation orders draw their reasons from a separate list.
    KMAppInitModel::sharedModel()->cancel_reserve_order_reason_list = "预约时间不合适";
    open({.state = 30, .type = 20});
    ASSERT_TRUE(tester.tap(text("退单"))) << tester.tree();
    env.advance(1);
    ASSERT_TRUE(tester.tap(text("预约时间不合适"))) << tester.tree();
    ASSERT_TRUE(tester.tap(text("确定")));
    EXPECT_EQ(sentCount(kRefund), 0u);
    EXPECT_EQ(lastParams(kRefundDetail), (accounttest::Pairs{{"id", "42"}}));
    // The refund-terms answer goes whole to the refund screen as refundDict, together with the
    // order id and the chosen reason.
    answer(kRefundDetail, {{"code", 0}, {"message", ""}, {"order_amount_desc", "100.00元"}, {"refund_rate", 0.2}});
    env.advance(1);
    const auto refund = std::dynamic_pointer_cast<KMReserveRefundViewController>(app->navigation->topViewController());
    ASSERT_TRUE(refund) << tester.tree();
    EXPECT_EQ(refund->orderId, "42");
    EXPECT_EQ(refund->reason, "预约时间不合适");
    const auto* amount = refund->refundDict.if_contains("order_amount_desc");
    ASSERT_TRUE(amount);
    EXPECT_EQ(*amount, "100.00元");
}

TEST_F(KMOrderDetailViewControllerTest, ALateCloseAfterACancellationNeverClosesAnotherScreen) {
    // The user goes back before the close: nothing else is closed.
    auto left = KMOrderDetailViewController::create();
    left->setOrderId("42");
    push(left);
    answer(kDetail, answerFor({.state = 30}));
    // Success schedules the delayed close, but the user leaves first; the screen pushed afterwards
    // must outlive that timer.
    left->cancelOrderWithReason("不想洗了");
    answer(kRefund, {{"code", 0}, {"message", ""}});
    ASSERT_TRUE(tester.back());
    env.advance(1);
    auto other = ui::make<ui::ViewController>();
    push(other);
    // Runs past the 1.5 s close delay.
    env.advance(2);
    EXPECT_TRUE(onTop(other)) << "a late close never pops another screen";
    app->navigation->popToRootViewController(false);

    // The user opens a photo before the close: the viewer stays.
    auto covered = KMOrderDetailViewController::create();
    covered->setOrderId("42");
    push(covered);
    answer(kDetail, answerFor({.state = 30, .photos = 1}));
    covered->cancelOrderWithReason("不想洗了");
    answer(kRefund, {{"code", 0}, {"message", ""}});
    // Row 6 is the single photo: three states at 0–2, then X, I, X, P.
    ASSERT_TRUE(tapPhoto(*covered, 6)) << tester.tree();
    env.advance(2);
    EXPECT_TRUE(std::dynamic_pointer_cast<KMOrderImagesViewController>(app->navigation->topViewController()));
    // Home, the detail and the viewer: the late close popped nothing.
    EXPECT_EQ(app->navigation->viewControllers().size(), 3u);
}

TEST_F(KMOrderDetailViewControllerTest, AnAnswerAfterTheUserLeftChangesNothing) {
    detail->setOrderId("42");
    push(detail);
    // The user leaves before the first load is answered; the late answer must build no rows and
    // show no toast.
    ASSERT_TRUE(tester.back());
    env.advance(1);
    answer(kDetail, answerFor({}));
    EXPECT_TRUE(detail->cellDataArray.empty());
    EXPECT_TRUE(toasts().empty());
}

TEST_F(KMOrderDetailViewControllerTest, TheHintRowAndPhotosLeadOn) {
    open({.photos = 2});
    ASSERT_TRUE(detail->conversationLauncher);
    // The launcher is created on load with this screen as its host and the app's navigation for
    // service pages.
    const auto& launch = detail->conversationLauncher->settings();
    EXPECT_EQ(launch.source, "order_detail");
    EXPECT_EQ(launch.hostScreen.lock(), detail);
    EXPECT_EQ(launch.servicePageNavigation(), app->navigation);

    // Only the hint row starts customer service: with no service page configured, a chat
    // conversation for this order.
    KMAppInitModel::sharedModel()->service_extend = "";
    // A state-row tap is the control case: it must not start a conversation.
    ASSERT_TRUE(tester.tap(text("状态1")));
    EXPECT_EQ(sentCount("misc/im/conversation/start"), 0u);
    ASSERT_TRUE(tester.tap(text(KMOrderDetailViewController::kHintText))) << tester.tree();
    ASSERT_EQ(sentCount("misc/im/conversation/start"), 1u);
    EXPECT_EQ(lastParams("misc/im/conversation/start"),
              (accounttest::Pairs{{"callcenter_source", "order_detail"}, {"reset_token", "0"}}));
    EXPECT_TRUE(busy());
    // A network failure ends the busy state and toasts 网络错误.
    fail("misc/im/conversation/start");
    EXPECT_FALSE(busy());
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络错误"});

    // Row 8 is the second photo (states 0–2, X, I, X, P, X, P), so the viewer opens with
    // clickIndex 1.
    ASSERT_TRUE(tapPhoto(*detail, 8)) << tester.tree();
    env.advance(1);
    const auto viewer = std::dynamic_pointer_cast<KMOrderImagesViewController>(app->navigation->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->clickIndex, 1);
    EXPECT_EQ(viewer->dataArray.size(), 2u);
}

}  // namespace
