/*
 * Drives the order list screen through the shared account screen fixture. The fixture pushes a
 * fresh list controller, the tests answer or fail its "order/list" requests, and then they check
 * paging state, rows and where taps lead. Each pull gesture first sets the table offset to an edge
 * so the drag overscrolls it, then advances the clock a second so queued work runs. The screen
 * keeps at most one request open, so the order of answer and pull calls in each test matters.
 */
#include <gtest/gtest.h>

#include <boost/json/array.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KMKit/KMOrderInfoModel.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/BridgedWebView/KMPageAddress.h"
#include "orders/KMOrderDetailViewController.h"
#include "orders/KMOrderTableViewCell.h"
#include "orders/KMOrderViewController.h"
#include "payment/KMOnlinePayViewController.h"
#include "platform/base/Dates.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using harness::text;

// Route of the list requests; sentCount, lastParams, answer and fail all key on it.
constexpr const char* kListRoute = "order/list";

// Builds one order in the server's shape. The id gives both "id" and the order number "NO<id>",
// and state goes to order_status, which the row tests use to choose the second button.
boost::json::object orderJson(int id, int state, bool rated = false) {
    boost::json::object order{{"id", std::to_string(id)},
                              {"ordernum", "NO" + std::to_string(id)},
                              {"server_items_desc", "外观清洗"},
                              {"order_status_name", "已完成"},
                              {"location", "上海市徐汇区"},
                              {"car", {{"plate", "沪A12345"}}},
                              {"eta", 1700000000},
                              {"order_status", state}};
    // Only rated orders carry a nested rating object; a state-70 order with one hides its second
    // button.
    if (rated) order["rating"] = boost::json::object{{"rating", 5}};
    return order;
}

// Wraps the orders in a code-0 answer. An empty vector gives an empty "orders" array, which the
// screen reads as the end of the list.
boost::json::object page(std::vector<boost::json::object> orders) {
    boost::json::array list;
    for (auto& order : orders) list.push_back(std::move(order));
    return {{"code", 0}, {"orders", std::move(list)}};
}

class KMOrderViewControllerTest : public accounttest::AccountScreenTest {
protected:
    // Pushing in the constructor sends the first page request before any test body runs, so every
    // test starts with one open request.
    KMOrderViewControllerTest() { push(list); }

    // Reads the "page" parameter of the latest list request, or an empty string if that request
    // has none.
    std::string lastPage() const {
        for (const auto& [key, value] : lastParams(kListRoute))
            if (key == "page") return value;
        return "";
    }
    // A finger pulls the list past its bottom edge and lets go.
    void pullUp() {
        // Starting at the largest offset makes the upward drag pull past the bottom, which is what
        // wakes the footer.
        list->orderTableView->setContentOffset(list->orderTableView->maximumContentOffset());
        // ASSERT in a void helper only returns from the helper; the harness error explains a drag
        // that found no table.
        ASSERT_TRUE(tester.drag(harness::ofType<KMTableView>("order list"), ui::Point{0, -120})) << tester.lastError();
        env.advance(1);
    }
    void pullDown() {
        // Starting at the smallest offset makes the downward drag pull past the top, which wakes
        // the header refresh.
        list->orderTableView->setContentOffset(list->orderTableView->minimumContentOffset());
        ASSERT_TRUE(tester.drag(harness::ofType<KMTableView>("order list"), ui::Point{0, 120})) << tester.lastError();
        env.advance(1);
    }
    // The table only hands out cells for visible rows, so the row is scrolled to the top without
    // animation and laid out first; otherwise the cast could get a null cell.
    std::shared_ptr<KMOrderTableViewCell> cellAt(std::size_t row) {
        list->orderTableView->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top,
                                                     false);
        list->orderTableView->layoutIfNeeded();
        return std::dynamic_pointer_cast<KMOrderTableViewCell>(
            list->orderTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }

    std::shared_ptr<KMOrderViewController> list = KMOrderViewController::create();
};

