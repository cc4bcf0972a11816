#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "KMKit/KMCouponModel.h"
#include "KMKit/KMDiscountModel.h"
#include "KMKit/KMPreOrderModel.h"
#include "KMUIKit/KMBaseViewController.h"
#include "platform/device/Location.h"

// The wash order page for a place on the map. So far it holds only what the map screens hand
// it before they push it: the estimate, the service, discount and coupon to start with, and
// the place.
class KMWashOrderViewController : public KMBaseViewController {
public:
    std::shared_ptr<KMPreOrderModel> orderInfo;
    std::int64_t defaultSelectedVAId = 0;
    std::shared_ptr<KMDiscountModel> defaultDiscount;
    std::shared_ptr<KMCouponModel> defaultCoupon;
    std::string addressString;
    device::Coordinate coord;

    std::string className() const override { return "KMWashOrderViewController"; }

protected:
    KMWashOrderViewController() = default;
};
