#pragma once

#include <memory>
#include <string>

#include "KMUIKit/KMBaseViewController.h"
#include "platform/ui/Label.h"

class KMProValueaddSelectDiscountModel;

// "支付成功": confirms the payment of services added to an order (its number, car and the added
// services) and leaves for the orders tab.
class KMPayOrderAdditionalViewController : public KMBaseViewController {
public:
    static std::shared_ptr<KMPayOrderAdditionalViewController> create();

    std::shared_ptr<KMProValueaddSelectDiscountModel> valueaddModel;
    std::shared_ptr<ui::Label> orderNumLabel;
    std::shared_ptr<ui::Label> orderCarLabel;
    std::shared_ptr<ui::Label> orderAdditionalLabel;

    // Back: the home's orders tab.
    void viewWillPopback() override;
    void viewDidLoad() override;
    std::string className() const override { return "KMPayOrderAdditionalViewController"; }

protected:
    KMPayOrderAdditionalViewController() = default;

private:
    void layoutView();
};
