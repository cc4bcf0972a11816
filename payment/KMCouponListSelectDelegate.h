#pragma once

#include <memory>
#include <optional>
#include <string>

class KMDiscountModel;

// Told by the discount list which discount the user picked (with no type), or that the user
// wants none for the service type given.
class KMCouponListSelectDelegate {
public:
    virtual ~KMCouponListSelectDelegate() = default;
    virtual void onCouponSelect(const std::shared_ptr<KMDiscountModel>& discount,
                                const std::optional<std::string>& discountType) = 0;
};
