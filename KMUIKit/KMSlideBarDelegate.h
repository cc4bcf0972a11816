#pragma once

#include <cstdint>

// Told the index of a stop newly chosen on the service slider, by a rebuild or by the user.
class KMSlideBarDelegate {
public:
    virtual ~KMSlideBarDelegate() = default;
    virtual void onSelectionIndexChange(std::int64_t index) = 0;
};
