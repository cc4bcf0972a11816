#pragma once

#include <memory>
#include <string>

#include "KMKit/KMReserveProOrderModel.h"
#include "KMUIKit/KMBaseViewController.h"
#include "platform/device/Location.h"

// The reservation page for a place on the map. So far it holds only what the home map hands
// it before it pushes it: the reservation estimate and the place.
class KMReserveOrderViewController : public KMBaseViewController {
public:
    std::shared_ptr<KMReserveProOrderModel> orderInfo;
    std::string addressString;
    device::Coordinate coord;

    std::string className() const override { return "KMReserveOrderViewController"; }

protected:
    KMReserveOrderViewController() = default;
};
