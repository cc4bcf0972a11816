#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

// Keeps a view in step with the on-screen keyboard: on each move of the keyboard it reports
// where the keyboard will be, in the view's coordinates, and whether it is opening. Reports
// stop at remove() or when the follower is dropped; it holds its view weakly and reports
// nothing once the view is gone.
class KeyboardFollower {
public:
    using Handler = std::function<void(Rect keyboardFrameInView, bool opening)>;

    static std::shared_ptr<KeyboardFollower> create(const std::shared_ptr<View>& view, Handler handler);
    ~KeyboardFollower();
    KeyboardFollower(const KeyboardFollower&) = delete;
    KeyboardFollower& operator=(const KeyboardFollower&) = delete;

    // Where the keyboard is now, in the view's coordinates (below its bottom when down).
    Rect keyboardFrameInView() const;
    void remove();
    bool isFollowing() const { return following_; }

private:
    KeyboardFollower(const std::shared_ptr<View>& view, Handler handler);
    Rect inView(const Rect& screenRect) const;

    std::weak_ptr<View> view_;
    Handler handler_;
    bool following_ = true;
};

}  // namespace ui
