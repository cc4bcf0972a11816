/*
 * Tests the "share" bridge action, which shows a sheet of share rows and answers the page only
 * once the share has ended. The fixture registers a WeChat app and launches the application. A
 * chosen row can then hand the page's title, message and url to WeChat as a webpage with the
 * "Logo" picture, and a return to the foreground can be noticed. WeChat's reply is simulated by
 * posting a send-message response on the default notification center. errCode 0 gives result true,
 * while cancelling or coming back without a reply gives false. Input that is not an object opens
 * no sheet and gets no answer.
 */
#include "KMUIKit/BridgedWebView/KMShareAction.h"

#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/Application.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"

namespace {

using harness::text;

class KMShareActionTest : public bridgetest::BridgeActionTest {
protected:
    KMShareActionTest() {
        sdk::WeChat::shared().registerApp("wxtest");
        ui::Application::shared().launch(std::make_shared<ui::ApplicationDelegate>());
    }
    // A sheet still waiting for WeChat keeps itself alive: the test lets WeChat answer.
    ~KMShareActionTest() override { shareResponse(-2); }

    // Taps the row found by its text, failing with the screen tree if it is absent, then lets one
    // tick pass for the sheet to handle the tap.
    void choose(const char* row) {
        ASSERT_TRUE(tester.tap(text(row))) << tester.tree();
        env.advance(1);
    }
    // Posts under the notification name the action listens on; running until idle delivers any
    // answer before the caller checks.
    void shareResponse(int errCode) {
        auto response = std::make_shared<sdk::WXSendMessageResp>();
        response->errCode = errCode;
        base::NotificationCenter::defaultCenter().post("wx_share_response_notification", response);
        env.runUntilIdle();
    }
    // Leaving and re-entering the foreground stands for the trip to WeChat and back.
    static void returnToTheApplication() {
        ui::Application::shared().moveToBackground();
        ui::Application::shared().returnToForeground();
    }
    void share() {
        ask("share", json(R"({"title": "洗车券", "message": "送你一张洗车券", "url": "https://m.kamuro.cn/gift"})"));
        EXPECT_EQ(takeAnswers(), json("[]")) << "no answer before the share";
    }
};

TEST_F(KMShareActionTest, ThePagesPageIsSharedAndTheResultAnsweredOnce) {
    share();
    choose("分享好友");

    ASSERT_EQ(sdk::WeChat::shared().shareRequests().size(), 1u);
    const auto& sent = sdk::WeChat::shared().shareRequests().back();
    EXPECT_EQ(sent.title, "洗车券");
    EXPECT_EQ(sent.description, "送你一张洗车券");
    EXPECT_EQ(sent.webpageUrl, "https://m.kamuro.cn/gift");
    ASSERT_TRUE(sent.thumbImage);
    EXPECT_EQ(sent.thumbImage->name(), "Logo");

    // A reply, a return and a second reply follow one another, yet a single answer is expected, so
    // only the first outcome reaches the page.
    shareResponse(0);
    returnToTheApplication();
    shareResponse(0);
    env.runUntilIdle();
    EXPECT_EQ(takeAnswers(), json(R"([{"code": 0, "message": "返回成功", "data": {"result": true}}])"));
}

TEST_F(KMShareActionTest, ACancelledOrUnfinishedShareIsAnsweredWithFalse) {
    struct Case { const char* name; const char* row; bool returns; };
    const Case cases[] = {
        {"cancelled", "取消", false},
        {"back from WeChat without its answer", "分享朋友圈", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        share();
        choose(c.row);
        // Cancelling stays in the app, so only the WeChat row needs a return; coming back without
        // any reply must still end the share with false.
        if (c.returns) returnToTheApplication();
        env.runUntilIdle();
        EXPECT_EQ(takeAnswers(), json(R"([{"code": 0, "message": "返回成功", "data": {"result": false}}])"));
    }
}

TEST_F(KMShareActionTest, WithoutInputNothingOpensAndNothingIsAnswered) {
    struct Case { const char* name; std::optional<boost::json::value> data; };
    const Case cases[] = {{"no data", std::nullopt}, {"null", json("null")}, {"a text", json(R"("share")")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ask("share", c.data);
        EXPECT_EQ(takeAnswers(), json("[]"));
        EXPECT_FALSE(tester.has(text("分享好友"))) << tester.tree();
    }
}

}  // namespace
