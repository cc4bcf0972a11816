#pragma once

#include <gtest/gtest.h>

#include <boost/json/fwd.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "platform/harness/Tester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace bridgetest {

// Installs the application's built-in page actions, as the application does at launch, so
// that every bridged web view made afterwards registers them.
void installBuiltInActions();

// A page of the service on a web page screen, pushed above a home screen in the key window,
// its web view made with the built-in actions. Requests go through the web view's registry and
// default handler; their answers are recorded in order.
class BridgeActionTest : public ::testing::Test {
protected:
    // `apiBaseURL`, when given, is where the API client sends (set before anything asks for it).
    explicit BridgeActionTest(const std::string& apiBaseURL = {});
    // Lets go of what a test left open: alerts, notices and actions still waiting.
    ~BridgeActionTest() override;

    // Runs the page request {"action": action, "data": data} ("data" left out when none) and
    // what it starts on the UI thread.
    void ask(const std::string& action, const std::optional<boost::json::value>& data = std::nullopt);
    // The answers recorded since the last call, as one JSON array.
    boost::json::value takeAnswers();
    static boost::json::value json(const std::string& text);
    // Pumps results of other threads (the HTTP worker) until `count` answers are recorded.
    bool waitForAnswers(std::size_t count);

    std::shared_ptr<KMBridgedWebView> webView() const { return page->webView; }

    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<ui::ViewController> home = ui::make<ui::ViewController>();
    std::shared_ptr<ui::NavigationController> navigation = ui::make<ui::NavigationController>(home);
    std::shared_ptr<KMBridgedWebViewController> page;
    std::vector<boost::json::value> answers;
    harness::Tester tester;
};

}  // namespace bridgetest
