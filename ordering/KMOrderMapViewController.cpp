/*
 * A map screen opened with a coupon id. It builds its own title control and map container, and
 * holds a target on the pin's shared wash button only while it is on screen. On wash, it pushes a
 * wash order with the estimate, address and centre, then lets fillWashOrder add the coupon.
 * Subclasses steer the query's service through discount and override fillWashOrder.
 */
#include "ordering/KMOrderMapViewController.h"

#include "KMKit/KMCouponModel.h"
#include "KMKit/KMPageData.h"
#include "KMUIKit/WeakSelf.h"
#include "ordering/KMWashOrderViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Make.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr double kRoomBelowTheView = 80;   // the map reaches below the view

}  // namespace

// Removes this screen's target, so the shared button stops calling into a destroyed screen.
KMOrderMapViewController::~KMOrderMapViewController() { detachWashButton(); }

void KMOrderMapViewController::setInitData(const boost::json::object& data) {
    // A missing "id", or one wholeNumber rejects, means no coupon. An id of 42 or "42" is stored
    // as "42".
    const auto* id = data.if_contains("id");
    const auto number = id ? KMPageData::wholeNumber(*id) : std::nullopt;
    defaultCouponId = number ? std::optional(std::to_string(*number)) : std::nullopt;
}

// ---- Building ----

void KMOrderMapViewController::viewDidLoad() {
    KMPreOrderMapViewController::viewDidLoad();
    auto root = view();
    const ui::Rect bounds = root->bounds();

    // Tapping the title opens the address search through onTitleClicked.
    titleView = ui::make<KMSubTitleControl>(ui::Rect{0, 0, 320, 44});
    titleView->setBackgroundColor(ui::Color::clearColor());
    titleView->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    titleView->addTarget(ui::ControlEvent::TouchUpInside,
                         KMKit::weakCallback(this, [](KMOrderMapViewController& self) { self.onTitleClicked(); }));
    navigationItem.setTitleView(titleView);

    rootView = ui::make<ui::View>(ui::Rect{0, 0, bounds.width(), bounds.height() + kRoomBelowTheView});
    rootView->setClipsToBounds(true);
    rootView->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    root->addSubview(rootView);
    mapContainer = rootView;

    // A blank item without action keeps the title control centred against the back button.
    navigationItem.setRightBarButtonItem(ui::BarButtonItem::withTitle("    ", ui::BarButtonItem::Style::Plain, nullptr));
    // The locate button sits 180 points and the zoom panel 213 points above the bottom, higher
    // than on the home map.
    layoutCenterBtnAndZoomBtn(bounds.height() - 180, bounds.height() - 213);
}

void KMOrderMapViewController::initializeMap(AJBaseMapView& map) {
    map.userInteractionEnabled = true;
    map.zoomEnabled = true;
    // The opening zoom to two levels below the maximum then counts as programmatic and shows no
    // drag hint.
    map.dragFlag = false;
    map.setZoomLevel(map.maxZoomLevel() - 2);
    map.rotateEnabled = false;
    map.logoCenter = {40, map.bounds().height() - kLogoFromTheBottom};
    // Attaching is guarded by washTarget_, so calling it here and again in viewDidAppear adds only
    // one target.
    attachWashButton();
    localCarAnimation(false);
    rememberQueryPosition();
}

// ---- The shared wash button ----

void KMOrderMapViewController::viewDidAppear(bool animated) {
    KMPreOrderMapViewController::viewDidAppear(animated);
    attachWashButton();
    // The title is set on every appearance, because the home map retitles the same shared button.
    if (auto button = washButton_.lock()) button->setTitle(kWashButtonTitle);
}

void KMOrderMapViewController::viewDidDisappear(bool animated) {
    KMPreOrderMapViewController::viewDidDisappear(animated);
    detachWashButton();
}

void KMOrderMapViewController::attachWashButton() {
    if (washTarget_) return;
    auto map = sharedMapView();
    auto pin = map ? map->positionView.lock() : nullptr;
    if (!pin) return;
    washButton_ = pin->washButton;
    // The handler id and a weak reference to the button let detach remove exactly this target
    // later.
    washTarget_ = pin->washButton->addTarget(
        ui::ControlEvent::TouchUpInside, KMKit::weakCallback(this, [](KMOrderMapViewController& self) { self.washAction(); }));
}

void KMOrderMapViewController::detachWashButton() {
    if (!washTarget_) return;
    // If the button is gone, only the stored id is forgotten.
    if (auto button = washButton_.lock()) button->removeTarget(*washTarget_);
    washTarget_.reset();
}

// ---- Queries and hand-off ----

void KMOrderMapViewController::requestVerify() {
    // With a discount, the estimate asks for the discount's service; otherwise it asks for none.
    startPreOrder(discount ? discount->value_added_type_id : std::nullopt);
}

void KMOrderMapViewController::showAddress(const std::string& address) {
    // titleView exists only after viewDidLoad.
    if (titleView) titleView->setTitle(address, std::optional<std::string>(kAddressSubTitle));
}

void KMOrderMapViewController::realWashCar() {
    auto map = mapView();
    auto navigation = navigationController();
    if (!map || !navigation) return;
    auto page = ui::make<KMWashOrderViewController>();
    page->orderInfo = preOrder;
    page->addressString = address;
    page->coord = map->centerCoordinate();
    fillWashOrder(*page);
    navigation->pushViewController(page, true);
}

void KMOrderMapViewController::fillWashOrder(KMWashOrderViewController& page) const {
    // The service defaults to -1. A coupon model carrying only the id is handed over when one was
    // given.
    page.defaultSelectedVAId = -1;
    if (!defaultCouponId) return;
    auto coupon = std::make_shared<KMCouponModel>();
    coupon->couponId = defaultCouponId;
    page.defaultCoupon = coupon;
}
