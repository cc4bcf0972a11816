/*
 * Shows the order list in pages, pulled down to reload from page 1 and pulled up to append the
 * next page. loadOrderDataForReset picks the page, uses isLoading to stop overlapping requests and
 * asks the server. pageArrived merges the answer, sets how far paging may go, and adds or drops
 * the pull-up footer. Rows are KMOrderTableViewCell cards whose button taps come back through
 * tableViewDidActionRow, which opens the order's detail, its payment or its comment page.
 */
#include "orders/KMOrderViewController.h"

#include "KMKit/KMOrderInfoGroupModel.h"
#include "KMKit/KMOrderInfoModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMAccountScreens.h"
#include "orders/KMOrderDetailViewController.h"
#include "payment/KMOnlinePayViewController.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr std::int32_t kStateAwaitingPayment = 20;
constexpr const char* kEmptyText = "暂无订单哦，快去下单～";

}  // namespace

std::shared_ptr<KMOrderViewController> KMOrderViewController::create() { return ui::make<KMOrderViewController>(); }

void KMOrderViewController::viewDidLoad() {
    KMHomeContainerViewController::viewDidLoad();
    KMHomeContainerViewController::setTitle("订单");
    setTitle("订单列表", std::nullopt, nullptr);
    const auto root = view();
    orderTableView = KMTableView::create(root->bounds());
    orderTableView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    orderTableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    // The screen is the table's data source and delegate, which is how cell taps reach
    // tableViewDidActionRow.
    orderTableView->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    orderTableView->delegate = std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this());
    root->addSubview(orderTableView);
    refreshHeader = ui::RefreshHeader::create(KMKit::weakCallback(this, [](KMOrderViewController& self) {
        self.reloadOrderData();
    }));
    refreshHeader->attachTo(*orderTableView);
    emptyImageView = ui::make<ui::ImageView>();
    emptyImageView->image = ui::Image::named("image_no_order");
    emptyImageView->sizeToFit();
    const ui::Rect tableBounds = orderTableView->bounds();
    emptyImageView->setCenter({tableBounds.midX(), tableBounds.midY() - 30});
    // Flexible margins on every side keep the image centred as the table resizes.
    emptyImageView->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin |
                                       ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleBottomMargin;
    orderTableView->addSubview(emptyImageView);
    orderArray.clear();
    isLoading = false;
}

void KMOrderViewController::viewDidAppear(bool animated) {
    KMHomeContainerViewController::viewDidAppear(animated);
    // Starts the pull-down header on every appearance; the header was made to call
    // reloadOrderData.
    refreshHeader->beginRefreshing();
}

void KMOrderViewController::reloadOrderData() { loadOrderDataForReset(true); }

void KMOrderViewController::loadMoreOrderData() { loadOrderDataForReset(false); }

void KMOrderViewController::loadOrderDataForReset(bool reset) {
    // A second request while one is still out is dropped, not queued.
    if (isLoading) return;
    orderTableView->hiddenEmptyInfo();
    if (reset) {
        // A reset sets pageCount to 1 and pageIndex to 0, so next is 1 and passes the check below.
        pageCount = 1;
        pageIndex = 0;
    }
    const std::int64_t next = pageIndex + 1;
    // pageCount is raised to kMaximumPages only when a page has orders, so paging stops once
    // pageIndex reaches that cap.
    if (next > pageCount) {
        // The pull that started the header or footer ends here.
        refreshHeader->endRefreshing();
        if (refreshFooter) refreshFooter->endRefreshingWithNoMoreData();
        return;
    }
    if (reset) {
        refreshHeader->beginRefreshing();
    } else if (refreshFooter) {
        refreshFooter->beginRefreshing();
    }
    isLoading = true;
    KMBFRequest::orderListRequestWithResult(
        [weak = KMKit::weakSelf(this), next](auto, const KMRequestError& error,
                                             std::shared_ptr<KMOrderInfoGroupModel> group) {
            const auto self = weak.lock();
            if (!self) return;
            self->refreshHeader->endRefreshing();
            if (self->refreshFooter) self->refreshFooter->endRefreshing();
            // isLoading is cleared before the error check so that a failed load can be tried
            // again. On an error the list is left as it was.
            self->isLoading = false;
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            // next is the page that was asked for when the request was sent. A missing group
            // counts as a page with no orders.
            self->pageArrived(next, group ? group->orders : std::vector<std::shared_ptr<KMOrderInfoModel>>{});
        },
        static_cast<std::int32_t>(next));
}

