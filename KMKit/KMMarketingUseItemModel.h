#pragma once

#include "KMKit/KMDiscountModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One change that an accepted offer makes to the order being composed.
class KMMarketingUseItemModel {
public:
    static const KMFieldTable<KMMarketingUseItemModel>& fields();

    std::optional<std::string> type_id;   // service type; "-1" is the plain wash
    std::int32_t sub_id = 0;              // level to choose
    std::int32_t use = 0;                 // 0: skip this change
    std::shared_ptr<KMDiscountModel> discount;
};
