#pragma once

#include <memory>

#include "app/KMTabBarController.h"
#include "platform/ui/Control.h"
#include "platform/ui/PanGestureRecognizer.h"

// The tab bar controller with a side drawer: the side controller's view, as wide as the
// screen, slides in from the left over a dimmed backdrop until its right four fifths show. A
// tap on the dimmed part or a drag to the left beyond a third of the width closes it. The side
// controller is no child: the menu sends it the four appearance calls itself.
class KMSideMenuController : public KMTabBarController {
public:
    static constexpr double kSlideDuration = 0.3;

    std::shared_ptr<ui::ViewController> sideController;
    // The dimming control over the whole view; the drawer view's superview once shown.
    std::shared_ptr<ui::Control> sideBackgroundCtrl;

    // Opens the drawer; from the closed position (sliding in from the left edge) or from
    // wherever it is (springing back after a drag).
    void showSideController(bool fromClosedPosition = true);
    void hiddenSideController();
    void panGesutreRecognize(ui::PanGestureRecognizer& recognizer);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    KMSideMenuController() = default;
    void initWithSideController(std::shared_ptr<ui::ViewController> controller);

private:
    ui::Rect closedFrame(ui::Size size) const { return {-size.width, 0, size.width, size.height}; }
    ui::Rect openFrame(ui::Size size) const { return {-size.width / 5, 0, size.width, size.height}; }
};
