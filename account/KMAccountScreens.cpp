/*
 * Answers by searching the stack for this very controller object. The navigation, its loaded view
 * and that view's window are checked first, so view() is only asked of a loaded controller.
 */
#include "account/KMAccountScreens.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"

namespace KMAccountScreens {

bool isInItsStack(const ui::ViewController& screen) {
    const auto navigation = screen.navigationController();
    if (!navigation || !navigation->isViewLoaded() || !navigation->view()->window()) return false;
    const auto& stack = navigation->viewControllers();
    return std::any_of(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == &screen; });
}

}  // namespace KMAccountScreens
