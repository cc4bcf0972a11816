/*
 * Chooses the first real screen. viewDidLoad shows the bundled start image. If the guide key is
 * set, it waits for the start-up configuration and calls routeAfterInit; otherwise it schedules
 * the guide. routeAfterInit goes to the city choice when no position is stored, and otherwise
 * displaySplashScreen picks the start-up picture or the home. Every route replaces the key
 * window's root through makeRoot, and viewDidAppear separately pings the host.
 */
#include "app/KMSplashViewController.h"

#include <boost/url/parse.hpp>
#include <cmath>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMSplashModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/WeakSelf.h"
#include "app/AppDelegate.h"
#include "app/KMGuideViewController.h"
#include "app/KMHomeViewController.h"
#include "app/KMSplashCache.h"
#include "app/KMSplashScreenViewController.h"
#include "ordering/KMSelectCityViewController.h"
#include "platform/base/Clock.h"
#include "platform/base/Dates.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace {

void makeRoot(std::shared_ptr<ui::ViewController> screen) {
    // Without a key window the route does nothing.
    if (const auto window = ui::Window::keyWindow()) window->setRootViewController(std::move(screen));
}

// Whole seconds from now until 00:00 local time of the "yyyy-MM-dd" day, cut towards zero;
// 0 for a missing or unreadable date (it counts as valid).
long secondsUntilEndDate(const std::optional<std::string>& endDate) {
    if (!endDate) return 0;
    const auto end = base::DateFormatter("yyyy-MM-dd").parse(*endDate);
    if (!end) return 0;
    // The difference is cut towards zero, so 1.9 s gives 1 and −0.5 s gives 0. The picture
    // therefore stays valid until a full second after 00:00 of the end day.
    return static_cast<long>(std::trunc(*end - base::Clock::shared().now()));
}

}  // namespace

std::shared_ptr<KMSplashViewController> KMSplashViewController::create() { return ui::make<KMSplashViewController>(); }

void KMSplashViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto page = view();
    imageView_ = ui::make<ui::ImageView>(ui::Image::named("SplashImage"));
    const ui::Rect bounds = page->bounds();
    // Below 7.0.0 the image starts 20 points higher and is 20 points taller.
    imageView_->setFrame(VersionCompare::isAboveVersion("7.0.0")
                             ? bounds
                             : ui::Rect(0, -20, bounds.width(), bounds.height() + 20));
    imageView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    imageView_->contentMode = ui::ContentMode::ScaleAspectFit;
    page->addSubview(imageView_);

    if (base::UserDefaults::standard().boolForKey(kGuidePassedKey)) {
        // The answer keeps the splash alive until routing has run.
        KMBFRequest::appInitRequestWithResult(
            [self = std::static_pointer_cast<KMSplashViewController>(shared_from_this())](auto, const auto&, auto) {
                self->routeAfterInit();
            });
        return;
    }
    // The delayed call is registered under "showGuide" on this. The closure holds the splash
    // weakly, so a splash that is already gone shows no guide.
    base::DelayedCalls::perform(this, "showGuide", kGuideDelay,
                                [weak = KMKit::weakSelf(this)] {
                                    if (auto self = weak.lock()) self->showGuideViewController();
                                });
}

void KMSplashViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    KMBFRequest::appMiscPingRequestWithResult([](auto, const KMRequestError& error, const auto&) {
        // An error code of 0 means the ping succeeded, and nothing changes.
        if (error.errorCode == 0) return;
        const auto model = KMAppInitModel::sharedModel();
        const auto rewritten = baseURLAfterFailedPing(model->h5_base_url);
        // The model is committed only when the base actually changed. An https base is left alone
        // and not written.
        if (rewritten == model->h5_base_url) return;
        model->h5_base_url = rewritten;
        model->commit();
    });
}

std::optional<std::string> KMSplashViewController::baseURLAfterFailedPing(const std::optional<std::string>& base) {
    if (!base) return base;
    const auto parsed = boost::urls::parse_uri(*base);
    if (!parsed || base::text::toLower(parsed->scheme()) != "http") return base;
    return "https" + base->substr(4);
}

void KMSplashViewController::routeAfterInit() {
    const auto& defaults = base::UserDefaults::standard();
    const double latitude = defaults.doubleForKey("last_loation_lat");
    const double longitude = defaults.doubleForKey("last_loation_lon");
    // Both coordinates must be non-zero. A stored position with either value exactly 0 counts as
    // none.
    if (latitude != 0 && longitude != 0) return displaySplashScreen();
    makeRoot(KMSelectCityViewController::create());
}

void KMSplashViewController::displaySplashScreen() {
    const auto delegate = AppDelegate::shared();
    // A waiting push notification skips the picture and goes straight to the home.
    const bool pushWaiting = delegate && delegate->notificationDict;
    if (base::UserDefaults::standard().hasKey(kSplashIdKey) && !pushWaiting) return goSplashScreenViewController();
    KMHomeViewController::goHomeViewController();
}

void KMSplashViewController::goSplashScreenViewController() {
    auto model = std::make_shared<KMSplashModel>();
    // The model is filled from the JSON cached under the stored id. A missing id or missing JSON
    // leaves a model without pic_url, which leads home.
    if (const auto id = base::UserDefaults::standard().stringForKey(kSplashIdKey)) {
        if (const auto json = KMSplashCache::shared()->dataForKey(*id)) model->setSplashDataWith(*json);
    }
    const auto picture = model->pic_url ? KMSplashCache::shared()->dataForKey(*model->pic_url) : std::nullopt;
    // Picture bytes that are present but empty also lead home.
    if (!picture || picture->empty()) return KMHomeViewController::goHomeViewController();
    if (secondsUntilEndDate(model->end_date) < 0) return KMHomeViewController::goHomeViewController();

    auto page = KMSplashScreenViewController::create();
    page->splashModel = model;
    page->imageData = *picture;
    makeRoot(page);
    // The display is reported only after the page has become the root.
    KMBFRequest::statisJumpPageRequestWithResult(nullptr, model->jumpId.value_or(""), 1, 0, 0);
}

void KMSplashViewController::showGuideViewController() { makeRoot(KMGuideViewController::create()); }
