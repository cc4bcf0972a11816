#pragma once

#include <memory>
#include <string>

#include "platform/device/Location.h"

// One place found by the address search.
class SearchItem {
public:
    static std::shared_ptr<SearchItem> create() { return std::make_shared<SearchItem>(); }

    std::string title;          // the place's name
    std::string addres;         // its address
    device::Coordinate location;   // in the map service's offset coordinates
};
