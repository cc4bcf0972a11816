#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/KMActionView.h"
#include "KMUIKit/KMBaseViewController.h"
#include "payment/KMPaySelectDelegate.h"
#include "platform/ui/TableView.h"

class KMCouponModel;
class KMDiscountModel;

// The choice "请选择" of how the wash itself is paid: one of the user's wash coupons (section
// 0), one of the wash discounts (section 1), or neither ("暂不使用"). Loads both lists at every
// appearance, marks what the order holds, reports the choice to the delegate and closes.
class KMPaySelectViewController : public KMBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr std::int64_t kCashRow = 1000;
    static constexpr double kRowHeight = 130;

    static std::shared_ptr<KMPaySelectViewController> create();

    // Inputs.
    std::optional<std::string> selectedCouponId;     // a coupon id; "-1" a discount; "0" neither
    std::optional<std::string> selectedDiscountId;
    std::string subtypeId;                           // the wash item, sent as the list's type
    double realPrice = 0;
    std::weak_ptr<KMPaySelectDelegate> delegate;

    std::vector<std::shared_ptr<KMCouponModel>> couponArray;
    std::vector<std::shared_ptr<KMDiscountModel>> discountArray;
    std::int64_t selectedIndex = -1;
    std::shared_ptr<KMActionView> cashPayView;
    std::shared_ptr<KMActionView> buyCouponView;
    std::shared_ptr<ui::TableView> couponTableView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "KMPaySelectViewController"; }

    void onConfirmAction();
    // The coupon-purchase page on the API host.
    static std::string couponPurchaseURL();

    std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::size_t numberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    KMPaySelectViewController() = default;

private:
    void loadLists();
    void unmarkPrevious();
    void cashPayTap();
    void setCashMark(bool on);
};
