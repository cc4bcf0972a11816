/*
 * Holds an order's comment texts, each empty until filled. The table from fields() maps JSON keys
 * onto them.
 */
#pragma once

#include <optional>
#include <string>

template <class Model>
class KMFieldTable;

// The comment texts of an order.
class KMOrderCommentModel {
public:
    static const KMFieldTable<KMOrderCommentModel>& fields();

    std::optional<std::string> comment;
    std::optional<std::string> ratingName;
    std::optional<std::string> ratingSwiftName;
    std::optional<std::string> ratingAttitudeName;
};
