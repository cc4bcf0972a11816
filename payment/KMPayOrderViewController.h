#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "KMUIKit/KMBaseViewController.h"
#include "KMUIKit/KMShareDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

class KMOrderDetailModel;
class KMOrderPayDetailModel;
class KMShareActionSheet;

// "下单成功" / "预约成功": confirms a placed or paid order with its facts and its arrival time or
// reserved window, offers to share it (a successful share is reported to the server) and leaves
// for the orders tab. Opened after a payment with only the pay detail, it shows that at once and
// loads the order 2 s later.
class KMPayOrderViewController : public KMBaseViewController, public KMShareDelegate {
public:
    static constexpr double kBlockShift = 45;
    static constexpr double kLoadDelay = 2;
    static constexpr int kWashOrder = 10;
    static constexpr int kReservation = 20;

    static std::shared_ptr<KMPayOrderViewController> create();

    std::shared_ptr<KMOrderDetailModel> orderDetail;
    std::shared_ptr<KMOrderPayDetailModel> orderPayDtail;
    std::int32_t orderType = 0;   // 10 wash order, 20 reservation
    std::string orderid;
    std::shared_ptr<KMShareActionSheet> shareSheet;

    std::shared_ptr<ui::View> orderTitleView;
    std::shared_ptr<ui::Label> orderTitle;
    std::shared_ptr<ui::Label> orderSubTitle;
    std::shared_ptr<ui::View> orderRemindView;
    std::shared_ptr<ui::Label> orderRemindLabel;
    std::shared_ptr<ui::View> orderDetailView;
    std::shared_ptr<ui::Label> orderNumberLabel;
    std::shared_ptr<ui::Label> orderCarType;
    std::shared_ptr<ui::Label> orderServerTitle;
    std::shared_ptr<ui::Label> orderServerItemLabel;
    std::shared_ptr<ui::Label> orderTimeTitle;
    std::shared_ptr<ui::Label> orderTimeLabel;
    std::shared_ptr<ui::View> orderShareRemindView;
    std::shared_ptr<ui::Button> finishedButton;

    void finishedAction();
    void onShareResult(bool succeeded) override;
    // Back: the home's orders tab.
    void viewWillPopback() override;

    void viewDidLoad() override;
    std::string className() const override { return "KMPayOrderViewController"; }

    ~KMPayOrderViewController() override;

protected:
    KMPayOrderViewController() = default;

private:
    void buildViews();
    void applyOrderType();
    void updateView();
    void loadData();
    bool typeKnown() const { return orderType == kWashOrder || orderType == kReservation; }
};
