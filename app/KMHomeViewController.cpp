/*
 * Builds and runs the app's home, a side-menu tab controller with five pages and a drawer. The
 * static entry points find the home as the first page of the key window's navigation stack, or
 * build drawer, home and stack and install them as the root. viewDidLoad builds the home's own
 * navigation bar, preloads a hidden bridged web view, registers for notifications, and decides
 * whether this run skips the start-up checks. viewDidAppear then adds the tab marker, schedules
 * the start-up picture's page and starts the checks. The messages badge follows unreadMessageDict,
 * whose read ids persist under "isReadDict". The start-up picture cache is refreshed in the
 * background on every load.
 */
#include "app/KMHomeViewController.h"

#include <boost/url/parse.hpp>

#include "KMKit/KMSplashModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/BridgedWebView/KMCaptialViewController.h"
#include "KMUIKit/BridgedWebView/KMICarViewController.h"
#include "KMUIKit/BridgedWebView/KMMessageViewController.h"
#include "KMUIKit/BridgedWebView/KMOrderListViewController.h"
#include "KMUIKit/BridgedWebView/KMPageAddress.h"
#include "KMUIKit/KMTitleClickable.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMLoginViewController.h"
#include "app/AppDelegate.h"
#include "app/KMSideContactViewController.h"
#include "app/KMSplashScreenViewController.h"
#include "app/KMSplashCache.h"
#include "chat/KMCSConversationLauncher.h"
#include "ordering/KMMapViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/base/UserDefaults.h"
#include "platform/net/Transport.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// This is the height of the strip under the status bar, and the navigation bar starts below it.
constexpr double kStatusBarHeight = 20;
// The tab marker is 30% as wide as one tab.
constexpr double kMarkerWidthFraction = 0.3;
constexpr std::size_t kHomeOrdersTab = 1;
constexpr std::size_t kMessagesTab = 4;
constexpr const char* kSplashKey = "display_splash_screen";

std::shared_ptr<ui::NavigationController> rootStack() {
    const auto window = ui::Window::keyWindow();
    // Returns null when there is no key window or when its root is not a navigation controller.
    return window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
}

bool isWebAddress(const std::string& address) {
    const auto url = boost::urls::parse_uri(address);
    // Only absolute http or https URIs with an authority and a non-empty host pass. A relative
    // path or another scheme fails.
    return url && (url->scheme_id() == boost::urls::scheme::http || url->scheme_id() == boost::urls::scheme::https) &&
           url->has_authority() && !url->host().empty();
}

bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// Downloads the picture on the transport's thread, with a time-out, and keeps the picture and
// the model's data in the cache on the UI thread; a picture that does not arrive keeps nothing.
void downloadSplashPicture(const std::shared_ptr<KMSplashModel>& model) {
    net::Request request;
    // This relies on the caller having checked that pic_url has text.
    request.url = *model->pic_url;
    const auto operation =
        net::Transport::shared()->send(std::move(request), [model](const net::Response& response) {
            if (!response.isSuccess() || response.body.empty()) return;
            const auto cache = KMSplashCache::shared();
            // The picture is stored under its URL and the model's data under jumpId. If the second
            // write fails, the picture is removed too, so neither is kept alone.
            if (!cache->setData(*model->pic_url, base::data::bytesOf(response.body))) return;
            if (!cache->setData(*model->jumpId, model->getSplashData())) {
                cache->removeKey(*model->pic_url);
                return;
            }
            auto& defaults = base::UserDefaults::standard();
            // The id is written last, so it only ever names complete entries; the next
            // updateSplashScreenData uses it to find and delete them.
            defaults.setString(kSplashKey, *model->jumpId);
            defaults.synchronize();
        });
    // The weak pointer cancels the download after kSplashPictureTimeout only if the operation is
    // still held somewhere, so this timer does not keep a finished operation alive.
    base::dispatchAfter(KMHomeViewController::kSplashPictureTimeout,
                        [weak = std::weak_ptr<net::Operation>(operation)] {
                            if (auto running = weak.lock()) running->cancel();
                        });
}

}  // namespace

