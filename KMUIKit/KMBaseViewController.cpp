/*
 * Base screen for the application. It sets a white background, no extended layout edges and a
 * custom back button, hides the navigation bar on the root screen and logs page views by class
 * name. It tracks one loading indicator in hud, which the show, hide and text calls replace or
 * clear. Subclasses opened by identifier override viewControllerIdentify() and setInitData(); the
 * base versions assert.
 */
#include "KMUIKit/KMBaseViewController.h"

#include <cassert>

#include "KMUIKit/KMLoadingIndicator.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/NavigationController.h"

// A loading indicator still showing is hidden when the screen goes away.
KMBaseViewController::~KMBaseViewController() { hiddenLoadingHUD(); }

std::string KMBaseViewController::viewControllerIdentify() {
    // Debug builds stop here; otherwise the identifier is empty.
    assert(false && "a page opened by identifier must declare viewControllerIdentify()");
    return {};
}

std::string KMBaseViewController::pageIdentify() const { return viewControllerIdentify(); }

void KMBaseViewController::setInitData(const boost::json::object&) {
    assert(false && "a page opened by identifier must take its data in setInitData()");
}

void KMBaseViewController::viewWillPopback() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

std::shared_ptr<ui::ProgressIndicator> KMBaseViewController::makeLoadingIndicator(ui::View& host) {
    // Placed by the screen's own view, also when it goes over another view.
    return KMLoadingIndicator::showOn(host, view()->bounds().height());
}

void KMBaseViewController::showLoadingHUD() { showLoadingHUD(view()); }

void KMBaseViewController::showLoadingHUD(const std::shared_ptr<ui::View>& host) {
    // Only one indicator is tracked: an earlier one is hidden first, even when host is null.
    hiddenLoadingHUD();
    if (!host) return;
    hud = makeLoadingIndicator(*host);
}

void KMBaseViewController::showLoadingHUD(const std::shared_ptr<ui::View>& host, double afterDelay) {
    if (!host) return;
    // Not stored in hud, so hiddenLoadingHUD() does not touch it; it hides itself after
    // afterDelay.
    makeLoadingIndicator(*host)->hide(true, afterDelay);
}

void KMBaseViewController::hiddenLoadingHUD() {
    if (!hud) return;
    hud->hide(true);
    hud.reset();
}

void KMBaseViewController::hiddenHUDAndShowText(const std::optional<std::string>& text) {
    hiddenLoadingHUD();
    // Without text, only the indicator goes.
    if (text) KMToast::showHUDWithText(text);
}

void KMBaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    edgesForExtendedLayout = ui::RectEdge::None;
    if (navigationController()) {
        // Takes the place of the platform's back button, on the first screen of a stack too.
        navigationItem.setLeftBarButtonItem(ui::BarButtonItem::withImage(
            ui::Image::named("IconPopback"), ui::BarButtonItem::Style::Plain,
            KMKit::weakCallback(this, [](KMBaseViewController& self) { self.viewWillPopback(); })));
    }
}

void KMBaseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Page-view time is logged from appear to disappear under the class name.
    sdk::Analytics::shared().beginLogPageView(className());
    if (const auto navigation = navigationController()) {
        // A stack of one screen hides the bar, so the back button shows only from the second
        // screen on.
        navigation->setNavigationBarHidden(navigation->viewControllers().size() < 2, true);
    }
}

void KMBaseViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    sdk::Analytics::shared().endLogPageView(className());
}
