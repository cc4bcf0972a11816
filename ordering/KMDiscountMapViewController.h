#pragma once

#include "ordering/KMOrderMapViewController.h"

// The order map opened with a discount ("usediscount"): every estimate asks for the
// discount's service, and the wash order starts with that service and the discount.
class KMDiscountMapViewController : public KMOrderMapViewController {
public:
    static std::string viewControllerIdentify() { return "usediscount"; }
    std::string pageIdentify() const override { return viewControllerIdentify(); }
    // The whole data is the discount, by its JSON keys.
    void setInitData(const boost::json::object& data) override;

    std::string className() const override { return "KMDiscountMapViewController"; }

protected:
    KMDiscountMapViewController() = default;
    void fillWashOrder(KMWashOrderViewController& page) const override;
};