// Each answered page raises pageIndex by one and adds a footer. The pull after the tenth page
// sends nothing and leaves the footer at NoMoreData.
TEST_F(KMOrderViewControllerTest, TenPagesThenNoMoreData) {
    ASSERT_EQ(sentCount(kListRoute), 1u) << "the first page loads as the list appears";
    EXPECT_EQ(lastPage(), "1");
    // While the first page is in flight the header spins and there is no footer yet; the footer
    // only appears after the first answer.
    EXPECT_TRUE(list->refreshHeader->isRefreshing());
    EXPECT_FALSE(list->refreshFooter);
    for (int number = 1; number <= 10; ++number) {
        SCOPED_TRACE(number);
        ASSERT_EQ(sentCount(kListRoute), static_cast<std::size_t>(number));
        EXPECT_EQ(lastPage(), std::to_string(number));
        answer(kListRoute, page({orderJson(number, 30)}));
        EXPECT_EQ(list->pageIndex, number);
        ASSERT_TRUE(list->refreshFooter);
        EXPECT_FALSE(list->isLoading);
        pullUp();
    }
    // Ten answered pages and ten pulls, but only ten requests: the last pull asked for nothing.
    EXPECT_EQ(sentCount(kListRoute), 10u) << "no eleventh page";
    EXPECT_EQ(list->refreshFooter->state(), ui::RefreshState::NoMoreData);
    EXPECT_EQ(list->orderArray.size(), 10u);
    EXPECT_EQ(list->orderTableView->numberOfRowsInSection(0), 10u);
    EXPECT_EQ(list->orderArray.front()->orderNum, "NO1");

    // A pull from the top starts over and empties the list when the first page comes.
    pullDown();
    // Eleven requests are the ten pages plus the refresh, which asks for page 1 again.
    ASSERT_EQ(sentCount(kListRoute), 11u);
    EXPECT_EQ(lastPage(), "1");
    answer(kListRoute, page({orderJson(42, 30)}));
    // The answer replaces the ten old rows instead of adding to them.
    ASSERT_EQ(list->orderArray.size(), 1u);
    EXPECT_EQ(list->orderArray[0]->orderNum, "NO42");
}

