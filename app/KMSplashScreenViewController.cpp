/*
 * Runs the start-up picture page. viewDidLoad builds the full-screen image view and reads the
 * count from splashModel, so splashModel and imageData must be set before the view loads.
 * viewDidAppear adds the count-down button, decodes the picture and starts a repeating timer that
 * calls timeTick. Three exits lead home: the count reaching zero, a tap on the picture, and the
 * skip button. Each exit stops the timer, and ended_ lets only the first tap or skip act.
 */
#include "app/KMSplashScreenViewController.h"

#include <fmt/format.h>

#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "app/KMHomeViewController.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageOps.h"
#include "platform/ui/TapGestureRecognizer.h"

std::shared_ptr<KMSplashScreenViewController> KMSplashScreenViewController::create() {
    return ui::make<KMSplashScreenViewController>();
}

std::string KMSplashScreenViewController::jumpId() const {
    // A missing model or jump id is reported as an empty id.
    return splashModel ? splashModel->jumpId.value_or("") : std::string();
}

void KMSplashScreenViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    const auto page = view();
    splashImageView = ui::make<ui::ImageView>();
    splashImageView->setFrame(page->bounds());
    splashImageView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    splashImageView->userInteractionEnabled = true;
    splashImageView->accessibilityLabel = "splashImage";
    ui::addGestureRecognizer(*splashImageView,
                             ui::TapGestureRecognizer::create(KMKit::weakCallback(
                                 this, [](KMSplashScreenViewController& self) { self.tapGestureClick(); })));
    page->addSubview(splashImageView);
    // keep_sec is read only here, so a model set after the view has loaded does not change the
    // count.
    count_ = splashModel ? splashModel->keep_sec : 0;
}

void KMSplashScreenViewController::viewDidAppear(bool animated) {
    KMBaseViewController::viewDidAppear(animated);
    if (count_ <= 0) {
        // Nothing to count down: the page would otherwise stay until tapped.
        ended_ = true;
        return KMHomeViewController::goHomeViewController();
    }
    const double width = view()->bounds().width();
    jumpOutBtn = ui::make<ui::Button>();
    jumpOutBtn->setTitleFont(KMKit::normalFontWithSize(12));
    jumpOutBtn->setBackgroundImage(ui::Image::named("IconJumpBtn"));
    jumpOutBtn->addTarget(ui::ControlEvent::TouchUpInside,
                          KMKit::weakCallback(this, [](KMSplashScreenViewController& self) { self.jumpOutBtnAction(); }));
    view()->addSubview(jumpOutBtn);
    // When skipping is allowed, the button is 70 wide and shows the skip text. Otherwise it is a
    // 50-wide badge that shows only the number and ignores touches. With a width of 375 they start
    // at 295 and 315, and both end 10 from the right edge.
    if (allowsSkip()) {
        jumpOutBtn->setFrame({width - 80, 20, 70, 30});
    } else {
        jumpOutBtn->userInteractionEnabled = false;
        jumpOutBtn->setFrame({width - 60, 20, 50, 30});
    }
    setCountTitle(false);
    // The picture fills the page; bytes that do not decode leave it empty.
    splashImageView->image = ui::decodeImage(
        std::string_view(reinterpret_cast<const char*>(imageData.data()), imageData.size()));
    // The timer keeps the page alive while it counts.
    timer_ = base::Timer::scheduled(kTickInterval, true,
                                    [self = std::static_pointer_cast<KMSplashScreenViewController>(shared_from_this())](
                                        base::Timer&) { self->timeTick(); });
}

void KMSplashScreenViewController::setCountTitle(bool afterTick) {
    // The skippable title for a count of 3 reads " 3 跳过 >" before the first tick and " 3 跳过 > "
    // after a tick.
    if (!allowsSkip()) return jumpOutBtn->setTitle(fmt::format("{}", count_));
    jumpOutBtn->setTitle(fmt::format(" {} 跳过 >{}", count_, afterTick ? " " : ""));
}

void KMSplashScreenViewController::stopTimer() {
    // timer_ is weak, so it is locked first, and a timer that is already gone needs no stopping.
    // The reset makes later calls find no timer.
    if (const auto running = timer_.lock()) running->invalidate();
    timer_.reset();
}

void KMSplashScreenViewController::timeTick() {
    // The count starts positive, because viewDidAppear returns at zero or less, so it reaches
    // exactly zero. A keep_sec of 3 shows 3 and then 2 and 1, and goes home on the third tick.
    --count_;
    if (count_ == 0) {
        stopTimer();
        ended_ = true;
        return KMHomeViewController::goHomeViewController();
    }
    setCountTitle(true);
}

void KMSplashScreenViewController::tapGestureClick() {
    if (ended_) return;
    ended_ = true;
    stopTimer();
    // The picture tap is reported as 0, 1, 0 and the skip as 0, 0, 1. The display itself is
    // reported as 1, 0, 0 by the splash controller.
    KMBFRequest::statisJumpPageRequestWithResult(nullptr, jumpId(), 0, 1, 0);
    auto& defaults = base::UserDefaults::standard();
    // The picture's link is stored for the home. Without a link, the key is removed, so a value
    // left by an earlier tap is not opened.
    if (splashModel && splashModel->jump_url) {
        defaults.setString(kSplashURLKey, *splashModel->jump_url);
    } else {
        defaults.removeObject(kSplashURLKey);
    }
    // The defaults are written out before the home is shown.
    defaults.synchronize();
    KMHomeViewController::goHomeViewController();
}

void KMSplashScreenViewController::jumpOutBtnAction() {
    if (ended_) return;
    ended_ = true;
    stopTimer();
    KMBFRequest::statisJumpPageRequestWithResult(nullptr, jumpId(), 0, 0, 1);
    KMHomeViewController::goHomeViewController();
}
