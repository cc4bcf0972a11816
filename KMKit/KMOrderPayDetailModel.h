#pragma once

#include "KMKit/KMOrderBuyAgrementModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// What is still to be paid for an order. The amounts are texts of decimal yuan.
class KMOrderPayDetailModel {
public:
    static const KMFieldTable<KMOrderPayDetailModel>& fields();

    std::int32_t orderid = 0;
    std::optional<std::string> despoite_money;   // deposit balance that can pay the order
    std::optional<std::string> price;            // amount to pay
    std::shared_ptr<KMOrderBuyAgrementModel> buy_agrement;
    std::optional<std::string> ordernum;
    std::optional<std::string> server_items_desc;
    std::optional<std::string> wallet;
    std::optional<std::string> use_wallet;       // wallet amount this payment can use
};
