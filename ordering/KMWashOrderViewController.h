#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "KMKit/KMCouponModel.h"
#include "KMKit/KMDiscountModel.h"
#include "KMKit/KMPreOrderModel.h"
#include "KMKit/Network/KMAddOrder.h"
#include "KMUIKit/KMActionView.h"
#include "KMUIKit/KMAlertSheetDelegate.h"
#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMBaseViewController.h"
#include "account/KMAddUserCarDelegate.h"
#include "account/KMCarSelectDelegate.h"
#include "payment/KMCouponListSelectDelegate.h"
#include "payment/KMMarketingView.h"
#include "payment/KMPaySelectDelegate.h"
#include "platform/device/Location.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

class KMUserCarModel;

// The page "服务订单" that turns the estimate of one map position into a wash order: the car,
// the place and the do-not-disturb choice, the wash with its payment, wheel and interior
// cleaning, the value-added services with their levels and discounts, the finish time, a
// remark with photos, and a bottom bar with the total, the recommended offer and "提交订单".
// It loads the user's cars once and a fresh estimate at every appearance, recomputes what it
// shows from the last estimate and the user's choices (updateOrderInfo), places the order and
// answers the marketing offer of its first display.
class KMWashOrderViewController : public KMBaseViewController,
                                  public KMAddUserCarDelegate,
                                  public KMCarSelectDelegate,
                                  public KMPaySelectDelegate,
                                  public KMCouponListSelectDelegate,
                                  public KMMarketingDelegate,
                                  public KMAlertViewDelegate,
                                  public KMAlertSheetDelegate,
                                  public ui::TextFieldDelegate {
public:
    static std::shared_ptr<KMWashOrderViewController> create();
    ~KMWashOrderViewController() override;

    // A chosen discount, or the empty text: no discount wanted for the type.
    using DiscountChoice = std::variant<std::shared_ptr<KMDiscountModel>, std::string>;

    // Row tags.
    static constexpr int kCarTag = 1, kPlaceTag = 2, kDisturbTag = 3, kWashTag = 4, kInsideTag = 5, kWheelTag = 6,
                         kTimeTag = 7, kRemarkTag = 8, kWashPayTag = 9;
    static constexpr int kTypeRowTag = 1000, kDiscountRowTag = 2000;
    // Alert tags.
    static constexpr int kNoCarAlertTag = 10, kNoWashPayAlertTag = 11, kInsideAlertTag = 12;
    static constexpr double kRowHeight = 40, kGroupTitleHeight = 30, kSeparatorHeight = 15, kBottomBarHeight = 64;
    // The user-defaults flag of the do-not-disturb choice, kept for the next order.
    static constexpr const char* kDisturbKey = "DISTURB";

    // Inputs, set by the opener before the push.
    std::shared_ptr<KMPreOrderModel> orderInfo;
    std::int64_t defaultSelectedVAId = -1;
    std::shared_ptr<KMDiscountModel> defaultDiscount;
    std::shared_ptr<KMCouponModel> defaultCoupon;
    std::string addressString;
    device::Coordinate coord;

    // The order being built; couponId is the wash payment state: "-2" undecided, "-1" the wash
    // discount (undecided too while none is held: a wash without offer), "0" plain payment (the
    // user's choice, kept through estimates without offer), none a coupon just chosen, any other
    // text a coupon's id.
    KMAddOrder orderPlaceInfo;
    std::optional<std::vector<std::shared_ptr<KMUserCarModel>>> carArray;   // none until a car list arrived
    std::optional<std::string> currentCarId;
    std::map<std::string, DiscountChoice> discountDictionary;   // "-1": the wash; else a type id
    std::map<std::string, std::int32_t> addedValueDictionary;   // type id to the chosen level's subid
    std::vector<std::shared_ptr<ui::View>> viewArray;           // fixed rows and group titles, in order
    std::vector<std::shared_ptr<ui::View>> valueAddedArray;     // title, separator, then type and discount rows
    std::map<std::string, std::string> vaIconDictionary, vaBadgeDictionary, vaSubBadgeDictionary;
    bool fistLoad = true;
    bool isFirstAddCar = false;
    bool needRefreshCarArray = false;
    bool hasCleanInsideView = false;
    bool hasWashCouponView = false;
    std::int64_t lastIndex = 0;
    std::weak_ptr<ui::TextField> commentTextField;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::Label> payInfoLabel;
    std::shared_ptr<ui::Label> payInfoSubLabel;
    std::shared_ptr<ui::Button> payButton;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "KMWashOrderViewController"; }

    void updateView();
    void requestCarArray();
    void requestOrderPreview();
    void firstLoadDisplay();
    // True when the user is not logged in; the log-in screen has then been presented.
    bool checkLoginState();
    std::shared_ptr<KMActionView> getActionViewByTag(int tag) const;
    bool isUseCoupon() const;
    // The recompute: rows, prices, finish time, total and offer line from orderInfo and the
    // user's choices. It may run inside itself (a level that vanished switches its type off).
    void updateOrderInfo();

    // Rows of the form. Kinds: 1 and 9 arrow, 2 switch, 3 plain, 4 title only, 5 remark input
    // with the camera, 6 value-added switch row, 8 no accessory.
    std::shared_ptr<KMActionView> createActionItem(std::int64_t kind, const std::string& title, ui::ImagePtr image,
                                                   ui::ImagePtr badgeImage, std::int64_t alignment,
                                                   const ui::Rect& rect, std::int64_t tag);
    std::shared_ptr<ui::View> createGroupTitleItem(const std::string& title, const ui::Rect& rect);
    std::shared_ptr<ui::View> createSeparateItem(const ui::Rect& rect);

    void onItemAction(KMActionView& row);
    void onTap();
    void onToggleAction(ui::Control& toggle);
    void onValueAddedSelected(KMActionView& row);
    void gestureTap();
    void onShowCameraAction();
    void onPayAction();
    void onUpdatePictures(std::vector<ui::ImagePtr> pictures);

    // The application command of the offer line: recommend_url with the car id as "carid";
    // none without recommend_url.
    std::optional<std::string> offerCommand() const;

    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;
    void alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) override;
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    void addUserCarSuccess() override;
    void onCarSelected(const std::vector<std::shared_ptr<KMUserCarModel>>& cars, const std::string& carId) override;
    void onPaySelect(const std::optional<std::string>& couponId, const std::shared_ptr<KMDiscountModel>& discout,
                     const std::shared_ptr<KMCouponModel>& coupon) override;
    void onCouponSelect(const std::shared_ptr<KMDiscountModel>& discount,
                        const std::optional<std::string>& discountType) override;
    void useMarketingWithMarketingid(const std::string& marketingid) override;
    void discareMarketingWithMarketingid(const std::string& marketingid) override;

protected:
    KMWashOrderViewController() = default;

private:
    void buildBottomBar(double width, double height);
    void buildForm(double width);
    void requestMarketing();
    void keyboardWasShown(const boost::json::object& userInfo);
    void keyboardWasHidden();
    void markRowRed(int tag);
    void switchValueAddedOff(std::size_t index);
    void showLevelSheet(std::size_t index, int sheetTag);
    // What the submission sends: a copy of the order with lists, position and coupon settled.
    KMAddOrder submissionOrder() const;

    // Recompute steps.
    // True when the wash is paid with a coupon or a held discount.
    bool holdsWashDeduction() const;
    // On a new estimate: gives up the wash coupon or discount held when the estimate offers none.
    void dropWithdrawnWashDeduction();
    void recomputeWashPayment();
    std::int64_t recomputeValueAdded(double width);
    void recomputeFinishTime();
    void showTotal(std::int64_t totalFen);
    std::shared_ptr<KMActionView> valueAddedRow(std::size_t entry, double width);
    void setSwitchSilently(const std::shared_ptr<KMActionView>& row, bool on);

    bool silentSwitch_ = false;   // a switch set by the recompute runs no switch handling
};
