/*
 * Keeps a stack of open animations: open() pushes one, changes made meanwhile call touch() on the
 * innermost, and close() pops it and schedules its end. Each animation holds its views weakly and
 * attaches itself to each view. schedule() posts one delayed run-loop task, or none when endless,
 * which ends it with finished = !interrupted. detach() ends it early, unfinished, once it is
 * closed and no views are left. finish() runs once: it leaves every view's list, calls the
 * completion and drops out of runningCount().
 */
#include "platform/ui/ViewAnimation.h"

#include <algorithm>

#include "platform/base/RunLoop.h"
#include "platform/base/SharedValue.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

std::vector<std::shared_ptr<ViewAnimation>>& openStack() {
    static base::SharedValue<std::vector<std::shared_ptr<ViewAnimation>>> stack;
    return *stack;
}

// Lives as long as the process: each animation takes itself out when it ends or goes.
std::size_t& counted() {
    // Scheduled animations that take no touches; counted_ ensures each adds and removes itself at
    // most once.
    static std::size_t count = 0;
    return count;
}

}  // namespace

ViewAnimation::ViewAnimation(double duration, double delay, bool endless, bool allowsUserInteraction,
                             Completion completion)
    : duration_(duration),
      delay_(delay),
      endless_(endless),
      allowsUserInteraction_(allowsUserInteraction),
      completion_(std::move(completion)) {}

// An animation released before finish() ran still leaves runningCount() here.
ViewAnimation::~ViewAnimation() { stopCounting(); }

std::size_t ViewAnimation::runningCount() { return counted(); }

std::shared_ptr<ViewAnimation> ViewAnimation::open(double duration, double delay, bool endless,
                                                   bool allowsUserInteraction, Completion completion) {
    auto animation = std::make_shared<ViewAnimation>(duration, delay, endless, allowsUserInteraction, std::move(completion));
    openStack().push_back(animation);
    return animation;
}

std::shared_ptr<ViewAnimation> ViewAnimation::current() {
    auto& stack = openStack();
    return stack.empty() ? nullptr : stack.back();
}

void ViewAnimation::close() {
    auto& stack = openStack();
    if (stack.empty()) return;
    auto animation = stack.back();
    stack.pop_back();
    // Cleared before schedule() so that a later detach() may finish it at once.
    animation->open_ = false;
    animation->schedule();
}

void ViewAnimation::touch(View& view) {
    if (view.weak_from_this().expired()) return;   // still being constructed: nothing to animate yet
    for (const auto& weak : views_) {
        // Each view is listed once, so attachAnimation() runs once per view.
        if (weak.lock().get() == &view) return;
    }
    views_.push_back(view.weak_from_this());
    view.attachAnimation(shared_from_this());
}

bool ViewAnimation::runsOn(const View& view) const {
    if (done_) return false;
    return std::any_of(views_.begin(), views_.end(), [&](const std::weak_ptr<View>& weak) { return weak.lock().get() == &view; });
}

void ViewAnimation::detach(View& view) {
    std::erase_if(views_, [&](const std::weak_ptr<View>& weak) {
        auto live = weak.lock();
        // Also prunes views already gone, so a destroyed view never holds the animation open.
        return !live || live.get() == &view;
    });
    // Set even when other views remain, so with two views and one removed the timed finish still
    // reports false.
    interrupted_ = true;
    // While still open, ending waits for close(), where schedule() sees interrupted and empty and
    // finishes with false.
    if (!open_ && views_.empty()) {
        if (task_) base::RunLoop::main().cancel(task_);
        finish(false);
    }
}

void ViewAnimation::schedule() {
    if (interrupted_ && views_.empty()) return finish(false);
    if (endless_) return;
    // Negative values count as 0: delay 0.2 and duration 0.3 give 0.5 seconds; delay -1 and
    // duration 0.3 give 0.3.
    task_ = base::RunLoop::main().postDelayed(std::max(0.0, delay_) + std::max(0.0, duration_),
                                              [self = shared_from_this()] { self->finish(!self->interrupted_); });
    // Counting starts only once a task is posted, so endless animations never enter
    // runningCount().
    if (!allowsUserInteraction_) {
        counted_ = true;
        ++counted();
    }
}

void ViewAnimation::stopCounting() {
    if (!counted_) return;
    counted_ = false;
    --counted();
}

void ViewAnimation::finish(bool finished) {
    // Both the timed task and detach() may reach here; only the first call runs.
    if (done_) return;
    done_ = true;
    // Zeroed so that detach() never cancels a task that already ran.
    task_ = 0;
    for (const auto& weak : views_) {
        if (auto view = weak.lock()) std::erase(view->animations_, shared_from_this());
    }
    views_.clear();
    // Moved out so the completion is called at most once; runningCount() still includes this
    // animation while it runs.
    if (auto completion = std::move(completion_)) completion(finished);
    stopCounting();
}

}  // namespace ui
