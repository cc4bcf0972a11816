#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

// One view animation (a block animation or an old-style named one). It learns the views its
// changes touch while it is open, then finishes on the run-loop clock, or early, unfinished,
// when the animations of every view it touched are removed.
// An animation a person may act through is left out of runningCount(), which the console
// waits on before it prints a screen: that is what keeps an endless marquee (KMAutoScrollLabel's
// passes, each started in the last one's completion) from holding the console's prints back.
class ViewAnimation : public std::enable_shared_from_this<ViewAnimation> {
public:
    using Completion = std::function<void(bool finished)>;

    // Opens an animation: changes made until close() belong to it. Animations nest. With
    // `allowsUserInteraction`, the views it changes take touches while it runs (a person may
    // act through it).
    static std::shared_ptr<ViewAnimation> open(double duration, double delay, bool endless, bool allowsUserInteraction,
                                               Completion completion);
    // The innermost open animation, if any.
    static std::shared_ptr<ViewAnimation> current();
    // Closes the innermost open animation and schedules its end.
    static void close();
    void setDuration(double seconds) { duration_ = seconds; }
    void setDelay(double seconds) { delay_ = seconds; }
    void setCompletion(Completion completion) { completion_ = std::move(completion); }
    std::string name;   // old-style animations

    // The animations under way that end by themselves, leaving out those a person may act
    // through: what a person waits for before the screen holds still. UI thread only.
    static std::size_t runningCount();

    void touch(View& view);
    // Whether the animation has not ended and still changes the view (its animations were not
    // removed).
    bool runsOn(const View& view) const;
    // The view's animations were removed: this animation no longer runs on it.
    void detach(View& view);

    ViewAnimation(double duration, double delay, bool endless, bool allowsUserInteraction, Completion completion);
    ~ViewAnimation();

private:
    void schedule();
    void finish(bool finished);
    void stopCounting();

    double duration_;
    double delay_;
    bool endless_;
    bool allowsUserInteraction_;
    Completion completion_;
    std::vector<std::weak_ptr<View>> views_;
    bool interrupted_ = false;
    bool open_ = true;
    bool done_ = false;
    bool counted_ = false;   // in runningCount()
    std::uint64_t task_ = 0;
};

}  // namespace ui
