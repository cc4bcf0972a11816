#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/SmsComposer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using device::MessageComposeResult;
using device::SmsComposer;

class ResultLog : public device::SmsComposerDelegate {
public:
    std::vector<MessageComposeResult> results;
    void messageComposeViewController(SmsComposer& composer, MessageComposeResult result) override {
        results.push_back(result);
        composer.dismissViewController(false);
    }
};

class SmsComposerTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(SmsComposerTest, TheDeviceSaysWhetherItCanSendTexts) {
    EXPECT_TRUE(SmsComposer::canSendText());
    SmsComposer::setCanSendText(false);
    EXPECT_FALSE(SmsComposer::canSendText());
}

TEST_F(SmsComposerTest, TheComposerShowsTheMessageAndReportsHowItEnded) {
    auto window = ui::make<ui::Window>();
    auto root = ui::make<ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto delegate = std::make_shared<ResultLog>();
    for (auto result : {MessageComposeResult::Sent, MessageComposeResult::Cancelled, MessageComposeResult::Failed}) {
        SCOPED_TRACE(static_cast<int>(result));
        auto composer = SmsComposer::create();
        composer->recipients = {"10086", "10010"};
        composer->body = "下载链接";
        composer->messageComposeDelegate = delegate;
        root->presentViewController(composer, false);
        ASSERT_EQ(SmsComposer::shown(), composer);
        std::vector<std::string> texts;
        for (const auto& view : composer->view()->subviews()) {
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) texts.push_back(label->text());
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"10086, 10010", "下载链接"}));

        delegate->results.clear();
        composer->finish(result);
        EXPECT_TRUE(delegate->results.empty()) << "never inside the user's action";
        env.runUntilIdle();
        EXPECT_EQ(delegate->results, (std::vector<MessageComposeResult>{result}));
        EXPECT_EQ(SmsComposer::shown(), nullptr);
    }
}

}  // namespace
