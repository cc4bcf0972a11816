/*
 * Settles the service city at start-up. On each appearance the screen either leaves as soon as it
 * is shown, when the location cache already holds a non-zero fix, or listens to the cache, starts
 * location updates and arms a GPS check timer. The first usable location update or the check,
 * whichever comes first, stops the listening and asks the server for the city list. A stored
 * "last_city_id" in the answer's wake makes the screen leave at once; otherwise a selected row,
 * confirmed through an alert, stores that city and leaves. listening_, checkPending_ and
 * gpsCheckTimer carry the state that these callbacks share.
 */
#include "ordering/KMSelectCityViewController.h"

#include "KMKit/KMCityListModel.h"
#include "KMKit/LocationCacheManager.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/WeakSelf.h"
#include "app/KMHelpViewController.h"
#include "platform/base/UserDefaults.h"
#include "platform/device/LocationManager.h"
#include "platform/ui/Image.h"

namespace {

// Both the dequeue and the creation of a city cell use this identifier, so the rows reuse cells.
constexpr const char* kCityCellIdentifier = "cell_idfy";
// Both alert handlers compare the clicked button index against this value; any other index is
// treated as a cancel.
constexpr long kConfirmIndex = 1;   // "确定"

// Counts as a fix only when the cache holds a location whose latitude and longitude are both
// non-zero, so a point exactly on the equator or the prime meridian counts as no fix.
bool hasFix() {
    const auto& fix = LocationCacheManager::shareInstance()->lastLocation;
    return fix && fix->coordinate.latitude != 0 && fix->coordinate.longitude != 0;
}

}  // namespace

// The constructor is protected and the methods below call shared_from_this, so the screen has to
// be created through ui::make and owned by a shared_ptr.
std::shared_ptr<KMSelectCityViewController> KMSelectCityViewController::create() {
    return ui::make<KMSelectCityViewController>();
}

void KMSelectCityViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto page = view();
    const ui::Rect bounds = page->bounds();
    page->setBackgroundColor(ui::Color::whiteColor());

    // The table runs from y 64 down to 60 points above the bottom, leaving room for the buttons.
    // With a height of 667 the table spans 64 to 607 and the buttons span 615 to 655.
    cityTableView = ui::TableView::create({0, 64, bounds.width(), bounds.height() - 124});
    cityTableView->dataSource = std::static_pointer_cast<KMSelectCityViewController>(shared_from_this());
    cityTableView->delegate = std::static_pointer_cast<KMSelectCityViewController>(shared_from_this());
    page->addSubview(cityTableView);

    refreshButton = ui::make<ui::Button>();
    refreshButton->setTitle("刷新");
    KMUIIKit::addWhiteBgEffect(*refreshButton);
    // The two buttons split the width minus 45 points (a 15-point left margin, a 15-point gap and
    // a 15-point right margin). With a width of 375 each button is 165 wide: refresh sits at x 15
    // and confirm at 195.
    refreshButton->setFrame({15, bounds.height() - 52, (bounds.width() - 45) / 2, 40});
    refreshButton->addTarget(ui::ControlEvent::TouchUpInside,
                             KMKit::weakCallback(this, [](KMSelectCityViewController& self) { self.refreshAction(); }));
    page->addSubview(refreshButton);

    confirmButton = ui::make<ui::Button>();
    confirmButton->setTitle("确认");
    KMUIIKit::addGreenBgEffect(*confirmButton);
    confirmButton->setFrame({30 + (bounds.width() - 45) / 2, bounds.height() - 52, (bounds.width() - 45) / 2, 40});
    // Confirm stays off until a row is selected, and it is switched off again after every list
    // reload, because the reload drops the selection.
    confirmButton->setEnabled(false);
    confirmButton->addTarget(ui::ControlEvent::TouchUpInside,
                             KMKit::weakCallback(this, [](KMSelectCityViewController& self) { self.confirmAction(); }));
    page->addSubview(confirmButton);

    locationIndicatorView = ui::make<ui::ActivityIndicator>();
    locationIndicatorView->setCenter({bounds.width() / 2, bounds.height() / 2 - 30});
    page->addSubview(locationIndicatorView);
    locationAddressLabel = ui::make<ui::Label>();
    locationAddressLabel->textAlignment = ui::TextAlignment::Center;
    locationAddressLabel->setFrame({0, bounds.height() / 2, bounds.width(), 30});
    page->addSubview(locationAddressLabel);

    // The launch picture is added last, so it covers the whole page. It is hidden only on the path
    // that waits for a fix, so on a fast exit it stays in place until the screen leaves.
    launchImageView = ui::make<ui::ImageView>(ui::Image::named("SplashImage"));
    launchImageView->setFrame(bounds);
    page->addSubview(launchImageView);
}

void KMSelectCityViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // With a fix the screen leaves once it is in the window (it can present the help only
    // from there); the launch picture stays up meanwhile.
    leaveOnAppearing_ = hasFix();
    if (leaveOnAppearing_) return;
    launchImageView->hidden = true;
    // The flag keeps the screen registered with the cache only once, however often it appears;
    // stopListening clears the flag so that a later appearance can register again.
    if (!listening_) {
        LocationCacheManager::shareInstance()->addDelegate(
            std::static_pointer_cast<KMSelectCityViewController>(shared_from_this()));
        listening_ = true;
    }
    LocationCacheManager::shareInstance()->startUpdate();
    // Every appearance starts a fresh wait; scheduling replaces any check that is still pending.
    scheduleGPSCheck();
    cityTableView->hidden = true;
    locationIndicatorView->hidden = false;
    locationIndicatorView->startAnimating();
    locationAddressLabel->hidden = false;
    locationAddressLabel->setText("正在获取定位信息...");
}

void KMSelectCityViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The decision made in viewWillAppear is acted on only here, once the screen is in the window.
    if (leaveOnAppearing_) leave();
}

void KMSelectCityViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    stopListening();
}

// Calling this again does nothing. The flag is cleared before the removal, so an update arriving
// during the removal cannot cause a second one.
void KMSelectCityViewController::stopListening() {
    if (!listening_) return;
    listening_ = false;
    LocationCacheManager::shareInstance()->removeDelegate(
        std::static_pointer_cast<KMSelectCityViewController>(shared_from_this()));
}

void KMSelectCityViewController::scheduleGPSCheck() {
    // Invalidates any earlier check first, so at most one check is pending. The weak pointer is
    // empty once the timer has fired or been released.
    if (const auto pending = gpsCheckTimer.lock()) pending->invalidate();
    // A pending check keeps the screen alive until it fires.
    gpsCheckTimer = base::Timer::scheduled(
        kGPSWait, false,
        [self = std::static_pointer_cast<KMSelectCityViewController>(shared_from_this())](base::Timer&) {
            self->gpsCheck();
        });
    // While this is set, refreshAction ignores taps. didLocationUpdated clears it, so a timer that
    // fires after a fix has already been handled does nothing.
    checkPending_ = true;
}

// Returns at once if a location has already been handled. An undecided permission re-arms the
// check for another kGPSWait, so the wait lasts as long as the user has not answered. A denied
// permission and any other status each get their own toast, and then the list is requested without
// a fix.
void KMSelectCityViewController::gpsCheck() {
    if (!checkPending_) return;
    checkPending_ = false;
    const auto status = device::LocationManager::authorizationStatus();
    if (status == device::AuthorizationStatus::NotDetermined) return scheduleGPSCheck();
    KMToast::showHUDWithText(status == device::AuthorizationStatus::Denied ? "您未开启GPS服务，请手动选择当前城市！"
                                                                             : "定位失败，请手动选择当前城市！");
    stopListening();
    requestCityList();
}

// Only updates are acted on; the first location is ignored here.
void KMSelectCityViewController::didFirstLocationArrived(const device::Location&) {}

// Updates are ignored while the cache has no last location. The first usable one cancels the
// pending check and removes the screen from the listeners, so later updates no longer reach it.
void KMSelectCityViewController::didLocationUpdated(const device::Location&) {
    if (!LocationCacheManager::shareInstance()->lastLocation) return;
    if (const auto pending = gpsCheckTimer.lock()) pending->invalidate();
    checkPending_ = false;
    stopListening();
    requestCityList();
}

