/*
 * Decides how a customer-service request is served and runs it. showCSViewController reads the
 * start-up configuration: a non-empty service_extend goes to openServicePage, falling back to
 * offerHotline. Otherwise the host's loading indicator shows and startConversation asks the server
 * for a group, token and status, reconnects the messaging client with that token and, on success,
 * pushes the chat screen. A rejected token leads to reConnect, which retries once with resetToken
 * set; a second rejection ends with an error toast. The factory functions differ only in the
 * Settings they fill.
 */
#include "chat/KMCSConversationLauncher.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/json/object.hpp>
#include <boost/url/parse.hpp>
#include <charconv>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMPhoneURL.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMBaseViewController.h"
#include "KMUIKit/KMToast.h"
#include "chat/KMCSContactViewController.h"
#include "platform/base/Clock.h"
#include "platform/base/Dates.h"
#include "platform/base/RunLoop.h"
#include "platform/sdk/MessagingClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// Shown when connecting fails; the next text is shown when the retried token is rejected too.
constexpr const char* kConnectFailed = "联接客服错误";
constexpr const char* kSecondTokenRejected = "连接客服错误";

// The chat screen goes on the key window's root stack, whatever started the launch.
void pushChatScreen(const std::string& groupId, std::int32_t convStatus) {
    const auto window = ui::Application::shared().keyWindow();
    const auto navigation =
        window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
    // Without a key window or a navigation controller at its root, the chat screen is not shown.
    if (!navigation) return;
    navigation->pushViewController(KMCSContactViewController::initWithGroupId(groupId, convStatus), true);
}

}  // namespace

std::shared_ptr<KMCSConversationLauncher> KMCSConversationLauncher::create(Settings settings) {
    // The constructor is private, so make_shared cannot reach it.
    return std::shared_ptr<KMCSConversationLauncher>(new KMCSConversationLauncher(std::move(settings)));
}

std::shared_ptr<KMCSConversationLauncher> KMCSConversationLauncher::forSideDrawer(
    const std::shared_ptr<KMBaseViewController>& drawer, std::weak_ptr<ui::NavigationController> homeNavigation) {
    Settings settings;
    settings.source = "profile_center";
    settings.hostScreen = drawer;
    settings.loadingOverKeyWindow = true;
    // Once the home stack is gone, openServicePage still returns true, so neither a page nor the
    // hotline follows.
    settings.servicePageNavigation = [homeNavigation] { return homeNavigation.lock(); };
    return create(std::move(settings));
}

std::shared_ptr<KMCSConversationLauncher> KMCSConversationLauncher::forOrderDetail(
    const std::shared_ptr<KMBaseViewController>& detail) {
    Settings settings;
    settings.source = "order_detail";
    settings.hostScreen = detail;
    // The detail is held weakly, so the launcher adds no owner to its host.
    settings.servicePageNavigation = [weak = std::weak_ptr<KMBaseViewController>(detail)] {
        const auto screen = weak.lock();
        return screen ? screen->navigationController() : nullptr;
    };
    return create(std::move(settings));
}

std::shared_ptr<KMCSConversationLauncher> KMCSConversationLauncher::forCallcenterCommand(
    const std::shared_ptr<ui::ViewController>& pageScreen, const boost::json::object& command) {
    auto host = std::dynamic_pointer_cast<KMBaseViewController>(pageScreen);
    // Only the application's base screens can show and hide the loading indicator.
    if (!host) return nullptr;
    Settings settings;
    // No servicePageNavigation is set, so a non-empty service_extend always ends on the hotline
    // path.
    if (const auto* data = command.if_contains("data")) KMJSONConvert::readText(settings.source, *data);
    settings.hostScreen = host;
    return create(std::move(settings));
}

void KMCSConversationLauncher::showCSViewController() {
    const auto initModel = KMAppInitModel::sharedModel();
    const auto serviceExtend = initModel->service_extend.value_or("");
    // With service_extend set, no conversation is started.
    if (!serviceExtend.empty()) {
        if (!openServicePage(serviceExtend)) offerHotline();
        return;
    }
    if (auto host = settings_.hostScreen.lock()) {
        if (settings_.loadingOverKeyWindow) {
            // Without a key window the indicator does not show, but the conversation still starts.
            if (auto window = ui::Application::shared().keyWindow()) host->showLoadingHUD(window);
        } else {
            host->showLoadingHUD();
        }
    }
    startConversation(false);
}

