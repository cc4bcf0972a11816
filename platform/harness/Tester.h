#pragma once

#include <boost/json/fwd.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/harness/Finder.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Renderer.h"

namespace ui {
class ApplicationDelegate;
class Control;
class View;
}  // namespace ui

namespace harness {

// Drives the application as a user would and reads what the screen shows, in the spirit of a
// widget tester: find views, tap them (through hit-testing, so covered or disabled views take
// nothing), type into text inputs (with the delegate's say and the text-changed notification),
// drag and fling scroll views, drive gesture recognisers, press alert buttons, move the clock,
// and print the view tree of every shown window for failure messages. Actions answer whether
// they reached something; lastError() says why not. Uses the current run loop and clock: a
// test's TaskEnvironment, or the real loop under the console.
class Tester {
public:
    // Launches the application with the delegate and runs the work due now (virtual clock).
    bool launch(std::shared_ptr<ui::ApplicationDelegate> delegate);   // without launch options
    bool launch(std::shared_ptr<ui::ApplicationDelegate> delegate, const boost::json::object& launchOptions);

    // Matches in the shown windows, top window first, each depth-first in subview order.
    std::vector<std::shared_ptr<ui::View>> findAll(const Finder& finder) const;
    std::shared_ptr<ui::View> find(const Finder& finder) const;
    template <class T>
    std::shared_ptr<T> find(const Finder& finder) const {
        return std::dynamic_pointer_cast<T>(find(finder));
    }
    bool has(const Finder& finder) const { return find(finder) != nullptr; }

    // A tap (or several in a row) at the centre of the view, delivered to what is on top there:
    // tap recognisers first (one that waits for a longer tap sequence recognises
    // TapGestureRecognizer::kMaximumTapInterval later on the clock), then the first raw touch
    // handler (each tap one touch, its tap count counting up), tap target or control.
    bool tap(const Finder& finder, int taps = 1);
    bool tap(const std::shared_ptr<ui::View>& view, int taps = 1);
    // A tap on the first character of the first shown link with this text in an HTML label.
    bool tapLink(const std::string& linkText);
    // A finger put down and held at the centre of the view: the control on top there gets touch
    // down and is answered for the test to move, lift or cancel the finger
    // (ui::Control::touchMoved / touchUp / touchCancel); nullptr when no control takes it.
    std::shared_ptr<ui::Control> touchDown(const Finder& finder);
    // Focuses the input (by tapping it unless it edits already) and types the text a
    // character at a time.
    bool type(const std::string& text, const Finder& input);
    // Presses the return key of the input that edits now.
    bool pressReturn();
    // The back button (or left item) of the topmost navigation bar.
    bool back();
    // Taps the button with this title, looking in system alerts first.
    bool pressAlertButton(const std::string& title);

    // A finger put down at the view's centre and moved along the path (translations from the
    // start), then lifted with the velocity: to the first pan recogniser or scrolling scroll
    // view found from the touched view upwards; a scroll view whose content cannot move takes
    // it only when nothing above it does.
    bool drag(const Finder& finder, const std::vector<ui::Point>& path, ui::Point velocity = {}, int touches = 1);
    bool drag(const Finder& finder, ui::Point translation) { return drag(finder, std::vector<ui::Point>{translation}); }
    bool fling(const Finder& finder, ui::Point translation, ui::Point velocity) {
        return drag(finder, std::vector<ui::Point>{translation}, velocity);
    }
    // Two fingers at the view's centre: scales to a pinch recogniser (else a zooming scroll
    // view, as zoom scales relative to its zoom at the start); angles to a rotation recogniser.
    bool pinch(const Finder& finder, const std::vector<double>& scales);
    bool rotate(const Finder& finder, const std::vector<double>& angles);
    // A finger held on the view until a long-press recogniser begins, then lifted.
    bool longPress(const Finder& finder);

    // Moves the virtual clock, running what falls due.
    void advance(double seconds);
    // What keeps the application from having settled, each with its count: requests and
    // picture loads in flight, animations (ViewAnimation::runningCount) and animated screen
    // transitions under way, and in the windows scroll views on their way to rest and web
    // pages loading.
    struct Busyness {
        std::size_t requests = 0;
        std::size_t pictureLoads = 0;
        std::size_t animations = 0;
        std::size_t transitions = 0;
        std::size_t scrollViewsComingToRest = 0;
        std::size_t pageLoads = 0;

        bool isIdle() const;
        // The counts that are not zero, such as "1 request, 2 animations"; empty when idle.
        std::string describe() const;
    };
    Busyness busyness() const;
    bool isSettled() const { return busyness().isIdle(); }

    // The view tree of every shown window, bottom window first, one view a line (lineOf),
    // indented by depth; a hidden view's subtree is left out.
    std::string tree() const;
    // A view's line in the tree, without its indentation: its description, and for a screen's
    // root view the screen's name.
    static std::string lineOf(const ui::View& view);
    const std::string& lastError() const { return lastError_; }
    // What the screen shows now, drawn at the scale: the shown windows, bottom first, over black.
    ui::ImagePtr snapshot(double scale = ui::Renderer::kDefaultScale) const;

private:
    struct Touch;
    std::shared_ptr<ui::View> findOne(const Finder& finder);
    // Where a finger put on the view's centre (or the point in it) lands: the view on top
    // there, and the views above it.
    std::optional<Touch> touchOn(const std::shared_ptr<ui::View>& view, std::optional<ui::Point> pointInView = {});
    bool touchAt(const Touch& touch, int taps);
    bool fail(std::string message);

    std::string lastError_;
};

}  // namespace harness
