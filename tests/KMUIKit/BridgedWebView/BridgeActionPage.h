#pragma once

#include <memory>
#include <string>

#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace bridgetest {

// A web page screen pushed over a home screen in the key window, showing the service page
// (kServicePage) with the page actions registered, for tests of single actions: the page
// asks, the test reads the answers the page got and the events it heard.
class BridgeActionPage {
public:
    BridgeActionPage(testsupport::TaskEnvironment& env, net::FakeTransport& server);

    // The page sends {"action": action, "data": data} (data is script text; "undefined"
    // leaves "data" out) and the run loop runs; returns the answers the page got for it, as
    // one JSON text.
    std::string ask(const std::string& action, const std::string& data = "undefined");
    // The answers the page got since the last ask.
    std::string answers();
    // The events the page has heard, as one JSON text.
    std::string received();

    testsupport::TaskEnvironment& env;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<ui::ViewController> home = ui::make<ui::ViewController>();
    std::shared_ptr<ui::NavigationController> navigation = ui::make<ui::NavigationController>(home);
    std::shared_ptr<KMBridgedWebViewController> page;
};

}  // namespace bridgetest
