/*
 * Checks the WeChat SDK wrapper through its shared instance: the shape of the built-in app
 * identifier, when outgoing pay and share requests are accepted and recorded, and how return URLs
 * become delegate calls. A Listener stands in for the app's delegate. It counts incoming requests
 * and keeps each response, so the table-driven URL test can check the response type and error
 * code. Requests only go out after registerApp and while WeChat counts as installed, and return
 * URLs are only handled for the registered identifier.
 */
#include "platform/sdk/WeChat.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/TaskEnvironment.h"

namespace {

using sdk::WeChat;

// Records what handleOpenURL forwards: incoming requests are only counted, while responses are
// kept in arrival order for type checks.
class Listener : public sdk::WXApiDelegate {
public:
    std::vector<std::shared_ptr<sdk::WXBaseResp>> responses;
    int requests = 0;
    void onReq(const std::shared_ptr<sdk::WXBaseReq>&) override { ++requests; }
    void onResp(const std::shared_ptr<sdk::WXBaseResp>& response) override { responses.push_back(response); }
};

class WeChatTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    WeChat& wechat = WeChat::shared();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(WeChatTest, TheBuiltInIdentifierHasWeChatsFormAndIsASetting) {
    const std::string appId = WeChat::appIdFromSettings();
    // An identifier is 18 characters: the prefix wx followed by 16 lowercase hexadecimal digits.
    // find_first_not_of from position 2 returns npos only when every later character is in the
    // set.
    ASSERT_EQ(appId.size(), 18u);
    EXPECT_EQ(appId.substr(0, 2), "wx");
    EXPECT_EQ(appId.find_first_not_of("0123456789abcdef", 2), std::string::npos);
}

TEST_F(WeChatTest, RequestsGoOutOnlyOnceRegisteredAndWhileWeChatIsInstalled) {
    // The test expects no app to be registered when it starts, so registration on the shared
    // instance must not carry over from other tests.
    EXPECT_FALSE(wechat.sendPayReq({.prepayId = "p1"})) << "nothing registered yet";
    ASSERT_TRUE(wechat.registerApp("wx0000000000000001"));
    EXPECT_TRUE(wechat.sendPayReq({.prepayId = "p2"}));
    EXPECT_TRUE(wechat.sendShareReq({.title = "t", .scene = sdk::WXShareReq::Scene::Timeline}));
    // Marking WeChat absent makes later sends fail even while registered, so only p2 and the share
    // are recorded, never the refused p1 and p3.
    wechat.setInstalled(false);
    EXPECT_FALSE(wechat.isWXAppInstalled());
    EXPECT_FALSE(wechat.sendPayReq({.prepayId = "p3"}));

    ASSERT_EQ(wechat.payRequests().size(), 1u);
    EXPECT_EQ(wechat.payRequests()[0].prepayId, "p2");
    ASSERT_EQ(wechat.shareRequests().size(), 1u);
    EXPECT_EQ(wechat.shareRequests()[0].scene, sdk::WXShareReq::Scene::Timeline);
}

TEST_F(WeChatTest, ReturningURLsBecomeResponsesOnlyForARegisteredIdentifier) {
    wechat.registerApp("wx0000000000000001");
    // Each case gives the return URL, whether handleOpenURL accepts it, and how many responses and
    // requests the listener should see. When there is a response, it also gives the expected type
    // and errCode.
    struct Case { const char* name; std::string url; bool handled; int responses; bool pay; int errCode; int requests; };
    const Case cases[] = {
        {"payment", WeChat::returnURL("wx0000000000000001", "pay", 0), true, 1, true, 0, 0},
        {"cancelled share", WeChat::returnURL("wx0000000000000001", "share", -2), true, 1, false, -2, 0},
        {"request from WeChat", WeChat::returnURL("wx0000000000000001", "request"), true, 0, false, 0, 1},
        {"unknown return", "wx0000000000000001://other/?errCode=0", false, 0, false, 0, 0},
        {"another identifier", WeChat::returnURL("wx0000000000000002", "pay"), false, 0, false, 0, 0},
        {"not a URL", "::", false, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh listener for each case keeps counts from earlier cases out of the checks.
        listener = std::make_shared<Listener>();
        EXPECT_EQ(wechat.handleOpenURL(c.url, listener), c.handled);
        ASSERT_EQ(static_cast<int>(listener->responses.size()), c.responses);
        EXPECT_EQ(listener->requests, c.requests);
        // Cases with no response have no type or code to check.
        if (c.responses == 0) continue;
        // Each response must be exactly one of the two kinds; the two casts check both sides, so a
        // response of both kinds or of neither fails.
        EXPECT_EQ(std::dynamic_pointer_cast<sdk::WXPayResp>(listener->responses[0]) != nullptr, c.pay);
        EXPECT_EQ(std::dynamic_pointer_cast<sdk::WXSendMessageResp>(listener->responses[0]) != nullptr, !c.pay);
        EXPECT_EQ(listener->responses[0]->errCode, c.errCode);
    }
}

}  // namespace
