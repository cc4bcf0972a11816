#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// A view that handles a tap on itself rather than through a control or a gesture recogniser:
// a text input takes the focus, a table selects the row under the finger. Touch delivery asks
// the views from the touched one up to the window; the first that answers true has taken it.
class TapTarget {
public:
    virtual ~TapTarget() = default;
    virtual bool tapAt(Point pointInView, int tapCount) = 0;
};

}  // namespace ui
