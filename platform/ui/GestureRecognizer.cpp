/*
 * Implements recogniser targets, the begin and simultaneity checks, state reporting, and a
 * process-wide registry that maps each view, held weakly, to the recognisers it keeps alive. Touch
 * delivery calls canBegin, which records the location and touch count; the recogniser's kind then
 * drives setState, which runs handlers for every state except Possible and Failed. add and remove
 * keep each recogniser's weak view_ and its registry entry in step.
 */
#include "platform/ui/GestureRecognizer.h"

#include <map>

#include "platform/base/SharedValue.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

using RecognizerRegistry = std::map<std::weak_ptr<const View>, std::vector<std::shared_ptr<GestureRecognizer>>, std::owner_less<>>;

// The recognisers of every view. Entries of views that are gone are dropped on the next change.
RecognizerRegistry& recognizerRegistry() {
    // Keys are weak and ordered by owner, so views are found by identity without being kept alive,
    // while the shared pointers in the lists keep each recogniser alive.
    static base::SharedValue<RecognizerRegistry> instance;
    return *instance;
}

void dropExpired(RecognizerRegistry& entries) {
    // Called only on add, so expired entries stay in the map until the next recogniser is
    // attached.
    std::erase_if(entries, [](const auto& entry) { return entry.first.expired(); });
}

}  // namespace

GestureRecognizer::HandlerId GestureRecognizer::addTarget(Handler handler) { return targets_.add(std::move(handler)); }

GestureRecognizer::HandlerId GestureRecognizer::addTarget(std::function<void()> handler) {
    return addTarget([handler = std::move(handler)](GestureRecognizer&) {
        if (handler) handler();
    });
}

void GestureRecognizer::removeTarget(HandlerId id) { targets_.remove(id); }

Point GestureRecognizer::locationInView(const View* view) const {
    // nullptr answers the stored window position; otherwise it converts from the window into the
    // view.
    if (!view) return location_;
    return view->convertPointFrom(location_, nullptr);
}

bool GestureRecognizer::canBegin(Point locationInWindow, int touches) {
    auto attached = view();
    if (!enabled || !attached || !acceptsTouchCount(touches)) return false;
    if (!attached->isEffectivelyVisible() || !attached->isEffectivelyInteractive()) return false;
    // Stored before the delegate is asked, so the delegate can read the location and touch count;
    // they stay stored even when the delegate declines.
    location_ = locationInWindow;
    touches_ = touches;
    auto answering = delegate.lock();
    return !answering || answering->gestureRecognizerShouldBegin(*this);
}

bool GestureRecognizer::canRecognizeWith(GestureRecognizer& other) {
    auto mine = delegate.lock();
    if (mine && mine->shouldRecognizeSimultaneously(*this, other)) return true;
    auto theirs = other.delegate.lock();
    if (theirs && theirs->shouldRecognizeSimultaneously(other, *this)) return true;
    // With both default hooks answering true this is false, so two plain recognisers block each
    // other unless a delegate allows it; a recogniser that cannot be prevented answers true.
    return !other.canPreventGestureRecognizer(*this) || !canBePreventedByGestureRecognizer(other);
}

void GestureRecognizer::setState(GestureState state) {
    state_ = state;
    if (state != GestureState::Possible && state != GestureState::Failed) {
        const auto self = shared_from_this();   // a handler may detach the recogniser
        targets_.run([this](const Handler& handler) {
            if (handler) handler(*this);
        });
    }
    // Handlers see Ended or Cancelled before the reset; after setState returns, state() reads
    // Possible again and the touch count is 0.
    if (state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed) {
        state_ = GestureState::Possible;
        touches_ = 0;
    }
}

void addGestureRecognizer(View& view, std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) return;
    // Adding a recogniser again to its own view removes it first and appends it, so it moves to
    // the end of the order and appears in one list only.
    if (auto previous = recognizer->view()) removeGestureRecognizer(*previous, recognizer);
    auto& entries = recognizerRegistry();
    dropExpired(entries);
    recognizer->view_ = view.weak_from_this();
    // operator[] creates the view's list on its first recogniser.
    entries[view.weak_from_this()].push_back(std::move(recognizer));
}

void removeGestureRecognizer(View& view, const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto& entries = recognizerRegistry();
    auto it = entries.find(view.weak_from_this());
    if (it == entries.end()) return;
    std::erase(it->second, recognizer);
    // view_ is cleared only when it points at this view, so a call naming another view leaves the
    // real attachment alone.
    if (recognizer && recognizer->view().get() == &view) recognizer->view_.reset();
    // Empty lists are erased, so a view without recognisers has no entry.
    if (it->second.empty()) entries.erase(it);
}

std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers(const View& view) {
    auto& entries = recognizerRegistry();
    auto it = entries.find(view.weak_from_this());
    if (it == entries.end() || it->first.expired()) return {};
    // Returns a copy, so attaching or removing recognisers while callers iterate does not change
    // what they hold.
    return it->second;
}

}  // namespace ui
