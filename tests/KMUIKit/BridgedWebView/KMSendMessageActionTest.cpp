#include "KMUIKit/BridgedWebView/KMSendMessageAction.h"

#include <gtest/gtest.h>

#include "platform/device/SmsComposer.h"
#include "platform/harness/Tester.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionPage.h"

namespace {

using harness::text;

constexpr const char* kAnswered = R"([{"code":0,"message":"返回成功"}])";

class KMSendMessageActionTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    bridgetest::BridgeActionPage app{env, *server};
    harness::Tester tester;
};

TEST_F(KMSendMessageActionTest, TheComposerOpensOverThePageWithTheNumberAndTheText) {
    EXPECT_EQ(app.ask("sendmessage", "{data: {sms_num: '1069012345', sms_content: 'KM 2046'}}"), kAnswered)
        << "answered at once";
    env.advance(1);
    auto composer = device::SmsComposer::shown();
    ASSERT_TRUE(composer);
    EXPECT_EQ(app.page->presentedViewController(), composer);
    EXPECT_EQ(composer->recipients, std::vector<std::string>{"1069012345"});
    EXPECT_EQ(composer->body, "KM 2046");

    composer->finish(device::MessageComposeResult::Sent);
    env.advance(1);
    EXPECT_EQ(app.page->presentedViewController(), nullptr) << "dismissed when it ends";
    EXPECT_EQ(app.answers(), kAnswered) << "how it ended is not reported";
}

TEST_F(KMSendMessageActionTest, ADeviceWithoutTextMessagesShowsANoticeAndStillAnswers) {
    device::SmsComposer::setCanSendText(false);
    EXPECT_EQ(app.ask("sendmessage", "{data: {sms_num: '1069012345', sms_content: 'KM 2046'}}"), kAnswered);
    EXPECT_TRUE(tester.has(text("您手机不支持发送短信！"))) << tester.tree();
    EXPECT_EQ(device::SmsComposer::shown(), nullptr);
}

TEST_F(KMSendMessageActionTest, WithoutTheInnerObjectNothingOpensButThePageIsAnswered) {
    for (const char* data : {"{}", "undefined", "{data: 'text'}", "{sms_num: '1069012345'}"}) {
        SCOPED_TRACE(data);
        EXPECT_EQ(app.ask("sendmessage", data), kAnswered);
        env.advance(1);
        EXPECT_EQ(device::SmsComposer::shown(), nullptr);
        EXPECT_EQ(app.page->presentedViewController(), nullptr);
    }
}

}  // namespace
