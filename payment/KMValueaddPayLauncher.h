#pragma once

#include <memory>
#include <string>

class KMBaseViewController;

// Opens the payment of the services added to an order from a host screen (the order detail's
// "追加支付", the page command "order_pay" of type "add"): asks the server for the added-service
// payment under the host's loading indicator, then pushes the discount page when the answer
// lists services, else the online payment screen in added-service mode. A failure shows the
// server's message; nothing opens once the host has gone.
class KMValueaddPayLauncher {
public:
    KMValueaddPayLauncher() = delete;
    static void openValueaddPay(const std::shared_ptr<KMBaseViewController>& host, const std::string& orderId);
};