void KMOrderViewController::pageArrived(std::int64_t page, const std::vector<std::shared_ptr<KMOrderInfoModel>>& orders) {
    if (page == 1) {
        orderArray.clear();
        // A fresh first page may be followed by more, however far the last list got.
        if (refreshFooter) refreshFooter->resetNoMoreData();
    }
    orderTableView->scrollsToTop = true;
    // A page with orders allows further pages and adds the footer once. An empty page removes the
    // footer, the only caller of loadMoreOrderData here, which ends loading more.
    if (!orders.empty()) {
        pageCount = kMaximumPages;
        if (!refreshFooter) {
            refreshFooter = ui::RefreshFooter::create(KMKit::weakCallback(this, [](KMOrderViewController& self) {
                self.loadMoreOrderData();
            }));
            refreshFooter->attachTo(*orderTableView);
        }
    } else if (refreshFooter) {
        refreshFooter->removeFromSuperview();
        refreshFooter.reset();
    }
    // Null entries are skipped, so rows and orderArray indexes stay one to one.
    for (const auto& order : orders)
        if (order) orderArray.push_back(order);
    orderTableView->reloadData();
    pageIndex = page;
    if (orderArray.empty()) {
        orderTableView->showEmptyInfo(kEmptyText, ui::Image::named("ImageNoOrder"));
    } else {
        orderTableView->hiddenEmptyInfo();
    }
}

std::size_t KMOrderViewController::numberOfRowsInSection(ui::TableView&, std::size_t) { return orderArray.size(); }

std::shared_ptr<ui::TableViewCell> KMOrderViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<KMOrderTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(KMOrderTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = KMOrderTableViewCell::create();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        // The cell keeps the table weakly and uses it to find its own row when a button is tapped.
        cell->rootTableView = std::static_pointer_cast<ui::TableView>(tableView.shared_from_this());
    }
    cell->setOrder(*orderArray.at(indexPath.row));
    return cell;
}

double KMOrderViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

void KMOrderViewController::tableViewDidActionRow(ui::TableView&, const ui::IndexPath& indexPath, long action) {
    // A row past the list is ignored, and an order with no id is passed on as an empty string.
    // Without a navigation controller nothing is opened.
    if (indexPath.row >= orderArray.size()) return;
    const auto& order = *orderArray[indexPath.row];
    const std::string orderId = order.orderId.value_or("");
    const auto navigation = navigationController();
    if (action == KMOrderTableViewCell::kViewDetailAction) {
        auto detail = KMOrderDetailViewController::create();
        detail->setOrderId(orderId);
        if (navigation) navigation->pushViewController(detail, true);
        return;
    }
    if (action == KMOrderTableViewCell::kCommentAction) {
        // Any order not awaiting payment goes to the comment page here, whatever its state; the
        // cell shows this button only for unrated finished orders and for orders awaiting payment.
        if (order.stateCode == kStateAwaitingPayment) {
            auto pay = KMOnlinePayViewController::create();
            pay->orderid = orderId;
            // Without the type the payment screen would take the order for added services.
            pay->payType = "order";
            if (navigation) navigation->pushViewController(pay, true);
            return;
        }
        KMBridgedWebViewController::pushOrderCommentViewController(shared_from_this(), orderId);
    }
}
