/*
 * Helpers shared by the UI kit tests. They show a key window with a plain root screen and find the
 * view alerts and notices land on. They also collect the progress indicators on a view, compare
 * rectangles with a tolerance, and dump a view tree as indented text for failure messages. show
 * must run before top or tree, since both read the window it creates.
 */
#include "tests/KMUIKit/TestScreen.h"

#include <cmath>

namespace kmuitest {

TestScreen TestScreen::show() {
    TestScreen screen;
    screen.window = ui::make<ui::Window>();
    screen.root = ui::make<ui::ViewController>();
    screen.window->setRootViewController(screen.root);
    // The window must be key and visible, since code that shows notices and alerts looks up the
    // key window.
    screen.window->makeKeyAndVisible();
    return screen;
}

std::shared_ptr<ui::View> TestScreen::top() const {
    const auto views = window->subviews();
    // The last subview is the frontmost one, for example a presented screen's view above the
    // root's. An empty window yields null, not an error.
    return views.empty() ? nullptr : views.back();
}

std::string TestScreen::tree() const { return treeOf(*window); }

::testing::AssertionResult rectNear(const ui::Rect& actual, const ui::Rect& expected) {
    // 1e-9 absorbs the rounding that comes from views storing centre and size, so a frame rebuilt
    // from them may differ in the last bits.
    constexpr double kTolerance = 1e-9;
    const bool near = std::abs(actual.x() - expected.x()) < kTolerance && std::abs(actual.y() - expected.y()) < kTolerance &&
                      std::abs(actual.width() - expected.width()) < kTolerance &&
                      std::abs(actual.height() - expected.height()) < kTolerance;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ", " << actual.width() << ", "
                                         << actual.height() << ") is not (" << expected.x() << ", " << expected.y()
                                         << ", " << expected.width() << ", " << expected.height() << ")";
}

std::vector<std::shared_ptr<ui::ProgressIndicator>> indicatorsOn(const ui::View& host) {
    std::vector<std::shared_ptr<ui::ProgressIndicator>> found;
    for (const auto& view : host.subviews()) {
        // Only direct subviews are scanned, not deeper descendants, and their order is the subview
        // order, bottom first.
        if (auto indicator = std::dynamic_pointer_cast<ui::ProgressIndicator>(view)) found.push_back(indicator);
    }
    return found;
}

std::string treeOf(const ui::View& view, int depth) {
    // Each level indents by two spaces, so a grandchild line starts with four spaces, and children
    // follow their parent depth-first.
    std::string out = std::string(static_cast<std::size_t>(depth) * 2, ' ') + view.describe() + "\n";
    for (const auto& child : view.subviews()) out += treeOf(*child, depth + 1);
    return out;
}

}  // namespace kmuitest