// A tap during the wait for a fix is dropped, because the check or the update will request the
// list anyway. At any other time, each tap sends another request.
void KMSelectCityViewController::refreshAction() {
    if (checkPending_) return;
    requestCityList();
}

// Shows the spinner in place of the table until the answer arrives. The callback restores the
// table before it looks at the error, so a failed request toasts the server's message and keeps
// the previous list.
void KMSelectCityViewController::requestCityList() {
    cityTableView->hidden = true;
    locationIndicatorView->hidden = false;
    locationIndicatorView->startAnimating();
    locationAddressLabel->hidden = false;
    locationAddressLabel->setText("正在获取城市信息...");
    KMBFRequest::cityListRequestWithResult(KMKit::weakCallback(
        this, [](KMSelectCityViewController& self, std::shared_ptr<net::Operation>, const KMRequestError& error,
                 std::shared_ptr<KMCityListModel> list) {
            self.locationIndicatorView->stopAnimating();
            self.locationIndicatorView->hidden = true;
            self.locationAddressLabel->hidden = true;
            self.cityTableView->hidden = false;
            if (error.errorCode != 0 || !list) return KMToast::showHUDWithText(error.errorMessage);
            self.cityArray = list->city_list;
            self.citySelectMessage = list->city_msg;
            self.cityTableView->reloadData();
            self.confirmButton->setEnabled(false);
            // A stored "last_city_id" sends the screen on without waiting for a pick.
            if (base::UserDefaults::standard().hasKey("last_city_id")) self.leave();
        }));
}

// A single section with one row per city.
std::size_t KMSelectCityViewController::numberOfRowsInSection(ui::TableView&, std::size_t) { return cityArray.size(); }

std::shared_ptr<ui::TableViewCell> KMSelectCityViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCityCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCityCellIdentifier);
    const auto& city = cityArray[indexPath.row];
    // A city without a name shows an empty row; the label's tag carries the city id.
    cell->textLabel()->setText(city->name.value_or(""));
    cell->textLabel()->tag = city->cityId;
    return cell;
}

// Any selection enables confirm and asks the question straight away; cancelling leaves the row
// selected, so the confirm button can ask again later.
void KMSelectCityViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    confirmButton->setEnabled(true);
    KMAlertView::create("提示", citySelectMessage, KMKit::weakSelf(this), {"取消", "确定"})->show();
}

// Without a selected row nothing happens. Otherwise the same question is asked through the
// platform alert.
void KMSelectCityViewController::confirmAction() {
    if (!cityTableView->indexPathForSelectedRow()) return;
    ui::AlertController::create("提示", citySelectMessage.value_or(""), KMKit::weakSelf(this), "取消", {"确定"})->show();
}

// Both kinds of alert end in the same confirmation. The platform alert's unsigned index is widened
// to long for the comparison.
void KMSelectCityViewController::alertView(KMAlertView&, long clickedButtonAtIndex) { confirmSelectedCity(clickedButtonAtIndex); }

void KMSelectCityViewController::alertView(ui::AlertController&, std::size_t clickedButtonAtIndex) {
    confirmSelectedCity(static_cast<long>(clickedButtonAtIndex));
}

void KMSelectCityViewController::confirmSelectedCity(long buttonIndex) {
    if (buttonIndex != kConfirmIndex) return;
    const auto selected = cityTableView->indexPathForSelectedRow();
    // Without a selected row no city is picked.
    if (!selected || selected->row >= cityArray.size()) return;
    const auto& city = cityArray[selected->row];
    auto& defaults = base::UserDefaults::standard();
    // Stores the picked city's coordinates as the last position before the cache switches to the
    // city's id and name.
    defaults.setDouble("last_loation_lat", city->lat);
    defaults.setDouble("last_loation_lon", city->lon);
    LocationCacheManager::changeCityWithCityId(city->cityId, city->name);
    leave();
}

// Every way out goes through here: leaving on appearing, a stored city after the list answer, and
// a confirmed pick.
void KMSelectCityViewController::leave() { KMHelpViewController::showOnceOrGoHome(shared_from_this()); }
