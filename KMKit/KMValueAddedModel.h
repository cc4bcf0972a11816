#pragma once

#include "KMKit/KMValueAddedItemModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Model>
class KMFieldTable;

// One kind of added service that can be booked with a wash, with its levels.
class KMValueAddedModel {
public:
    static const KMFieldTable<KMValueAddedModel>& fields();

    std::optional<std::string> type_id;   // service type key; "-1" is the plain wash
    std::optional<std::string> name;
    std::optional<std::string> desc;
    std::optional<std::string> descurl;
    std::optional<std::string> pictag;    // icon tag
    std::int32_t badge = 0;               // 10 or 20 show a badge picture
    std::int64_t eta = 0;                 // seconds since 1970 from which the service can be done
    std::int32_t need_time = 0;           // minutes the service takes
    std::vector<std::shared_ptr<KMValueAddedItemModel>> itemArray;
};
