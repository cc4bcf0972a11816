#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/KMActionView.h"
#include "KMUIKit/KMBaseViewController.h"
#include "KMUIKit/KMTableView.h"
#include "payment/KMCouponListSelectDelegate.h"

class KMDiscountModel;

// The list "请选择" of the user's discounts for one service; the user picks one, or none
// ("暂不使用", shown when the opener gives a type id). The pick goes to the delegate and the
// screen closes. The list is loaded once, when the view loads.
class KMCouponListViewController : public KMBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr std::int64_t kCashRow = 1000;
    static constexpr double kRowHeight = 130;

    static std::shared_ptr<KMCouponListViewController> create();

    // Inputs.
    std::string titleStr;                    // the opener's row label; the title stays "请选择"
    std::string subId;                       // the service, sent as the request's type
    std::optional<std::string> typeId;       // none: no plain-payment row
    bool expire = false;
    std::optional<std::string> selectedId;   // "-1": plain payment is the current choice
    std::weak_ptr<KMCouponListSelectDelegate> delegate;

    std::vector<std::shared_ptr<KMDiscountModel>> coupons;
    std::int64_t selectedIndex = -1;
    std::shared_ptr<KMActionView> cashPayView;
    std::shared_ptr<KMTableView> couponTableView;

    void viewDidLoad() override;
    std::string className() const override { return "KMCouponListViewController"; }

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return coupons.size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    KMCouponListViewController() = default;

private:
    void cashPayTap();
};
