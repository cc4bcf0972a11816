// The sandbox's web pages in the application's bridged web view: served over plain http from
// the loopback host (allowed by the setting), they get the page bridge and talk through it.
#include "KMKit/KMAppInitModel.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebView.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/ui/Make.h"
#include "tests/sandbox/SandboxFixture.h"

namespace sandboxtest {
namespace {

class SandboxPagesTest : public SandboxFixture {
protected:
    SandboxPagesTest() {
        base::Settings::shared().set("bridge_allow_http", "1");
        KMAppInitModel::sharedModel()->h5_base_url = server->origin() + "appv2/";
    }

    // The script's result once the page can give one (the page loads over real HTTP).
    std::string evaluateWhenReady(KMBridgedWebView& webView, const std::string& script) {
        std::optional<std::string> result;
        base::RunLoop::main().runUntil([&] {
            std::optional<std::string> value;
            bool done = false;
            webView.evaluateJavaScript(script, [&](const std::optional<std::string>& answer) {
                value = answer;
                done = true;
            });
            base::RunLoop::main().runUntil([&] { return done; }, 1.0);
            if (value && *value != "null" && *value != "undefined" && !value->empty()) result = value;
            return result.has_value();
        }, 10.0);
        return result.value_or("(nothing)");
    }
};

TEST_F(SandboxPagesTest, TheTabPagesLoadTheirStateFromTheAddressAndTalkThroughTheBridge) {
    ASSERT_TRUE(server);
    struct Case { const char* address; const char* act; const char* title; };
    const Case cases[] = {
        {"#act=order_list&km=1", "order_list", "订单列表"},
        {"#act=property_index&km=1", "property_index", "钱包"},
        {"#act=new_car_list&km=1", "new_car_list", "爱车"},
        {"#act=message&km=1&have_read=7,9", "message", "消息"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.act);
        auto webView = ui::make<KMBridgedWebView>(ui::Rect(0, 0, 320, 480));
        webView->loadRequest({server->origin() + "appv2/" + c.address});
        // The page asked the application for the device's information and got an answer.
        EXPECT_NE(evaluateWhenReady(*webView, "JSON.stringify(window.kamuroSandboxPage.device)"), "(nothing)");
        EXPECT_EQ(evaluateWhenReady(*webView, "window.kamuroSandboxPage.act"), c.act);
        EXPECT_EQ(evaluateWhenReady(*webView, "document.title"), c.title);
        webView->setForgroundModel(true);
        EXPECT_EQ(evaluateWhenReady(*webView, "window.kamuroSandboxPage.events.join(',') || null"), "resume");
    }
}

TEST_F(SandboxPagesTest, TheHelpAgreementAndMessagePagesGetTheBridge) {
    ASSERT_TRUE(server);
    struct Case { std::string address; const char* title; };
    const Case cases[] = {
        {server->apiBase() + "page/faq", "常见问题"},
        {server->apiBase() + "page/cms?id=25", "服务协议"},
        {server->origin() + "appv2/message.html#id=7", "消息详情"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        auto webView = ui::make<KMBridgedWebView>(ui::Rect(0, 0, 320, 480));
        webView->loadRequest({c.address});
        EXPECT_EQ(evaluateWhenReady(*webView, "typeof window.KamuroWebBridge === 'object' ? document.title : null"), c.title);
    }
}

}  // namespace
}  // namespace sandboxtest
