#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/device/Location.h"

// A saved place on the map: an address, its position and a zoom level.
class KMMapState {
public:
    const std::string& address() const { return address_; }
    void setAddress(std::string address) { address_ = std::move(address); }
    device::Coordinate location() const { return location_; }
    void setLocation(device::Coordinate location) { location_ = location; }
    std::int32_t zoomLevel() const { return zoomLevel_; }
    void setZoomLevel(std::int32_t zoomLevel) { zoomLevel_ = zoomLevel; }

private:
    std::string address_;
    device::Coordinate location_;
    std::int32_t zoomLevel_ = 0;
};
