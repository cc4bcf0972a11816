#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMValueaddSelectDiscountItemModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Model>
class KMFieldTable;

// The payment of services that the washer added to an order, with the discount chosen for each.
class KMProValueaddSelectDiscountModel : public IResponseModel {
public:
    static const KMFieldTable<KMProValueaddSelectDiscountModel>& fields();
    void decdeResponseData(const boost::json::object& answer) override;

    std::vector<std::shared_ptr<KMValueaddSelectDiscountItemModel>> added_values;
    std::int32_t remain_seconds = 0;            // seconds left to pay
    std::optional<std::string> orderid;
    std::optional<std::string> ordernum;
    std::optional<std::string> ordercar;
    std::optional<std::string> value_adds_name;
    std::optional<std::string> value_adds_price;
    std::optional<std::string> cash_balance_total;
    std::optional<std::string> value_adds_id;   // sent back by the paid-check
    std::int32_t state = 0;                     // 10: nothing more is due
};
