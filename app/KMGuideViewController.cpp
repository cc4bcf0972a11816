/*
 * Runs the first-launch guide. Picture pages sit in a paging scroll view, and a done button stays
 * hidden off-screen until the last page is reached. Its tap slides up a service-agreement overlay.
 * Accepting records that the guide was passed, then goes to help or home when a location fix is
 * known, else to city selection. "退出" curls the window away and ends the process. doneFixCenter
 * holds the button's shown position; animations move it between that position and hiddenCenter.
 */
#include "app/KMGuideViewController.h"

#include <cmath>
#include <fmt/format.h>

#include "KMKit/LocationCacheManager.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "app/KMHelpViewController.h"
#include "app/KMSplashViewController.h"
#include "ordering/KMSelectCityViewController.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kSpringDamping = 0.5;
constexpr double kSpringVelocity = 0.5;
constexpr const char* kExitAnimationName = "exitApplication";

}  // namespace

std::shared_ptr<KMGuideViewController> KMGuideViewController::create() { return ui::make<KMGuideViewController>(); }

ui::Point KMGuideViewController::hiddenCenter() const {
    // Just below the screen: with a height of 568 and a 40-point button, y is 588, so the button's
    // top edge sits at the bottom edge.
    return {doneFixCenter.x, ui::Application::shared().mainScreenBounds.height() + doneButton->frame().height() / 2};
}

void KMGuideViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    edgesForExtendedLayout = ui::RectEdge::None;
    const auto page = view();
    page->setBackgroundColor(ui::Color::whiteColor());
    const double width = page->bounds().width();

    scrollView = ui::make<ui::ScrollView>();
    scrollView->setFrame(page->bounds());
    scrollView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    const double height = scrollView->bounds().height();
    // One screen width per page: for example, three pages on a 320-point view give 960.
    scrollView->setContentSize({kPageCount * width, height});
    scrollView->pagingEnabled = true;
    scrollView->showsHorizontalScrollIndicator = false;
    scrollView->showsVerticalScrollIndicator = false;
    scrollView->bounces = false;
    scrollView->delegate = KMKit::weakSelf(this);
    for (int n = 1; n <= kPageCount; ++n) {
        // Pictures are named GuidImage1 up to the page count, and page n starts at x = (n - 1)
        // times the width.
        auto picture = ui::make<ui::ImageView>(ui::Image::named(fmt::format("GuidImage{}", n)));
        picture->setFrame({(n - 1) * width, 0, width, height});
        picture->contentMode = ui::ContentMode::ScaleAspectFit;
        scrollView->addSubview(picture);
    }

    doneButton = ui::make<ui::Button>();
    doneButton->setFrame({0, 100, 100, 30});
    doneButton->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
    doneButton->setImage(ui::Image::named("GuidButtonImage"));
    doneButton->accessibilityLabel = "GuidButtonImage";
    doneButton->sizeToFit();
    // Centred horizontally, its centre at the view height less the button height less 50.
    doneButton->setCenter({page->center().x, page->bounds().height() - doneButton->frame().height() - 50});
    doneButton->addTarget(ui::ControlEvent::TouchUpInside,
                          KMKit::weakCallback(this, [](KMGuideViewController& self) { self.agreementAction(); }));
    page->addSubview(scrollView);
    page->addSubview(doneButton);

    doneButton->hidden = true;
    // The shown position must be read before the button moves off-screen, since animating in
    // returns it there.
    doneFixCenter = doneButton->center();
    doneButton->setCenter(hiddenCenter());
    doneButton->setAlpha(0);

    // Fresh configuration for when the user gets past the guide.
    KMBFRequest::appInitRequestWithResult(nullptr);
}

void KMGuideViewController::animateButton(bool in) {
    const auto changes = [this, in] {
        doneButton->setCenter(in ? doneFixCenter : hiddenCenter());
        doneButton->setAlpha(in ? 1 : 0);
    };
    // Older systems get a plain animation; newer ones a spring that eases out when showing and in
    // when hiding.
    if (!VersionCompare::isAboveVersion("7.0.0")) return ui::View::animate(kButtonAnimation, changes);
    ui::View::animateWithSpring(kButtonAnimation, 0, kSpringDamping, kSpringVelocity,
                                in ? ui::AnimationOptions::CurveEaseOut : ui::AnimationOptions::CurveEaseIn, changes);
}

void KMGuideViewController::scrollViewDidScroll(ui::ScrollView& scroller) {
    const ui::Point offset = scroller.contentOffset();
    const double width = view()->bounds().width();
    // Hides the button on a backward scroll short of the last page: with a width of 320 and three
    // pages, an offset of 600 gives 1.875, below 2.
    if (offset.x - lastOffset.x < 0 && offset.x / width < kPageCount - 1) animateButton(false);
    lastOffset = offset;
}

void KMGuideViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroller) {
    // Truncation gives the page index. The button is animated in only while fully transparent, so
    // landing on the last page again does not restart it.
    const auto pageIndex = static_cast<int>(scroller.contentOffset().x / view()->bounds().width());
    if (pageIndex < kPageCount - 1) {
        doneButton->hidden = true;
        return;
    }
    doneButton->hidden = false;
    if (doneButton->alpha() == 0) animateButton(true);
}

void KMGuideViewController::agreementAction() {
    const auto page = view();
    const double width = page->bounds().width();
    const double height = page->bounds().height();
    const bool modern = VersionCompare::isAboveVersion("7.0.0");
    // On newer systems a 20-point coloured strip fills the status bar area, pushing title and
    // content down.
    const double top = modern ? 20 : 0;

    agreementView = ui::make<ui::View>();
    // Starts one screen below the view and slides to y = 0 in the animation at the end.
    agreementView->setFrame({0, height, width, height});
    agreementView->setBackgroundColor(ui::Color::whiteColor());
    page->addSubview(agreementView);

    if (modern) {
        auto strip = ui::make<ui::View>();
        strip->setFrame({0, 0, width, 20});
        strip->setBackgroundColor(KMKit::mainColor());
        agreementView->addSubview(strip);
    }
    auto title = ui::make<ui::Label>();
    title->setText("服务协议");
    title->textColor = ui::Color::whiteColor();
    title->textAlignment = ui::TextAlignment::Center;
    title->setBackgroundColor(KMKit::mainColor());
    title->setFrame({0, top, width, 44});
    agreementView->addSubview(title);

    auto exit = ui::make<ui::Button>();
    KMUIIKit::addGreenBgEffect(*exit);
    exit->setTitle("退出");
    exit->setTitleColor(ui::Color::whiteColor());
    exit->setFrame({0, top, 60, 44});
    exit->addTarget(ui::ControlEvent::TouchUpInside,
                    KMKit::weakCallback(this, [](KMGuideViewController& self) { self.exitApplication(); }));

    agreementWebView = KMUserAgreementWebView::create();
    // Both heights leave 70 points under the web view, where the accept button sits from 55 to 15
    // points above the bottom.
    agreementWebView->setFrame({0, top + 44, width, height - (modern ? 134 : 114)});
    agreementView->addSubview(agreementWebView);
    // Added after the title and web view, so the exit button lies over the title's left end.
    agreementView->addSubview(exit);
    agreementWebView->loadAgreement();

    auto accept = ui::make<ui::Button>();
    accept->setFrame({20, height - 55, width - 40, 40});
    accept->setTitle("阅读并同意该协议");
    KMUIIKit::addGreenBgEffect(*accept);
    accept->addTarget(ui::ControlEvent::TouchUpInside,
                      KMKit::weakCallback(this, [](KMGuideViewController& self) { self.passAction(); }));
    agreementView->addSubview(accept);

    ui::View::animate(kOverlayAnimation, [overlay = agreementView.get()] {
        const ui::Rect frame = overlay->frame();
        overlay->setFrame({0, 0, frame.width(), frame.height()});
    });
}

void KMGuideViewController::passAction() {
    // Stored under the splash's key before navigating away.
    base::UserDefaults::standard().setBool(KMSplashViewController::kGuidePassedKey, true);
    const auto& fix = LocationCacheManager::shareInstance()->lastLocation;
    // A fix counts as known only when neither latitude nor longitude is zero; otherwise the user
    // picks a city.
    if (fix && fix->coordinate.latitude != 0 && fix->coordinate.longitude != 0) {
        return KMHelpViewController::showOnceOrGoHome(shared_from_this());
    }
    if (const auto window = ui::Window::keyWindow()) window->setRootViewController(KMSelectCityViewController::create());
}

void KMGuideViewController::exitApplication() {
    const auto window = ui::Window::keyWindow();
    ui::View::beginAnimations(kExitAnimationName);
    ui::View::setAnimationDuration(kExitAnimation);
    ui::View::setAnimationDidStop([](const std::string& name, bool) {
        // The stop callback checks the name, so only the end of this animation exits the process.
        if (name == kExitAnimationName) ui::Application::shared().exit(0);
    });
    if (window) {
        window->setAnimationTransition(ui::WindowTransition::CurlDown);
        // The window shrinks to empty bounds while the curl-down transition plays.
        window->setBounds({0, 0, 0, 0});
    }
    ui::View::commitAnimations();
}
