#pragma once

#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

// One finger as raw touch handlers see it: where it is in the window and how many times in a
// row it tapped the same place (2 for the second tap of a double tap).
struct Touch {
    Point locationInWindow;
    int tapCount = 1;
    Point locationInView(const View* view) const;   // nullptr: the window's coordinates
};

// A view that takes the raw touches landing on it instead of leaving them to a control or a
// gesture recogniser. Touch delivery asks the views from the touched one up to the window; the
// first handler takes the touches. Each tap of a sequence begins and ends one touch, its tap
// count one more than the tap before.
class TouchHandler {
public:
    virtual ~TouchHandler() = default;
    virtual void touchesBegan(const std::vector<Touch>& /*touches*/) {}
    virtual void touchesEnded(const std::vector<Touch>& /*touches*/) {}
    virtual void touchesCancelled(const std::vector<Touch>& /*touches*/) {}
};

}  // namespace ui
