/*
 * Tests device::SmsComposer. canSendText is a device setting. A presented composer shows its
 * recipients and body as labels. Ending it, either through finish or by tapping its Cancel button,
 * tells the delegate the result only once the run loop runs. SmsComposer::shown() follows the
 * composer currently presented.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/SmsComposer.h"
#include "platform/harness/Tester.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using device::MessageComposeResult;
using device::SmsComposer;

// Records each result, then dismisses the composer so that shown() returns null afterwards.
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
    // The device can send texts until setCanSendText(false) is called.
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
        // The result's integer value labels each pass in failure output.
        SCOPED_TRACE(static_cast<int>(result));
        auto composer = SmsComposer::create();
        composer->recipients = {"10086", "10010"};
        composer->body = "下载链接";
        composer->messageComposeDelegate = delegate;
        root->presentViewController(composer, false);
        ASSERT_EQ(SmsComposer::shown(), composer);
        std::vector<std::string> texts;
        // Only the composer's direct Label subviews are read, in order: the recipients joined by
        // ", ", then the body.
        for (const auto& view : composer->view()->subviews()) {
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) texts.push_back(label->text());
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"10086, 10010", "下载链接"}));

        delegate->results.clear();
        composer->finish(result);
        // finish only queues the delegate call, which arrives during runUntilIdle.
        EXPECT_TRUE(delegate->results.empty()) << "never inside the user's action";
        env.runUntilIdle();
        EXPECT_EQ(delegate->results, (std::vector<MessageComposeResult>{result}));
        EXPECT_EQ(SmsComposer::shown(), nullptr);
    }
}

// The composer sends nothing: its Cancel button ends it as cancelled, and every message it
// showed is kept, in order, for whoever asks what the application handed to the phone.
TEST_F(SmsComposerTest, CancelEndsTheComposerAndTheMessagesShownAreKept) {
    auto window = ui::make<ui::Window>();
    auto root = ui::make<ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // Tester finds the control by its visible text and taps it, and lastError says why a tap
    // failed.
    harness::Tester tester;
    auto delegate = std::make_shared<ResultLog>();
    // Nothing has been composed yet in this test.
    EXPECT_TRUE(SmsComposer::composed().empty());
    for (const char* body : {"JM 1234", "JM 5678"}) {
        auto composer = SmsComposer::create();
        composer->recipients = {"10690000"};
        composer->body = body;
        composer->messageComposeDelegate = delegate;
        root->presentViewController(composer, false);
        delegate->results.clear();
        ASSERT_TRUE(tester.tap(harness::text("Cancel"))) << tester.lastError();
        env.runUntilIdle();
        EXPECT_EQ(delegate->results, (std::vector<MessageComposeResult>{MessageComposeResult::Cancelled}));
        EXPECT_EQ(SmsComposer::shown(), nullptr);
    }
    // Each entry keeps the recipients and body of one composer.
    const auto shown = SmsComposer::composed();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].recipients, std::vector<std::string>{"10690000"});
    EXPECT_EQ(shown[0].body, "JM 1234");
    EXPECT_EQ(shown[1].body, "JM 5678");
}

}  // namespace
