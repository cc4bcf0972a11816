#pragma once

#include "platform/device/Location.h"

namespace sdk {

// The map service's offset coordinates (GCJ-02): the public transformation of a GPS (WGS-84)
// coordinate that maps inside mainland China use. Coordinates outside the rough bounding box of
// China pass through unchanged, as the map service does.
device::Coordinate offsetCoordinate(device::Coordinate gps);
// Whether the coordinate lies outside the box in which the offset applies.
bool isOutsideChina(device::Coordinate coordinate);

}  // namespace sdk
