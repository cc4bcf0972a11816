#include "KMUIKit/BridgedWebView/KMHeadBridgeAction.h"

#include <gtest/gtest.h>

#include "platform/base/Text.h"
#include "platform/ui/BarButtonItem.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionPage.h"

namespace {

constexpr const char* kSuccess = R"([{"code":0,"message":"Success"}])";

class KMHeadBridgeActionTest : public ::testing::Test {
protected:
    std::shared_ptr<ui::BarButtonItem> rightButton() const { return app.page->navigationItem.rightBarButtonItem(); }
    void tapRightButton() {
        auto button = rightButton();
        ASSERT_TRUE(button) << "no right button";
        button->press();
        env.runUntilIdle();
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    bridgetest::BridgeActionPage app{env, *server};
};

TEST_F(KMHeadBridgeActionTest, ThePageSetsItsScreensTitle) {
    EXPECT_EQ(app.ask("header", "{type: 'title', text: '洗车订单'}"), kSuccess);
    EXPECT_EQ(app.page->title(), "洗车订单");
}

TEST_F(KMHeadBridgeActionTest, TheRightButtonShowsTheTrimmedTextAndItsTapSendsClickWithTheId) {
    EXPECT_EQ(app.ask("header", "{type: 'right', text: ' 筛选\\n', uuid: 'u-1'}"), kSuccess);
    ASSERT_TRUE(rightButton());
    EXPECT_EQ(rightButton()->title, "筛选") << "the web page screen shows the text without its blanks";

    tapRightButton();
    EXPECT_TRUE(base::text::hasSuffix(app.received(), R"({"action":"click","data":{"uuid":"u-1"}}])")) << app.received();

    app.ask("header", "{type: 'right', text: '分享', uuid: 7}");
    EXPECT_EQ(rightButton()->title, "分享");
    tapRightButton();
    EXPECT_TRUE(base::text::hasSuffix(app.received(), R"({"action":"click","data":{"uuid":7}}])")) << app.received();

    app.ask("header", "{type: 'right', text: '完成'}");
    tapRightButton();
    EXPECT_TRUE(base::text::hasSuffix(app.received(), R"({"action":"click","data":{"uuid":null}}])"))
        << "a button set without id clicks with none: " << app.received();
}

TEST_F(KMHeadBridgeActionTest, ABlankTextRemovesTheButtonAndOtherCommandsChangeNothing) {
    app.ask("header", "{type: 'title', text: '钱包'}");
    app.ask("header", "{type: 'right', text: '明细', uuid: 'u-1'}");
    const auto button = rightButton();
    ASSERT_TRUE(button);

    struct Case { const char* name; const char* data; };
    const Case unchanged[] = {
        {"another type", "{type: 'left', text: '返回'}"},
        {"no type", "{text: '返回'}"},
        {"no data", "undefined"},
        {"data not an object", "'title'"},
    };
    for (const auto& c : unchanged) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app.ask("header", c.data), kSuccess) << "answered in every case";
        EXPECT_EQ(rightButton(), button);
        EXPECT_EQ(app.page->title(), "钱包");
    }

    EXPECT_EQ(app.ask("header", "{type: 'right', text: ' \\n '}"), kSuccess);
    EXPECT_EQ(rightButton(), nullptr);
}

}  // namespace
