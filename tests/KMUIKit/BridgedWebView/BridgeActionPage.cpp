/*
 * Builds the single-action harness. A bridged web view screen is pushed for the service page's
 * address, six page actions are registered on its web view, and then the fake server's answer lets
 * the page load. ask(), answers() and received() run script in the page and read back its globals
 * as JSON text.
 */
#include "tests/KMUIKit/BridgedWebView/BridgeActionPage.h"

#include <gtest/gtest.h>

#include "KMUIKit/BridgedWebView/KMDeviceInfo.h"
#include "KMUIKit/BridgedWebView/KMDisplayContentsReviewsAction.h"
#include "KMUIKit/BridgedWebView/KMNativeSupportAction.h"
#include "KMUIKit/BridgedWebView/KMSendMessageAction.h"
#include "KMUIKit/BridgedWebView/KMSentContentsInfoAction.h"
#include "KMUIKit/BridgedWebView/KMShareAction.h"
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"

namespace bridgetest {

BridgeActionPage::BridgeActionPage(testsupport::TaskEnvironment& environment, net::FakeTransport& server)
    : env(environment) {
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    page = KMBridgedWebViewController::initWithUrl(kServiceHost + "actions.html");
    navigation->pushViewController(page, true);
    // The push and the page's load request get going before the actions are registered.
    env.advance(1);
    auto& webView = *page->webView;
    // Registering happens before the server answers the page, so every action is in place when the
    // page script first comes up.
    webView.registerAction(KMBridgeActionClass::of<KMSentContentsInfoAction>());
    webView.registerAction(KMBridgeActionClass::of<KMDisplayContentsReviewsAction>());
    webView.registerAction(KMBridgeActionClass::of<KMDeviceInfo>());
    webView.registerAction(KMBridgeActionClass::of<KMShareAction>());
    webView.registerAction(KMBridgeActionClass::of<KMSendMessageAction>());
    webView.registerAction(KMBridgeActionClass::of<KMNativeSupportAction>());
    // The page loads only when the fake server answers its open request; false means the web view
    // never asked for it.
    EXPECT_TRUE(server.answerRaw("actions.html", kServicePage)) << "no open request for the page";
    env.runUntilIdle();
}

std::string BridgeActionPage::ask(const std::string& action, const std::string& data) {
    // `answers` is reset first, so the result holds only this request's answers. `data` is pasted
    // into the script unquoted, so it must be valid script, such as "{id: 1}" or "undefined".
    evaluate(env, *page->webView, "answers = []; ask({action: '" + action + "', data: " + data + "})");
    env.runUntilIdle();
    return answers();
}

std::string BridgeActionPage::answers() {
    // An empty string stands for a script that gave no result.
    return evaluate(env, *page->webView, "JSON.stringify(answers)").value_or("");
}

std::string BridgeActionPage::received() {
    return evaluate(env, *page->webView, "JSON.stringify(received)").value_or("");
}

}  // namespace bridgetest
