#pragma once

#include "KMUIKit/BridgedWebView/KMWebTabViewController.h"

// The orders tab of the home: the service's order list page, loaded once.
class KMOrderListViewController : public KMWebTabViewController {
protected:
    KMOrderListViewController() = default;
    std::string acceptedTitle() const override { return "订单列表"; }
    std::string initialAddress() const override;
};
