#pragma once

#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// One photo of the work on an order.
class KMOrderPicModel {
public:
    static const KMFieldTable<KMOrderPicModel>& fields();

    std::optional<std::string> name;
    std::optional<std::string> url;
};