std::shared_ptr<KMHomeViewController> KMHomeViewController::initWithSideController(
    std::shared_ptr<KMSideContactViewController> drawer) {
    auto home = ui::make<KMHomeViewController>();
    // The drawer is wired into the side menu before the pages are set.
    home->KMSideMenuController::initWithSideController(std::move(drawer));
    // Setting the pages builds the tab bar from the view's size, so the view loads here.
    home->setViewControllers({ui::make<KMMapViewController>(), ui::make<KMOrderListViewController>(),
                              ui::make<KMCaptialViewController>(), ui::make<KMICarViewController>(),
                              ui::make<KMMessageViewController>()});
    return home;
}

void KMHomeViewController::goHomeViewController() {
    // When the root is already a navigation stack, it returns to its first page with animation
    // instead of building a new home.
    if (const auto stack = rootStack()) {
        stack->popToRootViewController(true);
        return;
    }
    const auto window = ui::Window::keyWindow();
    if (!window) return;
    auto drawer = ui::make<KMSideContactViewController>();
    auto home = initWithSideController(drawer);
    // Drawer and home refer to each other: the home gets the drawer at creation, and the drawer
    // gets the home here.
    drawer->sideController = home;
    auto navigation = ui::make<ui::NavigationController>(home);
    drawer->conversationLauncher = KMCSConversationLauncher::forSideDrawer(drawer, navigation);
    // On system 7.0 and later, the bar's tint and title are white.
    if (VersionCompare::isAboveVersion("7.0")) {
        navigation->navigationBar()->tintColor = ui::Color::whiteColor();
        navigation->navigationBar()->titleTextAttributes.color = ui::Color::whiteColor();
    }
    window->setRootViewController(navigation);
}

std::shared_ptr<KMHomeViewController> KMHomeViewController::getHomeViewController() {
    const auto stack = rootStack();
    if (!stack || stack->viewControllers().empty()) return nullptr;
    // Returns null when the first page is not a home.
    return std::dynamic_pointer_cast<KMHomeViewController>(stack->viewControllers().front());
}

void KMHomeViewController::goOrderViewController() {
    const auto stack = rootStack();
    if (!stack) return;
    // The stack returns to its root without animation, and then the orders tab is selected, which
    // also clears its badge.
    stack->popToRootViewController(false);
    if (const auto home = getHomeViewController()) home->setSelectedIndex(kHomeOrdersTab);
}

