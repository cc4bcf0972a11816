#pragma once

#include <memory>

class KMReserveTimeItemModel;

// Told which slot the user confirmed in the time-slot picker ("确定"): the chosen slot, or
// nullptr when nothing is chosen. "取消" tells nothing.
class KMReserveTimeDelegate {
public:
    virtual ~KMReserveTimeDelegate() = default;
    virtual void reserveTimeSelectedWith(std::shared_ptr<KMReserveTimeItemModel> timeItem) = 0;
};
