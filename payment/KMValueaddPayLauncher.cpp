#include "payment/KMValueaddPayLauncher.h"

#include <functional>

#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMBaseViewController.h"
#include "KMUIKit/KMLoadingIndicator.h"
#include "KMUIKit/KMToast.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMValueaddSelectDiscountViewController.h"
#include "platform/ui/NavigationController.h"

namespace {

// Shows the wait's loading indicator over the host and answers how to hide it.
std::function<void()> showLoading(const std::shared_ptr<ui::ViewController>& host) {
    if (const auto screen = std::dynamic_pointer_cast<KMBaseViewController>(host)) {
        screen->showLoadingHUD();
        return [weak = std::weak_ptr<KMBaseViewController>(screen)] {
            if (const auto shown = weak.lock()) shown->hiddenLoadingHUD();
        };
    }
    const auto view = host->view();
    return [hud = KMLoadingIndicator::showOn(*view, view->bounds().height())] { hud->hide(true); };
}

}  // namespace

void KMValueaddPayLauncher::openValueaddPay(const std::shared_ptr<ui::ViewController>& host, const std::string& orderId) {
    if (!host) return;
    auto hideLoading = showLoading(host);
    KMBFRequest::orderValueaddPayDetailRequestWithResult(
        [weak = std::weak_ptr<ui::ViewController>(host), orderId, hideLoading = std::move(hideLoading)](
            auto, const KMRequestError& error, std::shared_ptr<KMProValueaddSelectDiscountModel> answer) {
            const auto screen = weak.lock();
            if (!screen) return;
            hideLoading();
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
