#pragma once

#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// The recommended offer of a reservation.
class KMReservePriceModel {
public:
    static const KMFieldTable<KMReservePriceModel>& fields();

    std::optional<std::string> recommend_name;
    float recommend_price_precent = 0;   // rate the price is multiplied by
    std::optional<std::string> recommend_url;
};
