#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KMUIKit/KMHomeContainerViewController.h"
#include "KMUIKit/KMTableView.h"
#include "orders/KMOrderTableViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RefreshView.h"

class KMOrderInfoModel;

// A native, paged list of the user's orders with pull-to-refresh and load-more: one page
// request at a time, at most ten pages, rebuilt from the first page on every appearance. Its
// rows open the order, the payment of an unpaid order, or the comment page.
class KMOrderViewController : public KMHomeContainerViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public KMOrderRowActionDelegate {
public:
    static std::shared_ptr<KMOrderViewController> create();

    static constexpr std::int64_t kMaximumPages = 10;
    static constexpr double kRowHeight = 183;

    bool isLoading = false;
    std::int64_t pageIndex = 0;   // the last page loaded
    std::int64_t pageCount = 1;   // the highest page that may be requested
    std::shared_ptr<KMTableView> orderTableView;
    std::shared_ptr<ui::ImageView> emptyImageView;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    std::shared_ptr<ui::RefreshFooter> refreshFooter;   // only while there may be more pages
    std::vector<std::shared_ptr<KMOrderInfoModel>> orderArray;

    void reloadOrderData();
    void loadMoreOrderData();
    void loadOrderDataForReset(bool reset);

    std::size_t numberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidActionRow(ui::TableView& tableView, const ui::IndexPath& indexPath, long action) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

protected:
    KMOrderViewController() = default;

private:
    void pageArrived(std::int64_t page, const std::vector<std::shared_ptr<KMOrderInfoModel>>& orders);
};
