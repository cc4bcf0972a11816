#include "payment/KMValueaddPayLauncher.h"

#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMBaseViewController.h"
#include "KMUIKit/KMToast.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMValueaddSelectDiscountViewController.h"
#include "platform/ui/NavigationController.h"

void KMValueaddPayLauncher::openValueaddPay(const std::shared_ptr<KMBaseViewController>& host, const std::string& orderId) {
    if (!host) return;
    host->showLoadingHUD();
    KMBFRequest::orderValueaddPayDetailRequestWithResult(
        [weak = std::weak_ptr<KMBaseViewController>(host), orderId](
            auto, const KMRequestError& error, std::shared_ptr<KMProValueaddSelectDiscountModel> answer) {
            const auto screen = weak.lock();
            if (!screen) return;
            screen->hiddenLoadingHUD();
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            const auto navigation = screen->navigationController();
            if (!navigation || !answer) return;
            if (!answer->added_values.empty()) {
                auto page = KMValueaddSelectDiscountViewController::create();
                page->orderValueaddPayModel = answer;
                navigation->pushViewController(page, true);
                return;
            }
            auto pay = KMOnlinePayViewController::create();
            pay->orderid = orderId;
            pay->payType = "add";
            pay->orderValueaddPayModel = answer;
            navigation->pushViewController(pay, true);
        },
        orderId, false);
}
