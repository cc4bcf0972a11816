#pragma once

#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// The purchase agreement shown with a payment.
class KMOrderBuyAgrementModel {
public:
    static const KMFieldTable<KMOrderBuyAgrementModel>& fields();

    std::optional<std::string> url;
    std::optional<std::string> desc;
};
