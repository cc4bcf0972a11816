#pragma once

#include <cstdint>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One discount voucher for a service type: an amount off (type_id 1, value in yuan) or a rate
// (type_id 2, value in tenths).
class KMDiscountModel {
public:
    static const KMFieldTable<KMDiscountModel>& fields();

    std::optional<std::string> discountId;
    std::int32_t type_id = 0;
    float value = 0;
    std::optional<std::string> type;                  // name of the discount's kind
    std::optional<std::string> value_added_type_id;   // service type it applies to
    std::optional<std::string> value_added_type_name;
    std::optional<std::string> name_desc;
    std::int32_t exp_days = 0;                        // days of validity
    std::optional<std::string> cityname;
    std::int64_t expiration = 0;
    bool isexpire = false;
    std::optional<std::string> use_desc;
};
