/*
 * Builds the JSON answers the reservation tests give for the estimate and the time prices, and the
 * pieces inside them: cars, service items, slots and discounts. Each helper puts fixed sample
 * fields around the given id or values. The two json methods add optional parts only when their
 * fields are set.
 */
#include "tests/ordering/KMReserveOrderAnswers.h"

namespace reservetest {

boost::json::object car(const char* id, const char* plate) {
    return {{"id", id}, {"plate", plate}, {"brand", "奥迪"}, {"model", "A4L"}, {"carsizeinfo", "中型车"}};
}

boost::json::object item(const char* id, const char* levelDesc) {
    return {{"id", id},
            {"level_desc", levelDesc},
            {"price", "100"},
            {"valueadded_type", {{"id", "7"}, {"descurl", std::string("https://m.example/intro") + id}}}};
}

// Every slot ends 7200 seconds after its start and is orderable and recommended.
boost::json::object slot(std::int64_t start, const char* price, const char* timemsg) {
    return {{"start_time", start}, {"end_time", start + 7200}, {"date", 20260601},   {"datemsg", "明天"},
            {"timemsg", timemsg},  {"price", price},            {"canorder", true},  {"recommend", true}};
}

// type_id 1 marks an amount discount and 2 a rate discount; the value passes through as given.
boost::json::object amountDiscount(const char* id, double value) {
    return {{"id", id}, {"type_id", 1}, {"value", value}, {"type", "抵用券"}};
}

boost::json::object rateDiscount(const char* id, double value) {
    return {{"id", id}, {"type_id", 2}, {"value", value}, {"type", "折扣券"}};
}

boost::json::object Estimate::json() const {
    boost::json::object price{{"recommend_name", "月卡"}, {"recommend_price_precent", 0.8}};
    // recommend_url and car are left out of the answer when unset, not sent as null.
    if (recommendUrl) price["recommend_url"] = *recommendUrl;
    boost::json::object made{{"code", 0},
                             {"message", ""},
                             {"vas", items},
                             {"agreement_url", "https://m.example/agreement"},
                             {"price", price}};
    if (car) made["car"] = *car;
    return made;
}

boost::json::object TimePrice::json() const {
    boost::json::array pairs;
    if (defaultSlot) pairs.push_back(*defaultSlot);
    // The fixed later slot starts at 1780308000, just where the default slot at 1780300800 ends,
    // so the day has this slot even without a default.
    pairs.push_back(slot(1780308000, "120", "10:00-12:00"));
    boost::json::object day{{"date", 20260601}, {"name", "明天"}, {"datemsg", "6月1日"}, {"desc", ""}, {"pairs", pairs}};
    boost::json::object made{{"code", 0}, {"message", message}, {"time_pairs", {day}}};
    if (defaultSlot) made["default_time_pair"] = *defaultSlot;
    if (discount) made["discount"] = *discount;
    return made;
}

}  // namespace reservetest
