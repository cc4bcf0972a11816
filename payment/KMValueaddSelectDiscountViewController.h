#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KMUIKit/KMActionView.h"
#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMBaseViewController.h"
#include "payment/KMCouponListViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

class KMAlertView;
class KMDiscountModel;
class KMProValueaddSelectDiscountModel;

namespace base {
class Timer;
}  // namespace base

// "追加支付详情": the services the washer added to an order, each with its price and, where the
// server proposes one, a discount row that opens the discount list. Shows the total after
// discounts and the time left to pay; "提交订单" sends the chosen discounts, and the answer
// leads to the added-service success page or to the online payment screen.
class KMValueaddSelectDiscountViewController : public KMBaseViewController,
                                               public KMAlertViewDelegate,
                                               public KMCouponListSelectDelegate {
public:
    static constexpr int kServiceRowTag = 1000;
    static constexpr int kDiscountRowTag = 2000;
    static constexpr double kRowHeight = 40;

    static std::shared_ptr<KMValueaddSelectDiscountViewController> create();

    // Set by the opener before the page shows.
    std::shared_ptr<KMProValueaddSelectDiscountModel> orderValueaddPayModel;
    // The choice per service type: a discount, or none (nullptr) when the user chose cash.
    std::map<std::string, std::shared_ptr<KMDiscountModel>> discountDictionary;
    // Icon name per service picture key.
    std::map<std::string, std::string> vaIconDictionary;

    std::int32_t countTime = 0;
    bool isFirstLoad = true;
    std::shared_ptr<base::Timer> timer;
    // The time-out alert last shown (named apart from the alert delegate's alertView call).
    std::shared_ptr<KMAlertView> timeoutAlertView;

    std::shared_ptr<ui::Label> timeOutLabel;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::Label> payInfoLabel;
    std::shared_ptr<ui::Button> sendButton;
    // The rows of the last refresh, in list order.
    std::vector<std::shared_ptr<KMActionView>> rows;

    void onCouponSelect(const std::shared_ptr<KMDiscountModel>& discount,
                        const std::optional<std::string>& discountType) override;
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;
    // Back: the count-down stops and the page goes back to its opener.
    void viewWillPopback() override;
    void onItemAction(int tag);
    void onPayAction();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "KMValueaddSelectDiscountViewController"; }

protected:
    KMValueaddSelectDiscountViewController() = default;

private:
    void loadBaseView();
    void updateView();
    std::shared_ptr<KMActionView> createActionItem(int kind, const std::string& title, const std::string& image,
                                                   ui::TextAlignment alignment, const ui::Rect& rect, int tag);
    void loadPayCountdown();
    void timeTick();
    void stopTimer();
};
