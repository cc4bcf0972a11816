#pragma once

#include <cstdint>
#include <memory>
#include <variant>

class KMOrderDetailModel;
class KMOrderPicModel;
class KMOrderStateModel;

// One row of the order detail's table: its kind, the model it shows, and its height once
// asked for.
class KMCellData {
public:
    static constexpr std::int64_t kSeparator = -1;
    static constexpr std::int64_t kState = 0;
    static constexpr std::int64_t kInfo = 1;
    static constexpr std::int64_t kPicture = 2;
    static constexpr std::int64_t kHint = 3;

    // The row's model: a state (state rows), the order (info and hint rows), a photo (photo
    // rows), or none (separators).
    using Model = std::variant<std::monostate, std::shared_ptr<KMOrderStateModel>, std::shared_ptr<KMOrderDetailModel>,
                               std::shared_ptr<KMOrderPicModel>>;

    static std::shared_ptr<KMCellData> create(std::int64_t cellType, Model cellData = {}, std::int64_t cellPicTag = 0);

    std::int64_t cellType = kSeparator;
    std::int64_t cellPicTag = 0;   // a photo's position in the order's photos, from 1; else 0
    Model cellData;
    std::int64_t height = 0;       // whole points; 0 until computed

    // The model when it is of that type, else nullptr.
    template <class T>
    std::shared_ptr<T> model() const {
        const auto* held = std::get_if<std::shared_ptr<T>>(&cellData);
        return held ? *held : nullptr;
    }
};
