/*
 * Finds progress indicators that are currently shown by walking view trees depth-first. The search
 * covers the given view, or else every visible window in the order ui::Window::visibleWindows
 * returns them. shownToasts and showsBusy are queries of shownIndicators for the Text and
 * Indeterminate modes.
 */
#include "tests/support/ShownIndicators.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace testsupport {
namespace {

void collectShown(const ui::View& view, ui::ProgressIndicatorMode mode,
                  std::vector<std::shared_ptr<ui::ProgressIndicator>>& found) {
    // Visits children in subviews order and adds a match before its descendants. Only the
    // indicator's own isShown and mode are checked, and the walk descends into every child.
    for (const auto& child : view.subviews()) {
        auto indicator = std::dynamic_pointer_cast<ui::ProgressIndicator>(child);
        if (indicator && indicator->isShown() && indicator->mode() == mode) found.push_back(indicator);
        collectShown(*child, mode, found);
    }
}

}  // namespace

std::vector<std::shared_ptr<ui::ProgressIndicator>> shownIndicators(ui::ProgressIndicatorMode mode, const ui::View* within) {
    std::vector<std::shared_ptr<ui::ProgressIndicator>> found;
    // With `within`, only that tree is searched, and the view itself is not tested as an
    // indicator.
    if (within) {
        collectShown(*within, mode, found);
        return found;
    }
    for (const auto& window : ui::Window::visibleWindows()) collectShown(*window, mode, found);
    return found;
}

std::vector<std::string> shownToasts() {
    std::vector<std::string> texts;
    // Searches every visible window, never a subtree.
    for (const auto& notice : shownIndicators(ui::ProgressIndicatorMode::Text)) texts.push_back(notice->labelText());
    return texts;
}

bool showsBusy(const ui::View* within) { return !shownIndicators(ui::ProgressIndicatorMode::Indeterminate, within).empty(); }

}  // namespace testsupport
