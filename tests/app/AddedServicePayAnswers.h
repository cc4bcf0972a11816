#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

// The server's answers to the added-service payment of order 88, for the tests of the commands
// that open it.
namespace apptest {

inline constexpr const char* kAddedPayInfo = "third_party/api/order/valueadd_pay_info";

// Services to choose discounts for: the discount page opens.
inline boost::json::object addedServicesToChoose() {
    return {{"code", 0},
            {"orderid", "88"},
            {"remain_seconds", 30},
            {"added_values", boost::json::array{{{"id", 1}, {"price", 30}, {"type_id", "2"}, {"desc", "打蜡"}}}}};
}

// Nothing to choose: the payment opens at once.
inline boost::json::object addedServicesWithoutChoice() {
    return {{"code", 0}, {"orderid", "88"}, {"value_adds_price", "30.00"}, {"remain_seconds", 60}};
}

}  // namespace apptest
