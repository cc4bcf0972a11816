#pragma once

#include "KMKit/KMCouponModel.h"
#include "KMKit/KMDiscountModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One level of an added service, with the discount or coupon that applies to it.
class KMValueAddedItemModel {
public:
    static const KMFieldTable<KMValueAddedItemModel>& fields();

    std::int32_t subid = 0;   // sent in the order's "valueadds"
    float price = 0;          // yuan
    std::optional<std::string> alone_price_desc;
    std::optional<std::string> level_desc;
    std::optional<std::string> price_desc;
    std::int32_t sort = 0;    // weight; the heaviest level is preselected
    std::int32_t badge = 0;   // 10 or 20 show a badge picture
    std::shared_ptr<KMDiscountModel> discount;
    std::shared_ptr<KMCouponModel> coupon;
};
