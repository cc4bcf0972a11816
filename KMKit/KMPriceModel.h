#pragma once

#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// Prices of a wash at one position and of its fixed extras, in yuan, with the recommended offer.
class KMPriceModel {
public:
    static const KMFieldTable<KMPriceModel>& fields();

    float va_wash_car_price = 0;         // wash price when added services are chosen with it
    float real_wash_car_price = 0;       // wash price without added services
    float wheel_need_price = 0;
    float wheel_original_price = 0;
    float inside_need_price = 0;
    float inside_original_price = 0;
    std::optional<std::string> recommend_name;
    float recommend_price_precent = 0;   // rate the offer's price is multiplied by
    std::optional<std::string> recommend_url;
};
