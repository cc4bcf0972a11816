#pragma once

#include <functional>

namespace ui {

// Runs the did-calls of screen transitions: at once for plain transitions, after
// kTransitionDuration on the clock for animated ones. One transition is in flight at a
// time: starting another first finishes the pending one, so appearance calls never cross.
class TransitionScheduler {
public:
    static void run(bool animated, std::function<void()> finish);
    // Runs the pending finish now, if any.
    static void flush();
    // Whether an animated transition is under way (its finish is pending).
    static bool isRunning();
};

}  // namespace ui
