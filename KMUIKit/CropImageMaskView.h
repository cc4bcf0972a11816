#pragma once

#include "platform/ui/View.h"

// The dark veil over the photo on the crop screen, with a clear window that shows the part
// of the photo that will be kept.
class CropImageMaskView : public ui::View {
public:
    // The window, centred in the view, in the view's own coordinates.
    ui::Rect cropRect;
    void setCropSize(ui::Size size);

    // The view at 60 % black, the window's outline in black 2 wide, then the window cleared:
    // the inner half of the line goes with it and the outer half stays as its border.
    void drawRect(ui::Canvas& canvas) override;

protected:
    using ui::View::View;
};
