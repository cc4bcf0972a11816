#pragma once

#include <memory>
#include <string>

namespace ui {
class ViewController;
}  // namespace ui

// Opens the payment of the services added to an order from a host screen (the order detail's
// "追加支付", the page command "order_pay" of type "add", the same command from a push or one of
// the application's own URLs on the home): asks the server for the added-service payment under
// a loading indicator, then pushes the discount page when the answer lists services, else the
// online payment screen in added-service mode, on the host's navigation stack. A failure shows
// the server's message, also once the host has gone; then nothing opens.
class KMValueaddPayLauncher {
public:
    KMValueaddPayLauncher() = delete;
    // The indicator is the host's own when it is one of the application's base screens, else
    // one for the time of the wait over the host's view, or over what covers the host (the key
    // window's topmost view) when the host is not on screen.
    static void openValueaddPay(const std::shared_ptr<ui::ViewController>& host, const std::string& orderId);
};
