#pragma once

#include <memory>
#include <vector>

namespace device {

// Remembers, weakly, the system screens of one kind that were made, so that a stand-in can
// tell tests which of them is presented now.
template <typename Screen>
class ScreenTracker {
public:
    void add(const std::shared_ptr<Screen>& screen) {
        std::erase_if(screens_, [](const auto& weak) { return weak.expired(); });
        screens_.push_back(screen);
    }

    // The latest made screen that is presented now, or nullptr.
    std::shared_ptr<Screen> shown() const {
        for (auto it = screens_.rbegin(); it != screens_.rend(); ++it) {
            if (auto screen = it->lock(); screen && screen->presentingViewController()) return screen;
        }
        return nullptr;
    }

private:
    std::vector<std::weak_ptr<Screen>> screens_;
};

}  // namespace device
