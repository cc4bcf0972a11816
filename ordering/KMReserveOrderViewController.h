#pragma once

#include <boost/json/fwd.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMKit/KMDiscountModel.h"
#include "KMKit/KMReserveOrderTimeModel.h"
#include "KMKit/KMReserveProOrderModel.h"
#include "KMKit/KMReserveTimeItemModel.h"
#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMVasItem.h"
#include "KMKit/Network/KMAddOrder.h"
#include "KMUIKit/KMActionView.h"
#include "KMUIKit/KMAlertSheetDelegate.h"
#include "KMUIKit/KMBaseViewController.h"
#include "account/KMCarSelectDelegate.h"
#include "ordering/KMReserveOrderAddressCarView.h"
#include "ordering/KMReserveOrderView.h"
#include "ordering/KMReserveOrderWorkerMarkView.h"
#include "ordering/KMReserveTimeDelegate.h"
#include "payment/KMCouponListSelectDelegate.h"
#include "platform/device/Location.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

class KMOrderAddModel;
class KMRequestError;

// The page "预约服务" on which a logged-in user books a reservation at the map's place: the
// car, the service item, a time slot from the picker, a discount, an optional staff referral
// code and remark, the agreement, and a bottom bar with the total, the recommended offer and
// "提交订单". It asks for a fresh reservation estimate whenever its car is not the one of the
// last estimate, and for the days, slots and prices of each car and service item; the last
// answers and the user's choices decide what it shows (updateView). A transport failure of
// either request covers the page with "网络不给力" until "重新加载" repeats it.
class KMReserveOrderViewController : public KMBaseViewController,
                                     public KMCarSelectDelegate,
                                     public KMCouponListSelectDelegate,
                                     public KMAlertSheetDelegate,
                                     public KMAlertSheetSubButtonDelegate,
                                     public KMReserveTimeDelegate,
                                     public ui::TextFieldDelegate {
public:
    static std::shared_ptr<KMReserveOrderViewController> create();
    ~KMReserveOrderViewController() override;

    // Row tags (the actions of onTap).
    static constexpr int kCarTag = 2, kTypeTag = 3, kTimeTag = 4, kDiscountTag = 5, kAgreementTag = 8;
    // Tags of the tappable labels (the actions of gestureTap).
    static constexpr int kOfferLabelTag = 1, kAgreementLabelTag = 2, kServiceIntroLabelTag = 3;
    // What "重新加载" repeats.
    static constexpr int kNetworkNone = 0, kNetworkPreorder = 1, kNetworkTimePrice = 2;
    // Refusal of the place call: the slot is gone and the time row is locked.
    static constexpr std::int64_t kSlotTakenCode = 5009;
    static constexpr double kBottomBarHeight = 64;
    static constexpr double kContentHeight = 437;
    static constexpr const char* kNoCarText = "请添加车辆";
    static constexpr const char* kServiceIntroText = "服务介绍";

    // Inputs, set by the opener before the push.
    std::shared_ptr<KMReserveProOrderModel> orderInfo;   // replaced by every good estimate
    std::string addressString;
    device::Coordinate coord;

    // State.
    std::optional<std::string> currentCarId;
    std::shared_ptr<KMUserCarModel> currentCar;
    std::vector<std::shared_ptr<KMUserCarModel>> carArray;
    // Its carId is the car of the last estimate asked for, its vaid the chosen service item;
    // the rest is filled when placing.
    KMAddOrder orderPlaceInfo;
    std::shared_ptr<KMVasItem> currentVasItem;
    std::shared_ptr<KMReserveOrderTimeModel> currentTimePriceItem;   // the last time-price answer
    std::shared_ptr<KMReserveTimeItemModel> currentTimeItem;         // the chosen slot
    std::shared_ptr<KMDiscountModel> defaultDiscount;
    int networkFlag = kNetworkNone;
    bool fistLoad = true;
    bool fistLoadData = true;

    // Views.
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<KMReserveOrderAddressCarView> reserveAdressCarView;
    std::shared_ptr<KMReserveOrderView> reserveTypeView;
    std::shared_ptr<KMReserveOrderWorkerMarkView> reserveWorkerMarkView;
    std::weak_ptr<ui::TextField> workerTextField;
    std::weak_ptr<ui::TextField> commentTextField;
    std::shared_ptr<ui::Label> payInfoLabel;
    std::shared_ptr<ui::Label> payInfoSubLabel;
    std::shared_ptr<ui::Button> payButton;
    std::shared_ptr<ui::View> errorView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "KMReserveOrderViewController"; }

    // The refresh: asks for an estimate when the car changed, then shows the place, the car,
    // the service item, the slot with the price rule and the pay button's state.
    void updateView();
    void requestOrderPreview();
    void requestReserveOrderTimePrice();
    // True when the user is not logged in; the log-in screen has then been presented.
    bool checkLoginState();

    void onTap(KMActionView& row);
    void gestureTap(int tag);
    void onReloadAction();
    void onPayAction();
    void hideKeyboard();
    // The application command of the offer line: recommend_url with the car id as "carid";
    // none without recommend_url.
    std::optional<std::string> offerCommand() const;
    bool payEnabled() const;

    void onCarSelected(const std::vector<std::shared_ptr<KMUserCarModel>>& cars, const std::string& carId) override;
    void onCouponSelect(const std::shared_ptr<KMDiscountModel>& discount,
                        const std::optional<std::string>& discountType) override;
    void alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) override;
    void alertSheetClickedSubButtonAtIndex(KMAlertSheetView& sheet, long rowNumber) override;
    void reserveTimeSelectedWith(std::shared_ptr<KMReserveTimeItemModel> timeItem) override;
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

protected:
    KMReserveOrderViewController() = default;

private:
    void buildBottomBar(double width, double height);
    void buildForm(double width);
    std::shared_ptr<ui::TextField> makeInput(const char* placeholder);
    void buildErrorView();
    void keyboardWasShown(const boost::json::object& userInfo);
    void keyboardWasHidden();
    void pushScreen(const std::shared_ptr<ui::ViewController>& screen);
    void openTimePicker();

    // Refresh steps.
    void showCar();
    void showServiceItem();
    void showTimeSlot();
    void applyPriceRule();
    void showOfferLine(double payable);
    void setPayEnabled(bool enabled);
    void setPayInfoHidden(bool hidden);
    void setDiscountRowShown(bool shown);
    // The time row's title in red: the server's word on the slots. A locked row takes no taps
    // and shows no arrow.
    void showTimeMessage(const std::string& message, bool locked);
    void setTimeRowLocked(bool locked);

    // Answers.
    void applyPreorder(const KMRequestError& error, std::shared_ptr<KMReserveProOrderModel> answer);
    void applyTimePrice(const KMRequestError& error, std::shared_ptr<KMReserveOrderTimeModel> answer);
    void applyPlaceAnswer(const KMRequestError& error, const std::shared_ptr<KMOrderAddModel>& answer);
    void dropSlotAndDiscount();
};
