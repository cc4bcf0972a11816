#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "KMKit/KMPreOrderModel.h"
#include "KMKit/Network/KMRequestError.h"
#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMTitleClickable.h"
#include "ordering/BaseMapViewController.h"
#include "platform/ui/Button.h"

namespace net {
class Operation;
}  // namespace net

// What the map screens that place an order have in common: the user moves the map under the
// pin; 0.6 s after the map rests the screen asks the server for an estimate at the centre and
// the map service for the centre's address, and shows the outcome in the pin's callout. The
// locate and zoom buttons, and the wash button's estimate check with its "提示" alert, live
// here too, and a tap on the title opens the address search. The home map and the order map
// screens differ in the hooks below.
//
// At most one pre-order runs. An answer counts only while its request is the running one, so
// the report of a cancelled or superseded request changes nothing; an address counts only for
// the centre of the latest query.
class KMPreOrderMapViewController : public BaseMapViewController,
                                    public KMAlertViewDelegate,
                                    public KMTitleClickable {
public:
    static constexpr double kQueryDelay = 0.6;
    static constexpr double kGeocodeRadius = 50;   // metres
    static constexpr const char* kDragHint = "请拖动到停车位置";
    static constexpr const char* kEstimatingText = "服务时间预计中...";
    static constexpr const char* kNoNetworkText = "网络不可用";
    static constexpr const char* kAddressSubTitle = "车辆位置";
    static constexpr double kLogoFromTheBottom = 149;   // where the map service's logo sits

    // The callout state (1 message, 2 estimate, 3 loading, 4 reservation possible, 5 log-in
    // needed; 0 shows nothing) and the text the screen wants shown with it.
    std::int32_t state = 0;
    std::optional<std::string> stateMessage;
    std::string address;                          // of the centre of the last query; "" until it comes
    std::shared_ptr<KMPreOrderModel> preOrder;    // the last successful estimate
    std::shared_ptr<net::Operation> preOrderOperation;

    std::shared_ptr<ui::View> rootView;           // the map container
    std::shared_ptr<ui::Button> centerBtn;
    std::shared_ptr<ui::Button> zoomInBtn;
    std::shared_ptr<ui::Button> zoomOutBtn;

    device::Coordinate prevRequestPosition() const { return prevRequestPosition_; }

    // Map movement.
    void regionWillChange(sdk::MapView& map, bool animated) override;
    void regionDidChange(sdk::MapView& map, bool animated) override;
    void delayQuery();

    // Queries.
    void pollingVerification();
    void updateAnnotationCallout();
    void reverseGeocodeDone(sdk::MapSearch& search, const sdk::ReverseGeocodeRequest& request,
                            const sdk::ReverseGeocodeResponse& response) override;

    // Buttons.
    void updateZoomBtnState();
    void upZoomLevel(const ui::Button& sender);
    void localCarAction() { localCarAnimation(true); }
    void washAction();
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;
    // Pushes the address search for the map centre.
    void onTitleClicked() override;

    ~KMPreOrderMapViewController() override;

protected:
    KMPreOrderMapViewController() = default;

    // The locate button and the zoom panel, their tops given.
    void layoutCenterBtnAndZoomBtn(double centerBtnY, double zoomPanelY);
    // The map centre becomes the position of the last query.
    void rememberQueryPosition();
    // Drops the running pre-order; its report will change nothing.
    void cancelPreOrder();
    // Starts an ordinary pre-order at the centre for the service type (none: the plain wash).
    void startPreOrder(const std::optional<std::string>& valueaddtype);
    // Applies what every running request's start does: keeps the request, state 3 with the
    // text, the centre as the last query's position, and refreshes the callout.
    void queryStarted(std::shared_ptr<net::Operation> operation, device::Coordinate centre, std::string message);
    // Whether the report belongs to the running request; if so, it is no longer running.
    bool takeAnswerOf(const std::shared_ptr<net::Operation>& operation);
    // Owner key of the delayed calls of this screen.
    const void* delayOwner() const { return static_cast<const BaseMapViewController*>(this); }
    std::shared_ptr<AJPositionView> positionView() const;

    // Hooks.
    virtual void requestVerify() = 0;
    // The slide bar's part of an ordinary answer (not for a transport failure); none here.
    virtual void preOrderAnswerReceived(const KMRequestError& /*error*/, const KMPreOrderModel* /*answer*/) {}
    // Shows the callout's substitute text instead of the state; false when the state shows.
    virtual bool showsWaitInsteadOfState(AJPositionView& /*pin*/) { return false; }
    virtual void showAddress(const std::string& address) = 0;
    // Whether a zoom press is taken now.
    virtual bool zoomInterval() { return true; }
    // The wash button's own branch before the estimate check; true when it handled the press.
    virtual bool washActionForState() { return false; }
    virtual void realWashCar() = 0;

private:
    void preOrderAnswered(const std::shared_ptr<net::Operation>& operation, const KMRequestError& error,
                          const std::shared_ptr<KMPreOrderModel>& answer);

    device::Coordinate prevRequestPosition_;
    device::Coordinate geocodeCentre_;   // the centre of the latest reverse geocode
};
