#pragma once

#include <boost/json/fwd.hpp>
#include <memory>
#include <optional>
#include <string>

#include "KMKit/KMDiscountModel.h"
#include "KMUIKit/KMSubTitleControl.h"
#include "ordering/KMPreOrderMapViewController.h"
#include "platform/ui/Button.h"

class KMWashOrderViewController;

// A map screen that a web page opens to start a wash order with a coupon ("usecoupon"); its
// subclasses start one with a discount or a chosen service. It works like the home map,
// without service types, reservation, log-in or the wait for a first fix, and shows the
// address in its own title control. The pin's button reads "点击开始下单" while it is shown.
class KMOrderMapViewController : public KMPreOrderMapViewController {
public:
    static constexpr const char* kWashButtonTitle = "点击开始下单";

    static std::string viewControllerIdentify() { return "usecoupon"; }
    std::string pageIdentify() const override { return viewControllerIdentify(); }
    // "id": the coupon to use, a number or text of digits.
    void setInitData(const boost::json::object& data) override;

    std::optional<std::string> defaultCouponId;
    std::shared_ptr<KMDiscountModel> discount;
    std::shared_ptr<KMSubTitleControl> titleView;

    std::string className() const override { return "KMOrderMapViewController"; }
    ~KMOrderMapViewController() override;

protected:
    KMOrderMapViewController() = default;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void initializeMap(AJBaseMapView& map) override;
    bool keepsOwnView() const override { return true; }

    void requestVerify() override;
    void showAddress(const std::string& address) override;
    void realWashCar() override;
    // What this screen's kind of page hands the wash order beyond the estimate and the place.
    virtual void fillWashOrder(KMWashOrderViewController& page) const;

private:
    void attachWashButton();
    void detachWashButton();

    std::weak_ptr<ui::Button> washButton_;
    std::optional<ui::Control::HandlerId> washTarget_;
};
