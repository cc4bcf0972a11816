#pragma once

#include <cstdint>
#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// The rating given to an order; its presence tells that the order is rated.
class KMRatingModel {
public:
    static const KMFieldTable<KMRatingModel>& fields();

    std::optional<std::string> comment_label;
    std::optional<std::string> comment_text;
    std::int64_t created = 0;   // seconds since 1970
    std::int32_t level = 0;
};