void KMHomeViewController::viewDidLoad() {
    KMSideMenuController::viewDidLoad();
    // The start-up checks are on by default; a pending push or a stored picture page below turns
    // them off for this run.
    isBannerLoaded = false;

    hiddenWebView = ui::make<KMBridgedWebView>();
    // The hidden web view loads only when the base page is non-empty.
    if (const std::string base = KMPageAddress::basePage(); !base.empty()) hiddenWebView->loadRequest({base});

    const double width = view()->bounds().width();
    navigationBar = ui::make<ui::NavigationBar>();
    navigationBar->autoresizingMask = ui::Autoresizing::FlexibleBottomMargin;
    // From 7.0.0 a main-colour strip fills the status bar area. The bar sits at y = 20 in every
    // case.
    if (VersionCompare::isAboveVersion("7.0.0")) {
        auto statusBarBacking = ui::make<ui::View>(ui::Rect{0, 0, width, kStatusBarHeight});
        statusBarBacking->setBackgroundColor(KMKit::mainColor());
        view()->addSubview(statusBarBacking);
    }
    navigationBar->setFrame({0, kStatusBarHeight, width, ui::NavigationBar::kHeight});

    myNavigationItem = ui::NavigationItem::create();
    navigationBar->backgroundImage = ui::Image::named("GreenButtonImageOff");
    myNavigationItem->setLeftBarButtonItem(ui::BarButtonItem::withImage(
        ui::Image::named("IconMe"), ui::BarButtonItem::Style::Plain,
        KMKit::weakCallback(this, [](KMHomeViewController& self) { self.onShowContactClicked(); })));

    titleScrollView = ui::make<KMSubTitleControl>(ui::Rect{0, 0, 320, ui::NavigationBar::kHeight});
    titleScrollView->setBackgroundColor(ui::Color::clearColor());
    titleScrollView->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    titleScrollView->addTarget(ui::ControlEvent::TouchUpInside,
                               KMKit::weakCallback(this, [](KMHomeViewController& self) { self.onTitleClicked(); }));
    // Taps count from the first appearance that starts the start-up checks.
    titleScrollView->userInteractionEnabled = false;
    myNavigationItem->setTitleView(titleScrollView);

    delegate = std::static_pointer_cast<KMHomeViewController>(shared_from_this());
    view()->addSubview(navigationBar);
    navigationBar->pushNavigationItem(myNavigationItem, true);

    // The answer fills the shared profile; nothing else waits for it.
    KMBFRequest::userProfileRequestWithResult(nullptr);
    auto& center = base::NotificationCenter::defaultCenter();
    // The observers go through weakCallback and are removed in the destructor.
    center.addObserver(this, "orderItemBadgeValue",
                       KMKit::weakCallback(this, [](KMHomeViewController& self, const base::Notification&) { self.tongzhi(); }));
    updateSplashScreenData();
    center.addObserver(this, "pushNotification", KMKit::weakCallback(this, [](KMHomeViewController& self, const base::Notification&) {
                           self.pushNotification();
                       }));
    center.addObserver(this, kUserIsLoginNotification,
                       KMKit::weakCallback(this, [](KMHomeViewController& self, const base::Notification&) {
                           self.loginStateNotification();
                       }));

    // A pending push or a stored start-up picture page skips the start-up checks for this run.
    const auto delegate = AppDelegate::shared();
    if (delegate && delegate->notificationDict) {
        isBannerLoaded = true;
        pushNotification();
    }
    splashURL = base::UserDefaults::standard().stringForKey(KMSplashScreenViewController::kSplashURLKey);
    // Only a non-empty stored page skips the checks, but viewDidAppear schedules pushSplashWebView
    // for any stored value.
    if (splashURL && !splashURL->empty()) isBannerLoaded = true;
}

KMHomeViewController::~KMHomeViewController() {
    // This removes the observers and cancels the delayed push and page calls keyed to this home,
    // so none of them reach it after destruction.
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::DelayedCalls::cancelAll(this);
}

void KMHomeViewController::viewDidAppear(bool animated) {
    KMSideMenuController::viewDidAppear(animated);
    // The marker is built once, at the first appearance that has a tab bar and pages, because it
    // needs the view's laid-out width.
    if (!tabIndicateView && myTabBar && !viewControllers().empty()) {
        // For example, a width of 320 over five pages gives d = 64, so the marker is 19.2 wide.
        const auto d = static_cast<float>(view()->bounds().width() / static_cast<double>(viewControllers().size()));
        tabIndicateView = ui::make<ui::View>(ui::Rect{0, 0, kMarkerWidthFraction * d, kMarkerHeight});
        tabIndicateView->setBackgroundColor(KMKit::backgroundColor());
        tabIndicateView->setCenter({markerCentreX(), kMarkerHeight / 2});
        myTabBar->addSubview(tabIndicateView);
    }
    if (splashURL) {
        base::DelayedCalls::perform(this, "pushSplashWebView", kSplashPageDelay,
                                    KMKit::weakCallback(this, [](KMHomeViewController& self) { self.pushSplashWebView(); }));
    }
    // The start-up checks go on here; the title takes taps from then on.
    if (!isBannerLoaded) {
        checkAutoLoad();
        titleScrollView->userInteractionEnabled = true;
    }
}

double KMHomeViewController::markerCentreX() {
    const auto d = static_cast<float>(view()->bounds().width() / static_cast<double>(viewControllers().size()));
    // The centre is d / 2 + d × index: with d = 64 and the orders tab (index 1), that is 32 + 64 =
    // 96. d passes through float, so it may round slightly.
    return 0.5 * d + d * static_cast<double>(selectedIndex());
}

void KMHomeViewController::moveMarker() {
    if (!tabIndicateView) return;
    ui::View::animate(kMarkerDuration, [&] { tabIndicateView->setCenter({markerCentreX(), kMarkerHeight / 2}); });
}

