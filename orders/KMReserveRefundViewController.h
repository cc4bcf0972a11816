#pragma once

#include <memory>
#include <string>

#include <boost/json/object.hpp>

#include "KMUIKit/KMBaseViewController.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"

class KMItemView;

// The refund terms of a reservation cancelled past its first state: the amount, the fee share,
// the amount returned, why a fee is charged, the server's fee rules and the agreement. "确定退款"
// sends the cancellation and then switches the application to the order list.
class KMReserveRefundViewController : public KMBaseViewController {
public:
    static std::shared_ptr<KMReserveRefundViewController> create(boost::json::object refundDict, std::string orderId,
                                                                 std::string reason);

    static constexpr long kCancelTag = 0;
    static constexpr long kSureTag = 1;
    static constexpr double kCloseDelay = 1.5;

    // The fee share as shown: the rate's single-precision value times 100, without decimals
    // (an exact half goes to the even neighbour), and a percent sign.
    static std::string rateText(const boost::json::object& refundDict);

    boost::json::object refundDict;
    std::string orderId;
    std::string reason;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<KMItemView> orderAmountView;
    std::shared_ptr<KMItemView> orderRefundView;
    std::shared_ptr<KMItemView> orderRefundAmountView;

    void cancleOrSureBtnClick(ui::Control& sender);
    void gestureTap();
    void viewWillPopback() override;
    // Back to the home on its orders tab.
    static void viewWillback();

    void viewDidLoad() override;

protected:
    KMReserveRefundViewController() = default;

private:
    void layoutContent();
    void sendRefund();
};
