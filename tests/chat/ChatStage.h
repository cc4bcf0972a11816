#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KMUIKit/KMBaseViewController.h"
#include "platform/harness/Tester.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/ShownIndicators.h"
#include "tests/support/TaskEnvironment.h"

namespace chattest {

// A plain screen of the application, to host launches and stacks.
class PlainScreen : public KMBaseViewController {
protected:
    PlainScreen() = default;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The ground of the chat tests: the test environment, a fake server, and a shown key window
// whose root is a navigation stack with a plain first screen (the home's place).
struct ChatStage {
    ChatStage();
    ~ChatStage();

    // The call's own form fields, without the common envelope.
    static Pairs paramsOf(const net::Request& request);
    Pairs lastParams(const std::string& route) const;
    // Shown notices and loading indicators, anywhere in the shown windows.
    std::vector<std::string> toasts() const { return testsupport::shownToasts(); }
    bool busy() const { return testsupport::showsBusy(); }
    std::shared_ptr<ui::ViewController> top() const { return navigation->viewControllers().back(); }
    // Lets the messaging client's thread finish what it was asked and runs what it handed over.
    void settleClient();

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<KMBaseViewController> home;
    std::shared_ptr<ui::NavigationController> navigation;
    harness::Tester tester;
};

}  // namespace chattest
