/*
 * Declares the model of the coupon list answer, which carries the user's coupons and discounts
 * together with the answer's descriptive texts.
 */
#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMCouponModel.h"
#include "KMKit/KMDiscountModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Model>
class KMFieldTable;

// The user's wash coupons and discounts.
class KMCouponListModel : public IResponseModel {
public:
    static const KMFieldTable<KMCouponListModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    // Empty until an answer carries an array; a JSON null empties it again.
    std::vector<std::shared_ptr<KMCouponModel>> coupons;
    std::vector<std::shared_ptr<KMDiscountModel>> discounts;
    std::optional<std::string> coupons_desc;
    std::optional<std::string> service_area_url;
    // Read from this answer's own "coupon_buy_msg" key, independent of the start-up
    // configuration's field of the same name.
    std::optional<std::string> coupon_buy_msg;
};