// After the list ends, either way back to page one must return the footer to Idle so that paging
// starts again from page 2.
TEST_F(KMOrderViewControllerTest, AFreshFirstPageLetsAListThatHadNoMoreDataLoadMoreAgain) {
    struct Case {
        const char* name;
        std::function<void()> backToTheFirstPage;
    };
    const Case cases[] = {
        {"pull to refresh", [&] { pullDown(); }},
        {"return from another screen",
         [&] {
             // Pushing a plain screen and popping it makes the list appear again, which sends a
             // fresh page-one request.
             push(ui::make<ui::ViewController>());
             app->navigation->popViewController(false);
             env.advance(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The footer is null until the first answer, so it is checked before its state is read.
        const auto noMoreData = [&] {
            return list->refreshFooter && list->refreshFooter->state() == ui::RefreshState::NoMoreData;
        };
        // Ten pages end the list; a few pulls more show a paging that never ends.
        for (int pulls = 0; pulls < 12 && !noMoreData(); ++pulls) {
            // Only open requests are answered, because the pull after the last page opens none.
            // Each answer carries order pageIndex + 1, and the 12-pull limit stops a paging that
            // never reaches NoMoreData.
            if (server->openCount(kListRoute) > 0) answer(kListRoute, page({orderJson(list->pageIndex + 1, 30)}));
            pullUp();
        }
        ASSERT_TRUE(noMoreData()) << tester.tree();
        const auto asked = sentCount(kListRoute);
        c.backToTheFirstPage();
        // Either way back sends exactly one request.
        ASSERT_EQ(sentCount(kListRoute), asked + 1);
        EXPECT_EQ(lastPage(), "1");
        answer(kListRoute, page({orderJson(1, 30)}));
        ASSERT_TRUE(list->refreshFooter);
        EXPECT_EQ(list->refreshFooter->state(), ui::RefreshState::Idle) << tester.tree();
        pullUp();
        ASSERT_EQ(sentCount(kListRoute), asked + 2);
        EXPECT_EQ(lastPage(), "2");
        answer(kListRoute, page({orderJson(2, 30)}));
        // Two rows: page one replaced the earlier rows and page two was added to it.
        EXPECT_EQ(list->orderArray.size(), 2u);
    }
}

// An empty page after a full one removes the footer but keeps the rows, so no empty text shows. An
// empty first page clears the rows and shows the empty-state text and image.
TEST_F(KMOrderViewControllerTest, AnEmptyPageEndsTheListAndAnEmptyFirstPageSaysSo) {
    answer(kListRoute, page({orderJson(1, 30)}));
    pullUp();
    answer(kListRoute, page({}));
    EXPECT_FALSE(list->refreshFooter) << "the first empty page ends loading more";
    // The row from page one is still listed, so the empty-state text stays hidden.
    EXPECT_FALSE(tester.find(text("暂无订单哦，快去下单～")));

    pullDown();
    answer(kListRoute, page({}));
    EXPECT_TRUE(list->orderArray.empty());
    EXPECT_FALSE(list->refreshFooter);
    EXPECT_TRUE(tester.find(text("暂无订单哦，快去下单～"))) << tester.tree();
    EXPECT_EQ(list->orderTableView->emptyImageView->image->name(), "ImageNoOrder");
}

// Pulls while a request is open are ignored. A server error or a failed request toasts, keeps the
// rows and pageIndex, and puts the footer back to Idle, so the next pull asks for the same page
// again.
TEST_F(KMOrderViewControllerTest, OneRequestAtATimeAndAFailedPageKeepsTheList) {
    pullDown();
    EXPECT_EQ(sentCount(kListRoute), 1u) << "a pull during a request is ignored";
    answer(kListRoute, page({orderJson(1, 30), orderJson(2, 30)}));
    pullUp();
    ASSERT_EQ(sentCount(kListRoute), 2u);
    pullUp();
    EXPECT_EQ(sentCount(kListRoute), 2u);
    // A non-zero code counts as a failure, and its message becomes the toast text.
    answer(kListRoute, {{"code", 3}, {"message", "服务繁忙"}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"服务繁忙"});
    EXPECT_EQ(list->orderArray.size(), 2u);
    EXPECT_EQ(list->pageIndex, 1);
    ASSERT_TRUE(list->refreshFooter);
    EXPECT_EQ(list->refreshFooter->state(), ui::RefreshState::Idle);
    // Three seconds pass before the next pull.
    env.advance(3);
    pullUp();
    ASSERT_EQ(sentCount(kListRoute), 3u);
    EXPECT_EQ(lastPage(), "2") << "the failed page is asked for again";
    // Unlike a code-bearing answer, fail() carries no server message, so the toast is the screen's
    // own network-error text.
    fail(kListRoute);
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络错误"});
    EXPECT_EQ(list->orderArray.size(), 2u);
}

// The second button depends on the state: 20 shows the pay title, 70 without a rating shows the
// comment title, and rated 70 and state 30 hide it.
TEST_F(KMOrderViewControllerTest, RowsShowTheOrderAndItsSecondButtonByState) {
    answer(kListRoute, page({orderJson(1, 20), orderJson(2, 70), orderJson(3, 70, true), orderJson(4, 30)}));
    struct Case {
        std::size_t row;
        bool shown;
        const char* title;
    };
    const Case cases[] = {{0, true, "支付"}, {1, true, "评价"}, {2, false, ""}, {3, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const auto cell = cellAt(c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->commentButton->hidden, !c.shown);
        if (c.shown) {
            // The title is only checked for shown buttons, since hidden cases carry an empty
            // expected title.
            EXPECT_EQ(cell->commentButton->currentTitle(), c.title);
        }
    }
    const auto first = cellAt(0);
    EXPECT_EQ(first->nameLabel->text(), "NO1");
    EXPECT_EQ(first->stateLabel->text(), "已完成");
    EXPECT_EQ(first->serverItemLabel->text(), "外观清洗");
    EXPECT_EQ(first->addressLabel->text(), "上海市徐汇区");
    EXPECT_EQ(first->plateLabel->text(), "沪A12345");
    // The expected date comes from the same formatter and pattern applied to the eta seconds,
    // rather than from a fixed text.
    EXPECT_EQ(first->dateLabel->text(), base::DateFormatter("yyyy-MM-dd HH:mm:ss").format(1700000000));
    // The row's action button carries the order state as its tag.
    EXPECT_EQ(first->actionButton->tag, 20);
    EXPECT_EQ(first->selectionStyle, ui::TableViewCellSelectionStyle::None);
    EXPECT_EQ(list->orderTableView->rectForRowAtIndexPath(ui::IndexPath::forRow(1, 0)).height(), 183);
}

// On an unpaid order the second button opens online payment with its id and the "order" type. On a
// completed, unrated order it opens the bridged web page at that order's comment address.
TEST_F(KMOrderViewControllerTest, TheSecondButtonPaysAnUnpaidOrderOrOpensTheCommentPage) {
    answer(kListRoute, page({orderJson(7, 20), orderJson(8, 70)}));
    ASSERT_TRUE(tester.tap(text("支付"))) << tester.lastError();
    env.advance(1);
    const auto pay = std::dynamic_pointer_cast<KMOnlinePayViewController>(app->navigation->topViewController());
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->orderid, "7");
    EXPECT_EQ(pay->payType, "order");

    // Back on the list (the payment screen's own back button goes to the home's orders tab),
    // which loads its first page again.
    app->navigation->popToViewController(list, true);
    env.advance(1);
    // Two list requests: the first load, and the one sent when the list showed again.
    ASSERT_EQ(sentCount(kListRoute), 2u);
    EXPECT_EQ(lastPage(), "1");
    answer(kListRoute, page({orderJson(7, 20), orderJson(8, 70)}));
    ASSERT_TRUE(tester.tap(text("评价"))) << tester.lastError();
    env.advance(1);
    const auto comment = std::dynamic_pointer_cast<KMBridgedWebViewController>(app->navigation->topViewController());
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->url, KMPageAddress::orderComment("8"));
}

// The action button of row 1 opens the detail of order 8, which then asks the detail route with
// only its id.
TEST_F(KMOrderViewControllerTest, ViewingARowOpensTheDetailOfItsOrder) {
    answer(kListRoute, page({orderJson(7, 20), orderJson(8, 70)}));
    const auto cell = cellAt(1);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(tester.tap(cell->actionButton)) << tester.lastError();
    env.advance(1);
    const auto detail = std::dynamic_pointer_cast<KMOrderDetailViewController>(app->navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->orderId, "8");
    ASSERT_EQ(sentCount("third_party/api/order/detail"), 1u);
    EXPECT_EQ(lastParams("third_party/api/order/detail"), (accounttest::Pairs{{"id", "8"}}));
}

}  // namespace
