#include "KMUIKit/KMContentView.h"

#include "KMKit/UIDevice+VersionCompare.h"
#include "platform/ui/Application.h"

void KMContentView::setFrame(const ui::Rect& frame) {
    const double top = VersionCompare::isAboveVersion("7.0.0") ? kTopBarsHeight : kOldSystemTopHeight;
    // The height leaves room for both top bars on every system, also where the view starts at 44.
    const double height = ui::Application::shared().mainScreenBounds.height() - kTopBarsHeight - kTabBarHeight;
    View::setFrame({0, top, frame.width(), height});
}

void KMContentView::init() {
    View::init();
    setFrame(frame());   // placed at once, as the toolkit's frame initialiser goes through setFrame
}
