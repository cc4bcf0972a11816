#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "KMKit/KMReserveProOrderModel.h"
#include "KMKit/LocationCacheDelegate.h"
#include "KMUIKit/KMSlideBar.h"
#include "KMUIKit/KMSlideBarDelegate.h"
#include "ordering/KMPreOrderMapViewController.h"
#include "platform/base/Timer.h"

// The home's first tab, "服务": the user drags the map until the pin stands on the parked car
// and reads in the pin's callout when a washer could come (or that a reservation or a log-in
// is needed); the wash button opens the wash order, the reservation or the log-in. A slide bar
// of the city's services chooses what the estimate is for. While no
// GPS fix has come, for at most 5 s, a cover takes every touch. The navigation bar shows the
// address of the centre; a tap on it opens the address search.
class KMMapViewController : public KMPreOrderMapViewController,
                            public KMSlideBarDelegate,
                            public LocationCacheUpdateDelegate {
public:
    static constexpr double kFirstQueryDelay = 1.0;
    static constexpr double kGPSWait = 5.0;
    static constexpr double kZoomPressGap = 0.4;
    static constexpr double kLevelRestoreDelay = 0.5;
    static constexpr const char* kReserveServiceValue = "-100";
    static constexpr const char* kReserveLoadingText = "服务数据加载中...";
    static constexpr const char* kLoginNeededText = "亲，登录后才能预约哦!";
    static constexpr const char* kGPSWaitText = "正在等待GPS...";

    std::shared_ptr<KMReserveProOrderModel> rePreOrder;   // the last successful reservation estimate
    std::shared_ptr<KMSlideBar> slideBar;
    std::shared_ptr<ui::View> lockView;                   // present only while waiting for the first fix
    std::shared_ptr<base::Timer> gpsCheckTimer;
    std::optional<double> lastZoomDate;                   // uptime of the last accepted zoom press

    void lockMap(bool lock);
    void checkGPSSingle();
    void didLocationUpdated(const device::Location& location) override;
    // A service was chosen: after the first report in the process, the map zooms out by a
    // fifth (in below level 5) and back, so that a new query follows for that service.
    void onSelectionIndexChange(std::int64_t index) override;
    void restoreMapLevel(float level);
    // Whether the log-in had to be opened.
    bool checkLoginState();

    std::string className() const override { return "KMMapViewController"; }

protected:
    KMMapViewController() = default;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void initializeMap(AJBaseMapView& map) override;

    void requestVerify() override;
    bool showsWaitInsteadOfState(AJPositionView& pin) override;
    void showAddress(const std::string& address) override;
    void preOrderAnswerReceived(const KMRequestError& error, const KMPreOrderModel* answer) override;
    bool zoomInterval() override;
    bool washActionForState() override;
    void realWashCar() override;

private:
    void reservePreOrderAnswered(const std::shared_ptr<net::Operation>& operation, const KMRequestError& error,
                                 const std::shared_ptr<KMReserveProOrderModel>& answer);
    // The service of the next query and the wash order: the chosen slide bar item's.
    std::optional<std::int64_t> selectedVAId() const;
    // The wash button shows the chosen service's text.
    void titleWashButtonFromSelection();
};
