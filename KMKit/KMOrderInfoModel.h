#pragma once

#include "KMKit/KMOrderCommentModel.h"
#include "KMKit/KMPersistedModel.h"
#include "KMKit/KMRatingModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One row of the order list. The plate is read through the key path "car.plate"; no car model
// is built.
class KMOrderInfoModel : public KMPersistedModel<KMOrderInfoModel> {
public:
    static const KMFieldTable<KMOrderInfoModel>& fields();
    std::string className() const override { return "KMOrderInfoModel"; }

    std::optional<std::string> orderId;
    std::optional<std::string> orderNum;
    std::optional<std::string> server_items_desc;
    std::optional<std::string> stateDescript;
    std::optional<std::string> address;
    std::optional<std::string> plate;
    double eta = 0;                          // expected arrival, seconds since 1970
    std::int32_t stateCode = 0;
    std::shared_ptr<KMOrderCommentModel> comment;
    std::shared_ptr<KMRatingModel> rating;   // none while the order is not rated
};
