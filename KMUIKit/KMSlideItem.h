#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Image.h"

// One stop of the service slider: the service it stands for, its label, the wash button's
// text for it, and the knob's pictures while it is chosen.
class KMSlideItem {
public:
    static std::shared_ptr<KMSlideItem> create() { return std::make_shared<KMSlideItem>(); }

    std::int64_t vaId = -1;   // -1: the plain wash
    std::string name;         // shown under the stop
    std::string desc;         // the wash button's title for this service
    ui::ImagePtr image;
    ui::ImagePtr highlightedImage;   // while the knob is held
};
