/*
 * Chooses the screen after placing an order: the online payment in order mode when the answer
 * carries a pay detail, else the order-placed page with the order itself.
 */
#include "payment/KMPlacedOrderPayment.h"

#include "KMKit/KMOrderAddModel.h"
#include "payment/KMOnlinePayViewController.h"
#include "payment/KMPayOrderViewController.h"

std::shared_ptr<ui::ViewController> KMPlacedOrderPayment::nextScreen(const KMOrderAddModel& answer) {
    // An answer without an order passes type 0, which is neither kWashOrder nor kReservation.
    const std::int32_t orderType = answer.order ? answer.order->orderType : 0;
    if (answer.pay_detail) {
        auto pay = KMOnlinePayViewController::create();
        pay->payOrder = answer.pay_detail;
        pay->payType = "order";
        pay->orderType = orderType;
        return pay;
    }
    auto placed = KMPayOrderViewController::create();
    placed->orderDetail = answer.order;
    placed->orderType = orderType;
    return placed;
}
