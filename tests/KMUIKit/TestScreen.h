#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace kmuitest {

// A shown key window whose root is a plain screen: where alerts, sheets and notices appear.
struct TestScreen {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;

    static TestScreen show();
    // The window's topmost view: the root's view, or the view of a screen presented over it.
    std::shared_ptr<ui::View> top() const;
    // The window's views as indented lines, for failure messages.
    std::string tree() const;
};

// Whether two rectangles agree up to rounding (views keep centre and size, not the frame).
::testing::AssertionResult rectNear(const ui::Rect& actual, const ui::Rect& expected);

// The progress indicators (loading indicators and notices) right on a view, bottom first.
std::vector<std::shared_ptr<ui::ProgressIndicator>> indicatorsOn(const ui::View& host);

// A view and its descendants as indented lines.
std::string treeOf(const ui::View& view, int depth = 0);

}  // namespace kmuitest
