#include "payment/KMValueaddPayLauncher.h"

#include <functional>

#include "KMKit/KMProValueaddSelectDiscountModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMBaseViewController.h"
#include "KMUIKit/KMLoadingIndicator.h"
#include "KMUIKit/KMOverlayHost.h"
#include "KMUIKit/KMToast.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMValueaddSelectDiscountViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// Where the wait shows over a host without an indicator of its own: its view while it is on
// screen, else what covers it (a page pushed over it or a screen presented over it), the key
// window's topmost view, so that the user sees the wait.
std::shared_ptr<ui::View> waitHost(ui::ViewController& host) {
    if (host.isOnScreen()) return host.view();
    const auto window = ui::Window::keyWindow();
    return window ? KMOverlayHost::settledTopView(*window) : nullptr;
}

// Shows the wait's loading indicator for the host and answers how to hide it.
std::function<void()> showLoading(const std::shared_ptr<ui::ViewController>& host) {
    if (const auto screen = std::dynamic_pointer_cast<KMBaseViewController>(host)) {
        screen->showLoadingHUD();
        return [weak = std::weak_ptr<KMBaseViewController>(screen)] {
            if (const auto shown = weak.lock()) shown->hiddenLoadingHUD();
        };
    }
    const auto view = waitHost(*host);
    if (!view) return [] {};
    return [hud = KMLoadingIndicator::showOn(*view, view->bounds().height())] { hud->hide(true); };
}

}  // namespace

void KMValueaddPayLauncher::openValueaddPay(const std::shared_ptr<ui::ViewController>& host, const std::string& orderId) {
    if (!host) return;
    auto hideLoading = showLoading(host);
    KMBFRequest::orderValueaddPayDetailRequestWithResult(
        [weak = std::weak_ptr<ui::ViewController>(host), orderId, hideLoading = std::move(hideLoading)](
            auto, const KMRequestError& error, std::shared_ptr<KMProValueaddSelectDiscountModel> answer) {
            // The wait ends and a refusal is told also when the host has gone; only the opening needs it.
            hideLoading();
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            const auto screen = weak.lock();
            const auto navigation = screen ? screen->navigationController() : nullptr;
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
