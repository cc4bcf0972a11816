#include "platform/ui/KeyboardFollower.h"

#include <utility>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

std::shared_ptr<KeyboardFollower> KeyboardFollower::create(const std::shared_ptr<View>& view, Handler handler) {
    return std::shared_ptr<KeyboardFollower>(new KeyboardFollower(view, std::move(handler)));
}

KeyboardFollower::KeyboardFollower(const std::shared_ptr<View>& view, Handler handler)
    : view_(view), handler_(std::move(handler)) {
    auto& center = base::NotificationCenter::defaultCenter();
    // The registrations end in remove(), which the destructor runs, so `this` outlives them.
    for (const char* name :
         {kKeyboardWillShowNotification, kKeyboardWillHideNotification, kKeyboardDidChangeFrameNotification}) {
        const bool opening = name == kKeyboardWillShowNotification;
        center.addObserver(this, name, [this, opening](const base::Notification& notification) {
            const auto end = Keyboard::frameFromUserInfo(notification.userInfo, kKeyboardFrameEndUserInfoKey);
            if (!end || view_.expired() || !handler_) return;
            handler_(inView(*end), opening);
        });
    }
}

KeyboardFollower::~KeyboardFollower() { remove(); }

void KeyboardFollower::remove() {
    if (!following_) return;
    following_ = false;
    base::NotificationCenter::defaultCenter().removeObserver(this);
    removePanning();
}

void KeyboardFollower::addPanning(const std::shared_ptr<ScrollView>& scrollView, double triggerOffset) {
    removePanning();
    if (!following_ || !scrollView) return;
    panningView_ = scrollView;
    // The observer goes in removePanning(), which remove() and so the destructor run.
    panningObserver_ = scrollView->addObserver([this, triggerOffset](ScrollView& scroll, ScrollView::Event event) {
        auto& keyboard = Keyboard::shared();
        if (event == ScrollView::Event::DidEndDragging) {
            dragging_ = false;
            return keyboard.fingerLifted(scroll.liftVelocity());
        }
        if (event != ScrollView::Event::DidDrag) return;
        dragging_ = true;
        const auto window = scroll.window();
        const Point finger = scroll.fingerInWindow();
        // Screen coordinates are the window's, moved by the window's place on the screen.
        keyboard.fingerMoved(window ? Point{finger.x + window->frame().x(), finger.y + window->frame().y()} : finger,
                             triggerOffset);
    });
}

void KeyboardFollower::removePanning() {
    if (const auto scrollView = panningView_.lock()) scrollView->removeObserver(panningObserver_);
    panningView_.reset();
    panningObserver_ = 0;
    // The end of a drag under way will not come here: let the keyboard go as a finger lifted
    // still would, rather than leave it half pulled.
    if (std::exchange(dragging_, false)) Keyboard::shared().fingerLifted({});
}

Rect KeyboardFollower::inView(const Rect& screenRect) const {
    const auto view = view_.lock();
    if (!view) return screenRect;
    const auto window = view->window();
    // Screen coordinates are the window's, moved by the window's place on the screen.
    const Rect inWindow = window ? screenRect.offset(-window->frame().x(), -window->frame().y()) : screenRect;
    return view->convertRectFrom(inWindow, nullptr);
}

Rect KeyboardFollower::keyboardFrameInView() const { return inView(Keyboard::shared().frame()); }

}  // namespace ui
