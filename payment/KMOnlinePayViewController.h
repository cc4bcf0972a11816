#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "KMKit/KMMoney.h"
#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMBaseViewController.h"
#include "payment/KMPayManagerDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

class KMAlertView;
class KMOrderDetailModel;
class KMOrderPayDetailModel;
class KMPayManager;
class KMProValueaddSelectDiscountModel;
class KMRequestError;

namespace base {
class Timer;
}  // namespace base

// "在线支付": pays an order that still has money due ("order" mode), or the services the washer
// added to it (any other pay type, "add" by convention) against a count-down. The user may
// apply the deposit balance and, for an order, the bonus wallet, must accept the purchase
// agreement, and pays with Alipay, WeChat Pay or the balance alone when it covers everything.
// Whatever a payment service reports, the server's paid check decides: the success page, or
// the orders tab of the home.
class KMOnlinePayViewController : public KMBaseViewController,
                                  public KMAlertViewDelegate,
                                  public KMPayManagerDelegate,
                                  public KMPayManagerCheckDelegate {
public:
    static constexpr double kBonusRowHeight = 40;
    static constexpr double kLeaveDelay = 1;       // after a failure toast, and before the success page
    static constexpr double kCheckDelay = 1;       // after a payment result

    static std::shared_ptr<KMOnlinePayViewController> create();
    static std::string viewControllerIdentify() { return "order_pay"; }
    std::string pageIdentify() const override { return viewControllerIdentify(); }
    // "id" (text or integer) is the order id, "type" the pay type.
    void setInitData(const boost::json::object& data) override;

    // Set by the opener.
    std::string orderid;
    std::optional<std::string> payType;
    std::shared_ptr<KMOrderPayDetailModel> payOrder;
    std::int32_t orderType = 0;
    std::shared_ptr<KMProValueaddSelectDiscountModel> orderValueaddPayModel;
    // From the balance payment's answer.
    std::shared_ptr<KMOrderDetailModel> orderDetail;

    bool isSelectWallet = true;
    bool isSelectBonus = true;
    bool isSelectAgreement = true;
    bool isFirstLoad = true;
    std::int32_t countTime = 0;
    std::shared_ptr<base::Timer> timer;
    std::shared_ptr<KMPayManager> payManager;
    // The time-out alert last shown (named apart from the alert delegate's alertView call).
    std::shared_ptr<KMAlertView> timeoutAlertView;

    std::shared_ptr<ui::Label> OrderNumber;
    std::shared_ptr<ui::Label> serviceLabel;
    std::shared_ptr<ui::Label> serviceItem;
    std::shared_ptr<ui::Label> orderAmount;
    std::shared_ptr<ui::Label> walletBalance;
    std::shared_ptr<ui::Button> selectWallet;
    std::shared_ptr<ui::Label> useWallet;
    std::shared_ptr<ui::Label> bonusLabel;
    std::shared_ptr<ui::Button> useBonus;
    std::shared_ptr<ui::View> isUseBonesView;
    std::shared_ptr<ui::Label> needPay;
    std::shared_ptr<ui::Button> selectAgreement;
    std::shared_ptr<ui::Button> agreementDetail;
    std::shared_ptr<ui::View> agreementLine;
    std::shared_ptr<ui::Label> payCountdownLabel;
    std::shared_ptr<ui::Button> alipay;
    std::shared_ptr<ui::Button> weChatPay;
    std::shared_ptr<ui::Button> walletPay;

    // Whether the screen pays added services.
    bool isAddMode() const { return payType != "order"; }

    void isSelectWalletAction();
    void isSelectBonusAction();
    void isSelectAgreementAction();
    void checkAgreement();
    void selectAlipay();
    void selectWeChat();
    void selectWalletPay();

    // The paid check; also asked by the hand-off 0.5 s after a return without a result.
    void checkPayState() override;
    void onPayResult(bool succeeded) override;
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;
    // Back: the count-down stops and the home opens its orders tab.
    void viewWillPopback() override;

    // "%d:%d", or "%d:0%d" below ten seconds; a negative count reads 0:00.
    static std::string getTime(std::int32_t seconds);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "KMOnlinePayViewController"; }

    ~KMOnlinePayViewController() override;

protected:
    KMOnlinePayViewController() = default;

private:
    void buildViews();
    void updateView();
    void updateValueaddPayView();
    void showPayButtonsEnabled(bool enabled);
    void requestOrderInfo();
    void loadPayCountdown();
    void timeTick();
    void stopTimer();
    void showTimeoutAlert();
    void gotoKMPayOrderViewController();
    void prepay(std::int64_t platform);
    void dropPayManager();
    void leaveLater();
    void checkAfterReload();
    void handleCheckAnswer(const KMRequestError& error, const boost::json::object& answer);

    // After the server said "paid": later results, returns and checks change nothing.
    bool paid_ = false;
    bool checkRunning_ = false;
    // A payment result came while a check was running: one more check follows its answer.
    bool checkAfterRunning_ = false;
    bool reloadRunning_ = false;
    // A check was asked for while the amounts were being reloaded: it follows their answer.
    bool checkAfterReload_ = false;
};
