#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/HandlerList.h"
#include "platform/ui/ScrollView.h"

namespace ui {

class View;

// Keeps a view in step with the on-screen keyboard: on each move of the keyboard (a slide, or
// a finger pulling it) it reports where the keyboard is going, in the view's coordinates, and
// whether it is opening (a pulled keyboard is not). With addPanning, drags on
// a scroll view pull the keyboard down and let it settle, as the phone's interactive dismissal
// does. Reports and panning stop at remove() or when the follower is dropped; a keyboard pulled
// then settles as under a finger lifted still. It holds its views weakly and reports nothing
// once the view is gone.
class KeyboardFollower {
public:
    using Handler = std::function<void(Rect keyboardFrameInView, bool opening)>;

    static std::shared_ptr<KeyboardFollower> create(const std::shared_ptr<View>& view, Handler handler);
    ~KeyboardFollower();
    KeyboardFollower(const KeyboardFollower&) = delete;
    KeyboardFollower& operator=(const KeyboardFollower&) = delete;

    // A finger dragging the scroll view pulls the keyboard once it comes lower than
    // triggerOffset above the keyboard's top (Keyboard::fingerMoved); lifted, the keyboard
    // settles open or closed. Replaces an earlier panning scroll view, letting a keyboard it was
    // pulling settle as under a finger lifted still.
    void addPanning(const std::shared_ptr<ScrollView>& scrollView, double triggerOffset);

    // Where the keyboard is now, in the view's coordinates (below its bottom when down).
    Rect keyboardFrameInView() const;
    void remove();
    bool isFollowing() const { return following_; }

private:
    KeyboardFollower(const std::shared_ptr<View>& view, Handler handler);
    Rect inView(const Rect& screenRect) const;
    void removePanning();

    std::weak_ptr<View> view_;
    Handler handler_;
    bool following_ = true;
    std::weak_ptr<ScrollView> panningView_;
    HandlerList<ScrollView::Observer>::Id panningObserver_ = 0;
    bool dragging_ = false;   // a finger has moved on the panning scroll view and not lifted yet
};

}  // namespace ui
