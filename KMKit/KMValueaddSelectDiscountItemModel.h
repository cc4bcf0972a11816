#pragma once

#include "KMKit/KMDiscountModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One added service that awaits payment, with the discount chosen for it.
class KMValueaddSelectDiscountItemModel {
public:
    static const KMFieldTable<KMValueaddSelectDiscountItemModel>& fields();

    std::int32_t subid = 0;   // service level
    float price = 0;
    std::optional<std::string> price_desc;
    std::optional<std::string> type_id;
    std::optional<std::string> pictag;
    std::optional<std::string> desc;
    std::shared_ptr<KMDiscountModel> discount;
};
