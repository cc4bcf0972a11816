#pragma once

#include <memory>
#include <optional>
#include <string>

#include "KMUIKit/KMBaseViewController.h"

class KMDiscountModel;

// Told the discount picked in the discount list: a discount (and no type), or none together
// with the service type when the user chose to pay in cash ("暂不使用").
class KMCouponListSelectDelegate {
public:
    virtual ~KMCouponListSelectDelegate() = default;
    virtual void onCouponSelect(const std::shared_ptr<KMDiscountModel>& discount,
                                const std::optional<std::string>& discountType) = 0;
};

// The discount list of one service ("请选择"). Its inputs and its report are declared here for
// the pages that open it; the list itself is not built yet.
class KMCouponListViewController : public KMBaseViewController {
public:
    static std::shared_ptr<KMCouponListViewController> create() { return ui::make<KMCouponListViewController>(); }

    std::string titleStr;                   // the opener's row label
    std::string subId;                      // the service whose discounts are listed
    std::optional<std::string> typeId;      // the service type; none hides the cash choice
    bool expire = false;
    std::optional<std::string> selectedId;  // the discount held now; "-1" the cash choice
    std::weak_ptr<KMCouponListSelectDelegate> delegate;

    std::string className() const override { return "KMCouponListViewController"; }

protected:
    KMCouponListViewController() = default;
};
