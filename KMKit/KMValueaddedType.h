#pragma once

#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// The service type of a reservable service item.
class KMValueaddedType {
public:
    static const KMFieldTable<KMValueaddedType>& fields();

    std::optional<std::string> typeId;
    std::optional<std::string> name;
    std::optional<std::string> desc;
    std::optional<std::string> descurl;
};
