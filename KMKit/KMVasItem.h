#pragma once

#include "KMKit/KMValueaddedType.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One service item that can be reserved.
class KMVasItem {
public:
    static const KMFieldTable<KMVasItem>& fields();

    std::optional<std::string> vasId;   // sent as "vaid" by the reservation calls
    std::int32_t level = 0;
    std::optional<std::string> level_desc;
    std::optional<std::string> price;   // yuan, as text
    std::shared_ptr<KMValueaddedType> valueAddedType;
};
