#pragma once

#include <memory>
#include <string>

#include "platform/sdk/MapAnnotation.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace sdk {

// The view that marks an annotation on the map. The map places it so that its centre, moved by
// centerOffset, stands on the annotation's coordinate; views are reused by identifier.
class MapAnnotationView : public ui::View {
public:
    static std::shared_ptr<MapAnnotationView> create(std::shared_ptr<MapPointAnnotation> annotation,
                                                     std::string reuseIdentifier);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    std::shared_ptr<MapPointAnnotation> annotation;
    // The picture; setting it sizes the view to the picture.
    void setImage(std::shared_ptr<ui::Image> image);
    const std::shared_ptr<ui::Image>& image() const { return image_; }
    ui::Point centerOffset;
    bool canShowCallout = false;

    std::string describe() const override;

protected:
    MapAnnotationView() = default;

private:
    std::string reuseIdentifier_;
    std::shared_ptr<ui::Image> image_;
};

// How a line overlay is drawn, as the delegate answers for it.
struct MapPolylineRenderer {
    std::shared_ptr<MapPolyline> polyline;
    ui::Color strokeColor;
    double lineWidth = 1;
};

}  // namespace sdk
