#pragma once

#include <boost/json/fwd.hpp>
#include <optional>

#include "platform/base/RunLoop.h"
#include "platform/ui/Geometry.h"

namespace ui {

// Names and user-info keys of the keyboard notifications. Frames are in screen coordinates,
// stored as {"x", "y", "width", "height"}; the duration is in seconds.
inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

// The stand-in on-screen keyboard: a band of fixed height along the bottom of the main screen,
// up while a text input is the first responder. Showing and hiding post the will-notification
// at once and the did-notification after the slide on the clock. Focus moving from one input
// to another keeps it up. A finger dragging a scroll view can pull it down and let it go, as
// the phone's interactive dismissal does (KeyboardFollower::addPanning ties a scroll view to
// it). Reset with the shared state.
class Keyboard {
public:
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    // Where the keyboard is now: on the screen's bottom edge when up, lower while a finger pulls
    // it down, just below the screen when down.
    Rect frame() const;

    // Interactive dismissal. While the keyboard is up, a dragging finger that comes lower than
    // triggerOffset above the keyboard's top pulls it: the top stays triggerOffset below the
    // finger (screen coordinates), never above its open place nor below the screen. Each move
    // posts the did-change-frame notification.
    void fingerMoved(Point fingerOnScreen, double triggerOffset);
    // The finger lifts: a keyboard it pulled closes (the key window's first responder resigns)
    // when the finger moves down, or, lifted still, when it is more than half off the screen;
    // otherwise it slides back open with the show notifications.
    void fingerLifted(Point fingerVelocity);

    // Text inputs report their focus. While a transfer is open, an input that ends editing
    // leaves the keyboard up for the input that takes the focus next.
    void inputDidBeginEditing();
    void inputDidEndEditing();
    class FocusTransfer {
    public:
        FocusTransfer() { ++shared().transfers_; }
        ~FocusTransfer() { --shared().transfers_; }
        FocusTransfer(const FocusTransfer&) = delete;
        FocusTransfer& operator=(const FocusTransfer&) = delete;
    };

    // Reads a frame written by the notifications.
    static std::optional<Rect> frameFromUserInfo(const boost::json::object& userInfo, const char* key);

private:
    Keyboard() = default;
    void reset();
    void move(bool up);
    Rect frameWhen(bool up) const;

    bool visible_ = false;
    double pulledDown_ = 0;   // how far a finger has pulled the keyboard below its open place
    int transfers_ = 0;
    base::RunLoop::TaskId pendingDid_ = 0;
};

}  // namespace ui
