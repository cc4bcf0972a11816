/*
 * Tests the "sendmessage" bridge action, which opens the device's text message composer for a
 * page. Each request gets an immediate answer with code 0. One tick later the composer is
 * presented over the page, with sms_num as its only recipient and sms_content as its body. When
 * the composer finishes, it is dismissed and the page hears nothing more. A device that cannot
 * send texts gets a notice instead of a composer, and input without an inner "data" object opens
 * nothing but is still answered.
 */
#include "KMUIKit/BridgedWebView/KMSendMessageAction.h"

#include <gtest/gtest.h>

#include "platform/device/SmsComposer.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"

namespace {

using harness::text;

class KMSendMessageActionTest : public bridgetest::BridgeActionTest {
protected:
    // Every test goes through here: the answer is checked before anything is shown, then one tick
    // passes so that the composer or notice, which appears after the answer, can be found by the
    // checks that follow.
    void sendMessage(const std::optional<boost::json::value>& data) {
        ask("sendmessage", data);
        EXPECT_EQ(takeAnswers(), json(R"([{"code": 0, "message": "返回成功"}])")) << "answered at once";
        env.advance(1);
    }
};

TEST_F(KMSendMessageActionTest, TheComposerOpensOverThePageWithTheNumberAndTheText) {
    sendMessage(json(R"({"data": {"sms_num": "1069012345", "sms_content": "KM 2046"}})"));
    auto composer = device::SmsComposer::shown();
    ASSERT_TRUE(composer);
    EXPECT_EQ(page->presentedViewController(), composer);
    EXPECT_EQ(composer->recipients, std::vector<std::string>{"1069012345"});
    EXPECT_EQ(composer->body, "KM 2046");

    composer->finish(device::MessageComposeResult::Sent);
    env.advance(1);
    EXPECT_EQ(page->presentedViewController(), nullptr) << "dismissed when it ends";
    EXPECT_EQ(takeAnswers(), json("[]")) << "how it ended is not reported";
}

TEST_F(KMSendMessageActionTest, ADeviceWithoutTextMessagesShowsANoticeAndStillAnswers) {
    device::SmsComposer::setCanSendText(false);
    sendMessage(json(R"({"data": {"sms_num": "1069012345", "sms_content": "KM 2046"}})"));
    EXPECT_TRUE(tester.has(text("您手机不支持发送短信！"))) << tester.tree();
    EXPECT_EQ(device::SmsComposer::shown(), nullptr);
}

TEST_F(KMSendMessageActionTest, WithoutTheInnerObjectNothingOpensButThePageIsAnswered) {
    struct Case { const char* name; std::optional<boost::json::value> data; };
    const Case cases[] = {
        {"empty", json("{}")},
        {"no data", std::nullopt},
        {"inner data a text", json(R"({"data": "text"})")},
        {"fields outside data", json(R"({"sms_num": "1069012345"})")},
    };
    // All cases share one fixture, and none of them opens a composer, so each case starts with
    // nothing presented.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sendMessage(c.data);
        EXPECT_EQ(device::SmsComposer::shown(), nullptr);
        EXPECT_EQ(page->presentedViewController(), nullptr);
    }
}

}  // namespace