void KMHomeViewController::setSelectedIndex(std::size_t index) {
    // An out-of-range index, such as 5 with five pages, does nothing.
    if (index >= viewControllers().size()) return;
    KMSideMenuController::setSelectedIndex(index);
    // Selecting the orders tab clears its badge and the stored "badgeNumber", so tongzhi shows
    // nothing until a new count is stored.
    if (index == kHomeOrdersTab) {
        setBadgeValue(std::nullopt, kHomeOrdersTab);
        auto& defaults = base::UserDefaults::standard();
        defaults.setInteger("badgeNumber", 0);
        defaults.synchronize();
    }
    moveMarker();
}

bool KMHomeViewController::shouldSelectViewController(ui::TabBarController&,
                                                      const std::shared_ptr<ui::ViewController>& page) {
    // The map and messages pages open for anyone. Any other page needs a log-in, and a logged-out
    // tap opens the log-in screen instead.
    if (std::dynamic_pointer_cast<KMMapViewController>(page) || std::dynamic_pointer_cast<KMMessageViewController>(page))
        return true;
    if (!KMUserProfileModel::sharedModel()->isLogin) KMLoginViewController::goLoginViewController();
    // Read again: the tab the user tapped is not selected after a log-in either.
    return KMUserProfileModel::sharedModel()->isLogin;
}

void KMHomeViewController::onShowContactClicked() {
    if (KMUserProfileModel::sharedModel()->isLogin)
        showSideController();
    else
        KMLoginViewController::goLoginViewController();
}

void KMHomeViewController::onTitleClicked() {
    // The tap reaches the selected page only if that page implements KMTitleClickable.
    if (auto* page = dynamic_cast<KMTitleClickable*>(selectedViewController().get())) page->onTitleClicked();
}

void KMHomeViewController::setTitle(const std::optional<std::string>& title, const std::optional<std::string>& subTitle,
                                    const std::shared_ptr<ui::BarButtonItem>& rightButton) {
    if (!titleScrollView) return;   // a page told before the home's bar exists
    titleScrollView->setTitle(title, subTitle);
    myNavigationItem->setRightBarButtonItem(rightButton);
}

void KMHomeViewController::readMessageId(const std::string& messageId) {
    // Ids outside the unread set are ignored, so reading a message twice writes it only once.
    if (!unreadMessageDict.contains(messageId)) return;
    unreadMessageDict.erase(messageId);
    auto& defaults = base::UserDefaults::standard();
    boost::json::object read = defaults.dictionaryForKey("isReadDict").value_or(boost::json::object());
    // Only the key matters, matching loadBannerView's contains test; the value is an empty string.
    read[messageId] = "";
    defaults.setObject("isReadDict", std::move(read));
    defaults.synchronize();
    setMessageUnreadCount();
}

void KMHomeViewController::setMessageUnreadCount() {
    const std::size_t unread = unreadMessageDict.size();
    // Zero clears the badge. For example, three unread ids show "3" on the messages tab.
    setBadgeValue(unread == 0 ? std::nullopt : std::optional<std::string>(std::to_string(unread)), kMessagesTab);
}

void KMHomeViewController::updateSplashScreenData() {
    KMBFRequest::firstJumpPageRequestWithResult(
        [](std::shared_ptr<net::Operation>, const KMRequestError& error, std::shared_ptr<KMSplashModel> model) {
            // A failed request leaves the cached picture and its id untouched.
            if (error.errorCode != 0) return;
            const auto cache = KMSplashCache::shared();
            auto& defaults = base::UserDefaults::standard();
            // The cached picture goes first, whatever comes next.
            if (const auto key = defaults.stringForKey(kSplashKey)) {
                KMSplashModel old;
                // The old entry's data recovers its picture URL so that the picture can be removed
                // too. Without that data, pic_url stays empty and only the id entry goes.
                if (const auto data = cache->dataForKey(*key)) old.setSplashDataWith(*data);
                if (old.pic_url) cache->removeKey(*old.pic_url);
                cache->removeKey(*key);
                defaults.removeObject(kSplashKey);
                defaults.synchronize();
            }
            // Only a picture with an id and a web address is fetched and kept.
            if (!model || !hasText(model->jumpId) || !hasText(model->pic_url) || !isWebAddress(*model->pic_url)) return;
            downloadSplashPicture(model);
        });
}
