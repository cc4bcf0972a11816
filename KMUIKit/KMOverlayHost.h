#pragma once

#include <memory>

#include "platform/ui/Window.h"

// Where alerts and notices appear: the window's topmost view (the root screen's view or the
// view of a screen presented over it).
namespace KMOverlayHost {

// The topmost view, after whatever still animates on it (an earlier alert or notice) has jumped
// to its end; none when the window has no views.
std::shared_ptr<ui::View> settledTopView(ui::Window& window);

}  // namespace KMOverlayHost
