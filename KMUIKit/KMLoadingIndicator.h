#pragma once

#include <memory>

#include "platform/ui/ProgressIndicator.h"

// The "加载中..." indicator that screens and web pages show while they wait: a spinning
// indicator above the text in a 240 × 44 box at x 40, centred at half the given height.
class KMLoadingIndicator {
public:
    static constexpr const char* kLoadingText = "加载中...";

    // Adds the indicator to the host and shows it, zooming in.
    static std::shared_ptr<ui::ProgressIndicator> showOn(ui::View& host, double height);
};
