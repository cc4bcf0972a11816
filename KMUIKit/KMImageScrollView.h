#pragma once

#include <memory>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchHandler.h"

// The photo viewer's zooming view: zooms from 1 to 3, shows no indicators, and reads taps
// itself: a single tap does nothing, a double tap zooms 2.5 times around the tapped point, or,
// when already zoomed, asks the viewer showing it to reset the zoom.
class KMImageScrollView : public ui::ScrollView, public ui::TouchHandler {
public:
    static constexpr double kDoubleTapZoom = 2.5;

    static std::shared_ptr<KMImageScrollView> create(const ui::Rect& frame);

    // The rectangle (in this view's coordinates) a double tap at the point zooms to, with the
    // view's frame in its superview as it is now.
    ui::Rect zoomRectWithCenter(ui::Point center) const;

    void touchesEnded(const std::vector<ui::Touch>& touches) override;

protected:
    using ui::ScrollView::ScrollView;
    void init() override;

private:
    void zoomOn(ui::Point center);
};