bool KMCSConversationLauncher::openServicePage(const std::string& serviceExtend) {
    if (!settings_.servicePageNavigation) return false;
    const auto url = boost::urls::parse_uri(serviceExtend);
    // Only plain http addresses name the service's page here; https ones take the hours rule.
    if (!url || boost::algorithm::to_upper_copy(std::string(url->scheme())) != "HTTP") return false;
    const auto navigation = settings_.servicePageNavigation();
    // The navigation is gone: nothing opens, and true keeps the caller from offering the hotline.
    if (!navigation) return true;
    navigation->pushViewController(KMBridgedWebViewController::initWithUrl(serviceExtend), true);
    return true;
}

bool KMCSConversationLauncher::isWithinServiceHours() {
    // 20:59 becomes 2059 and 21:00 becomes 2100, both within, since both bounds are inclusive;
    // 07:59 becomes 759 and 21:01 becomes 2101, both outside. If parsing fails, time stays 0,
    // which is outside.
    const auto clock = base::DateFormatter("HHmm").format(base::Clock::shared().now());
    int time = 0;
    std::from_chars(clock.data(), clock.data() + clock.size(), time);
    return time >= kServiceOpens && time <= kServiceCloses;
}

bool KMCSConversationLauncher::showsServiceHoursAlert() const {
    // True only when service_extend is set, this place has no service-page navigation, and the
    // time is outside the hours.
    return !KMAppInitModel::sharedModel()->service_extend.value_or("").empty() && !settings_.servicePageNavigation &&
           !isWithinServiceHours();
}

void KMCSConversationLauncher::offerHotline() {
    if (!isWithinServiceHours()) {
        // Outside the hours the alert shows whether or not a phone number is configured.
        KMAlertView::create("提示", "客服服务时间\n（8:00到21:00）", {}, {"确定"})->show();
        return;
    }
    const auto phone = KMAppInitModel::sharedModel()->service_phone;
    // Without a configured number nothing happens.
    if (!phone || phone->empty()) return;
    // Only the number's digits, "+" and "-" reach the dialler; nothing else can.
    if (const auto url = KMPhoneURL::telprompt(*phone)) ui::Application::shared().openURL(*url);
}

void KMCSConversationLauncher::startConversation(bool resetToken) {
    // The answer keeps the launcher (not its host) alive: a launch whose host has gone still
    // shows its error and still opens the chat.
    KMBFRequest::startConvRequestWithResult(
        [self = shared_from_this(), resetToken](auto, const KMRequestError& error, const KMResponseData& data) {
            // A server error hides the indicator and shows the server's message; the client is not
            // touched.
            if (error.errorCode != 0) {
                if (auto host = self->settings_.hostScreen.lock()) host->hiddenLoadingHUD();
                KMToast::showHUDWithText(error.errorMessage);
                return;
            }
            std::optional<std::string> groupId;
            std::optional<std::string> token;
            std::int32_t convStatus = 0;
            // Missing fields leave an empty group and token and status 0.
            if (const auto* answer = data.answer()) {
                if (const auto* value = answer->if_contains("group_id")) KMJSONConvert::readText(groupId, *value);
                if (const auto* value = answer->if_contains("token")) KMJSONConvert::readText(token, *value);
                if (const auto* value = answer->if_contains("conv_status")) KMJSONConvert::readInt32(convStatus, *value);
            }
            auto& client = sdk::MessagingClient::shared();
            // Disconnecting first makes the new token replace any earlier session.
            client.disconnect();
            client.connectWithToken(
                token.value_or(""),
                [self, groupId = groupId.value_or(""), convStatus](const std::string&) {
                    // The indicator is gone before the chat screen shows.
                    base::RunLoop::main().runOnMainAndWait([self] { self->hiddenHUDAndShowText(std::nullopt); });
                    // Posted only after the indicator is hidden, so the push follows it on the
                    // main thread.
                    base::postToMain([groupId, convStatus] { pushChatScreen(groupId, convStatus); });
                },
                [self](int) { base::postToMain([self] { self->hiddenHUDAndShowText(kConnectFailed); }); },
                [self, resetToken] {
                    // The first token rejection retries through reConnect with the indicator still
                    // up; a rejection during the retry shows kSecondTokenRejected instead.
                    base::postToMain([self, resetToken] {
                        if (resetToken)
                            self->hiddenHUDAndShowText(kSecondTokenRejected);
                        else
                            self->reConnect();
                    });
                });
        },
        settings_.source, resetToken);
}

void KMCSConversationLauncher::reConnect() {
    // A second start only for a host that is still there; the indicator still shows.
    if (settings_.hostScreen.expired()) return;
    startConversation(true);
}

void KMCSConversationLauncher::hiddenHUDAndShowText(const std::optional<std::string>& text) {
    // Forwards to the host screen's method of the same name.
    if (auto host = settings_.hostScreen.lock()) host->hiddenHUDAndShowText(text);
}
