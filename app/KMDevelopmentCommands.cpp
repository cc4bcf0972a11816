/*
 * Implements the console's application commands against the live application. pushServerSettings
 * looks for a navigation stack under the key window. openURL sorts a URL by scheme: command URLs
 * go straight to the home view, because the application delegate's openURL answers true for them
 * without acting. The payment returns go to the application paired with the source application of
 * their service. Each failure answers with a readable reason.
 */
#include "app/KMDevelopmentCommands.h"

#include <boost/url/parse.hpp>

#include "app/AppDelegate.h"
#include "app/KMHomeViewController.h"
#include "app/KMServerSettingViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace KMDevelopmentCommands {
namespace {

constexpr const char* kCommandScheme = "kamuro";
// The applications the payment services' returns come from.
constexpr const char* kAlipaySource = "com.alipay.iphoneclient";
constexpr const char* kWeChatSource = "com.tencent.xin";

}  // namespace

std::optional<std::string> pushServerSettings() {
    const auto window = ui::Application::shared().keyWindow();
    const auto root = window ? window->rootViewController() : nullptr;
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root);
    // The root may itself be a navigation controller or sit inside one.
    if (!navigation && root) navigation = root->navigationController();
    if (!navigation) return "the key window shows no navigation stack to push the server settings on";
    navigation->pushViewController(KMServerSettingViewController::create(), true);
    return std::nullopt;
}

std::optional<std::string> openURL(const std::string& url) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return "\"" + url + "\" is no URL (write open SCHEME:...)";
    const auto delegate = AppDelegate::shared();
    if (!delegate) return std::string("the application has not launched");
    const std::string scheme(parsed->scheme());
    if (scheme == kCommandScheme) {
        const auto home = KMHomeViewController::getHomeViewController();
        if (!home) return std::string("the home is not shown yet: its command dispatcher runs kamuro URLs");
        home->schemaAction(url);
        return std::nullopt;
    }
    // The Alipay scheme is checked before the WeChat identifier, so if the two were equal the
    // source would be Alipay's.
    const char* source = scheme == AppDelegate::kAlipayScheme ? kAlipaySource : scheme == delegate->wxSchema ? kWeChatSource : nullptr;
    if (!source) {
        return "the application has no URL scheme \"" + scheme + "\" (its schemes: " + kCommandScheme + ", " +
               AppDelegate::kAlipayScheme + ", " + delegate->wxSchema + ")";
    }
    // The application receives the URL as if the named application had sent it; a false answer is
    // reported.
    if (!ui::Application::shared().receiveURL(url, source)) return std::string("the application did not take the URL");
    return std::nullopt;
}

}  // namespace KMDevelopmentCommands
