#pragma once

#include <memory>
#include <string>

#include "platform/device/Location.h"

namespace sdk {

// A point the map marks at a coordinate; the delegate gives the view that shows it.
struct MapPointAnnotation {
    static std::shared_ptr<MapPointAnnotation> create(device::Coordinate coordinate = {}) {
        auto annotation = std::make_shared<MapPointAnnotation>();
        annotation->coordinate = coordinate;
        return annotation;
    }
    device::Coordinate coordinate;
    std::string title;
    std::string subtitle;
};

// A straight line between two coordinates drawn over the map; the delegate gives its look.
struct MapPolyline {
    static std::shared_ptr<MapPolyline> create(device::Coordinate from, device::Coordinate to) {
        auto line = std::make_shared<MapPolyline>();
        line->from = from;
        line->to = to;
        return line;
    }
    device::Coordinate from;
    device::Coordinate to;
};

}  // namespace sdk
