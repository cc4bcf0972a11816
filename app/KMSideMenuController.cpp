/*
 * Adds a slide-in drawer to the custom tab bar controller. viewDidLoad puts a hidden dimming
 * control over the whole view, and that control also carries the pan recognizer.
 * showSideController adds the side controller's view into the control, unhides it and animates the
 * drawer to openFrame. hiddenSideController animates the drawer to closedFrame and hides the
 * control once the animation ends. The drag handler moves the drawer while panning and finishes
 * with one of those two calls.
 */
#include "app/KMSideMenuController.h"

#include "KMUIKit/WeakSelf.h"

namespace {

// A full-width drawer centred at 0.3 × width has its left edge at 0.3w − 0.5w = −0.2w. That equals
// openFrame's −width / 5, so the two must change together.
constexpr double kOpenCentreFraction = 0.3;   // the drawer's centre x when open, in widths
constexpr double kCloseDragDivisor = 3;   // a third of the width

}  // namespace

void KMSideMenuController::initWithSideController(std::shared_ptr<ui::ViewController> controller) {
    // While no side controller is set, showing, hiding and dragging all return at once.
    sideController = std::move(controller);
}

void KMSideMenuController::viewDidLoad() {
    KMTabBarController::viewDidLoad();
    sideBackgroundCtrl = ui::make<ui::Control>(view()->bounds());
    sideBackgroundCtrl->addTarget(ui::ControlEvent::TouchUpInside,
                                  KMKit::weakCallback(this, [](KMSideMenuController& self) { self.hiddenSideController(); }));
    sideBackgroundCtrl->setBackgroundColor(ui::Color::white(0, 0.5));
    sideBackgroundCtrl->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    view()->addSubview(sideBackgroundCtrl);
    // The control starts hidden, so touches reach the tabs until the drawer opens.
    sideBackgroundCtrl->hidden = true;
    auto pan = ui::PanGestureRecognizer::create();
    pan->addTarget(KMKit::weakCallback(this, [](KMSideMenuController& self, ui::GestureRecognizer& recognizer) {
        self.panGesutreRecognize(static_cast<ui::PanGestureRecognizer&>(recognizer));
    }));
    ui::addGestureRecognizer(*sideBackgroundCtrl, pan);
}

void KMSideMenuController::viewWillAppear(bool animated) {
    KMTabBarController::viewWillAppear(animated);
    sideBackgroundCtrl->setFrame(view()->bounds());
}

void KMSideMenuController::showSideController(bool fromClosedPosition) {
    if (!sideController) return;
    const auto drawer = sideController->view();
    // The drawer's view is added to the control only on the first opening; later calls reuse it.
    if (!drawer->superview()) sideBackgroundCtrl->addSubview(drawer);
    const ui::Size size = view()->bounds().size;
    const auto host = sideBackgroundCtrl->superview();
    // The control is resized to its superview and raised above its siblings, such as the custom
    // tab bar.
    if (host) {
        sideBackgroundCtrl->setFrame(host->bounds());
        host->bringSubviewToFront(sideBackgroundCtrl);
    }
    sideBackgroundCtrl->hidden = false;
    sideController->viewWillAppear(true);
    // With false, the slide starts from wherever a drag left the drawer.
    if (fromClosedPosition) drawer->setFrame(closedFrame(size));
    ui::View::animate(kSlideDuration, [&] { drawer->setFrame(openFrame(size)); },
                      KMKit::weakCallback(this, [](KMSideMenuController& self, bool) {
                          if (auto superview = self.sideBackgroundCtrl->superview()) {
                              superview->bringSubviewToFront(self.sideBackgroundCtrl);
                              self.sideBackgroundCtrl->setFrame(superview->bounds());
                          }
                          self.sideController->viewDidAppear(true);
                      }));
}

void KMSideMenuController::hiddenSideController() {
    if (!sideController) return;
    sideController->viewWillDisappear(true);
    const auto host = sideBackgroundCtrl->superview();
    // The size is taken from the control's superview, falling back to this controller's own view.
    const ui::Size size = host ? host->bounds().size : view()->bounds().size;
    const auto drawer = sideController->view();
    ui::View::animate(kSlideDuration, [&] { drawer->setFrame(closedFrame(size)); },
                      KMKit::weakCallback(this, [](KMSideMenuController& self, bool) {
                          // The control is hidden and sent to the back only after the slide ends,
                          // which gives touches back to the tabs.
                          self.sideBackgroundCtrl->hidden = true;
                          if (auto superview = self.sideBackgroundCtrl->superview())
                              superview->sendSubviewToBack(self.sideBackgroundCtrl);
                          self.sideController->viewDidDisappear(true);
                      }));
}

void KMSideMenuController::panGesutreRecognize(ui::PanGestureRecognizer& recognizer) {
    if (!sideController) return;
    const double width = view()->bounds().width();
    // t is the horizontal drag since the pan began; it is negative to the left.
    const double t = recognizer.translationInView(view().get()).x;
    const auto drawer = sideController->view();
    switch (recognizer.state()) {
        case ui::GestureState::Changed:
            // Follows the finger to the left of the open position, never to the right of it.
            if (t < 0) drawer->setCenter({t + kOpenCentreFraction * width, drawer->center().y});
            break;
        case ui::GestureState::Ended:
        case ui::GestureState::Cancelled:
            // Only a drag strictly beyond a third of the width closes.
            if (t < -width / kCloseDragDivisor)
                hiddenSideController();
            else
                showSideController(false);
            break;
        default:
            break;
    }
}
