/*
 * The fixture sets an optional API base address and installs the built-in actions before it makes
 * the page screen, so the screen's web view gets them. The service page is loaded as an HTML
 * string under the service address, so no fake server is needed. ask() hands requests straight to
 * the web view's handlePageRequest rather than through the page script, and records each answer in
 * order. The destructor closes alerts and lets go of actions still waiting.
 */
#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"
#include "KMKit/Network/KMAPISettings.h"
#include "app/KMBuiltInBridgeActions.h"
#include "platform/base/Settings.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"

namespace bridgetest {

void installBuiltInActions() { KMBuiltInBridgeActions::install(); }

BridgeActionTest::BridgeActionTest(const std::string& apiBaseURL) {
    // This has to happen before the actions are installed and the web view is made, so the API
    // client reads it. An empty value keeps the default.
    if (!apiBaseURL.empty()) base::Settings::shared().set(KMAPISettings::kBaseURLSetting, apiBaseURL);
    installBuiltInActions();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    page = KMBridgedWebViewController::initWithString("");
    navigation->pushViewController(page, true);
    env.advance(1);
    // Loading text with a base address runs the page under the service host without any network
    // request.
    page->webView->loadHTMLString(kServicePage, kServiceHost + "actions.html");
    env.runUntilIdle();
}

BridgeActionTest::~BridgeActionTest() {
    // Each visible alert gets its first button pressed, and the ten units that follow let whatever
    // the presses start run out.
    for (const auto& alert : ui::AlertController::visibleAlerts()) alert->pressButton(0);
    env.advance(10);
    // An action that was never answered keeps itself alive; the run ends here.
    if (page && page->webView) {
        // Only registry entries that hold an action instance have a self-reference to drop; the
        // other kinds of entry are skipped.
        for (auto& [name, entry] : page->webView->actionDict)
            if (auto* action = std::get_if<std::shared_ptr<KMBaseBridgeAction>>(&entry)) (*action)->safeSelf.reset();
    }
}

void BridgeActionTest::ask(const std::string& action, const std::optional<boost::json::value>& data) {
    boost::json::object request;
    request["action"] = action;
    if (data) request["data"] = *data;
    page->webView->handlePageRequest(boost::json::value(std::move(request)),
                                     [this](const KMPageRelay::Data& answer) {
                                         // An answer without data is recorded as JSON null, so the
                                         // count still matches the answers given.
                                         answers.push_back(answer.value_or(boost::json::value()));
                                     });
    env.runUntilIdle();
}

boost::json::value BridgeActionTest::takeAnswers() {
    // Copying then clearing makes each call return only what came in since the previous one.
    boost::json::array recorded(answers.begin(), answers.end());
    answers.clear();
    return recorded;
}

// boost::json::parse throws on malformed text, which fails the test that called it.
boost::json::value BridgeActionTest::json(const std::string& text) { return boost::json::parse(text); }

bool BridgeActionTest::waitForAnswers(std::size_t count) {
    // The condition is "at least `count`", so extra answers also end the wait; the result is
    // whatever runUntil reports.
    return base::RunLoop::main().runUntil([&] { return answers.size() >= count; });
}

}  // namespace bridgetest
