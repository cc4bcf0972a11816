#pragma once

#include <cstdint>

#include "ordering/KMOrderMapViewController.h"

// The order map opened for a chosen service ("use_cash"): the wash order starts with that
// service preselected and no discount.
class KMUseCashMapViewController : public KMOrderMapViewController {
public:
    static std::string viewControllerIdentify() { return "use_cash"; }
    std::string pageIdentify() const override { return viewControllerIdentify(); }
    // "value_added_type_id": the service to preselect; 0 when missing.
    void setInitData(const boost::json::object& data) override;

    std::int32_t selectedVAId = 0;

    std::string className() const override { return "KMUseCashMapViewController"; }

protected:
    KMUseCashMapViewController() = default;
    void fillWashOrder(KMWashOrderViewController& page) const override;
};
