#pragma once

#include <compare>
#include <cstddef>

namespace ui {

// The position of a row (table views) or an item (collection views) within its section.
struct IndexPath {
    std::size_t section = 0;
    std::size_t row = 0;

    static IndexPath forRow(std::size_t row, std::size_t section) { return {section, row}; }
    static IndexPath forItem(std::size_t item, std::size_t section) { return {section, item}; }
    std::size_t item() const { return row; }

    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace ui
