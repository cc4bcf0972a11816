/*
 * A tab bar controller used in tests as a home tab container; it keeps every title request it
 * receives, in order, so tests can compare the list of what the bar was told to show.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/KMHomeTabContainer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TabBarController.h"

namespace kmuitest {

// A tab container that records what its bar is told to show.
class RecordingContainer : public ui::TabBarController, public KMHomeTabContainer {
public:
    struct Shown {
        std::optional<std::string> title;
        std::optional<std::string> subTitle;
        std::shared_ptr<ui::BarButtonItem> button;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;

    // Only records the request; nothing is forwarded to the real bar, so the list is the whole
    // effect of each call.
    void setTitle(const std::optional<std::string>& title, const std::optional<std::string>& subTitle,
                  const std::shared_ptr<ui::BarButtonItem>& rightButton) override {
        shown.push_back({title, subTitle, rightButton});
    }
    using ui::TabBarController::setTitle;

protected:
    RecordingContainer() = default;
};


}  // namespace kmuitest
