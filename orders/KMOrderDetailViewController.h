#pragma once

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMBaseViewController.h"
#include "KMUIKit/KMShareDelegate.h"
#include "orders/KMCellData.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TableView.h"

class KMCSConversationLauncher;
class KMOrderDetailModel;
class KMOrderStateCell;
class KMShareActionSheet;

// "订单详情": one placed order as the server has it now, asked again on every appearance. The
// timeline of its states with the actions of the latest one (remind, pay, cancel, call the
// washer, complain), the parking place and remark, the photos of the work and a hint row that
// leads to customer service; a bar to pay for or give up the services the washer added, and a
// share button when the order has share texts.
//
// Steps that come later than the user's action (answers, the close after a cancellation) change
// the screen only while it is still on its navigation stack, and close it only while it is on
// top, so that they never close another screen.
class KMOrderDetailViewController : public KMBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public KMShareDelegate,
                                    public KMAlertViewDelegate {
public:
    static std::shared_ptr<KMOrderDetailViewController> create();

    // Opened by page name with {"id": the order, as text or integer}.
    static std::string viewControllerIdentify() { return "order_detail"; }
    std::string pageIdentify() const override { return viewControllerIdentify(); }
    void setInitData(const boost::json::object& data) override;
    void setOrderId(std::string orderId);

    static constexpr double kCloseDelay = 1.5;        // after "退单成功"
    static constexpr double kPayBarHeight = 74;
    static constexpr long kGiveUpAlertTag = 1;
    static constexpr long kGiveUpTag = 0;             // the bar's "取消"
    static constexpr long kPayAddedTag = 1;           // the bar's "追加支付"
    static constexpr const char* kHintText = "温馨提示：如有疑问，请联系客服";

    // None (or empty): no detail call is sent, as there is nothing to ask for.
    std::optional<std::string> orderId;
    std::shared_ptr<KMOrderDetailModel> orderDetail;
    std::vector<std::shared_ptr<KMCellData>> cellDataArray;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::ProgressIndicator> loadingHud;   // the screen's own spinner
    std::shared_ptr<KMShareActionSheet> shareSheet;      // while a share is open
    std::shared_ptr<ui::View> buttonBackView;            // the added-service bar
    // The hint row's customer-service launch, made when the view loads.
    std::shared_ptr<KMCSConversationLauncher> conversationLauncher;

    void showHUD();
    void hiddenHUD();

    void onAlertAction();
    void onPayAction();
    void onCancelOrderAction();
    void onCallWorkerAction();
    void onComplainAction();
    void onShowImage(ui::Control& sender);
    void shareAction();
    void cancleOrOnlinePayBtnClick(ui::Control& sender);
    // The cancellation rule for the reason the cancel pop-up confirmed: an order for now, or a
    // reservation still awaiting payment, is cancelled at once; a later reservation shows its
    // refund terms first.
    void cancelOrderWithReason(const std::optional<std::string>& reason);

    std::size_t numberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void onShareResult(bool succeeded) override;
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ~KMOrderDetailViewController() override;

protected:
    KMOrderDetailViewController() = default;

private:
    void loadOrderDetail();
    void orderDetailArrived(std::shared_ptr<KMOrderDetailModel> order);
    void rebuildRows();
    void updatePayBar();
    void updateShareButton();
    void addActionButtons(KMOrderStateCell& cell);
    std::shared_ptr<ui::TableViewCell> plainCell(ui::TableView& tableView, std::int64_t cellType);
    std::int64_t rowHeight(const KMCellData& row) const;
    // Whether the screen is on its navigation stack / on top of it.
    bool isOnNavigationStack() const;
    bool isTopOfNavigationStack() const;
    // Closes the screen when it is still the top of its stack.
    void closeIfOnTop();
    // The cancel pop-up of the order's type, whose confirmation runs the cancellation rule.
    void presentCancelPopup();
    // The refund terms of a reservation, where the user confirms its cancellation.
    void openRefundPage(boost::json::object refundDict, std::string reason);
};
