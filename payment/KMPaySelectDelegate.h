#pragma once

#include <memory>
#include <optional>
#include <string>

class KMCouponModel;
class KMDiscountModel;

// Told by the wash payment choice how the wash is to be paid: a coupon, a discount, or neither
// (plain payment). The first argument is a coupon id the receiver may use; the choice screen
// always sends none, the receiver takes the id from the coupon.
class KMPaySelectDelegate {
public:
    virtual ~KMPaySelectDelegate() = default;
    virtual void onPaySelect(const std::optional<std::string>& couponId, const std::shared_ptr<KMDiscountModel>& discout,
                             const std::shared_ptr<KMCouponModel>& coupon) = 0;
};
