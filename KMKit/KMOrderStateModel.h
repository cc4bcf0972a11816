#pragma once

#include <cstdint>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One entry of an order's state history.
class KMOrderStateModel {
public:
    static const KMFieldTable<KMOrderStateModel>& fields();

    std::optional<std::string> name;
    std::int64_t time = 0;   // seconds since 1970
};
