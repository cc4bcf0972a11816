/*
 * Builds annotation views and keeps a view's centre fixed when its image changes; describe() adds
 * the annotation's coordinate to the view's usual description.
 */
#include "platform/sdk/MapAnnotationView.h"

#include <fmt/format.h>

#include "platform/ui/Make.h"

namespace sdk {

std::shared_ptr<MapAnnotationView> MapAnnotationView::create(std::shared_ptr<MapPointAnnotation> annotation,
                                                             std::string reuseIdentifier) {
    auto view = ui::make<MapAnnotationView>();
    view->annotation = std::move(annotation);
    view->reuseIdentifier_ = std::move(reuseIdentifier);
    return view;
}

void MapAnnotationView::setImage(std::shared_ptr<ui::Image> image) {
    image_ = std::move(image);
    if (!image_) return;
    // The centre is read before the frame changes: a 20 by 10 image on a view centred at (50, 50)
    // gives the frame (40, 45, 20, 10).
    const ui::Point centre = center();
    const ui::Size size = image_->size();
    setFrame({centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height});
}

std::string MapAnnotationView::describe() const {
    std::string out = typeName() + describeGeometry();
    if (annotation)
        out += fmt::format(" at {:.6f},{:.6f}", annotation->coordinate.latitude, annotation->coordinate.longitude);
    return out;
}

}  // namespace sdk
