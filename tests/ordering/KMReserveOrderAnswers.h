#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <string>

// The server's answers to the reservation page: its estimate and its time prices.
namespace reservetest {

inline constexpr const char* kPreorder = "reserve/order/preorder";
inline constexpr const char* kTimePrice = "reserve/order/time/price";
inline constexpr const char* kPlace = "reserve/order/add";

boost::json::object car(const char* id, const char* plate = "京A12345");
// A bookable service item whose introduction page is "https://m.example/intro<id>".
boost::json::object item(const char* id, const char* levelDesc);
// A slot of day 20260601, "明天" / "08:00-10:00" unless given.
boost::json::object slot(std::int64_t start, const char* price, const char* timemsg = "08:00-10:00");
boost::json::object amountDiscount(const char* id, double value);
boost::json::object rateDiscount(const char* id, double value);

// A reservation estimate: the car (none: no car), the items (31 "精洗" and 32 "镀晶" unless
// given) and the offer "月卡" at 0.8 with its command URL.
struct Estimate {
    std::optional<boost::json::object> car = reservetest::car("8");
    boost::json::array items = {item("31", "精洗"), item("32", "镀晶")};
    std::optional<std::string> recommendUrl = std::string("kamuro://card?from=reserve");
    boost::json::object json() const;
};

// A time-price answer: one day with the default slot (when given) and a later slot; the
// discount when given; the server's message.
struct TimePrice {
    std::optional<boost::json::object> defaultSlot = slot(1780300800, "100");
    std::optional<boost::json::object> discount;
    std::string message = "请选择服务时间";
    boost::json::object json() const;
};

}  // namespace reservetest
