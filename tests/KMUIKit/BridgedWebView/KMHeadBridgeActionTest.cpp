/*
 * Checks the header action, which lets a page set its screen's title or right bar button. A title
 * command sets the screen's title. A right command sets the button to the text with surrounding
 * blanks removed, and tapping the button sends the page a click carrying the command's uuid as
 * given, or null when none was sent. Every other command shape is still answered with success and
 * changes nothing. A right command whose text is blank removes the button.
 */
#include "KMUIKit/BridgedWebView/KMHeadBridgeAction.h"

#include <gtest/gtest.h>

#include "platform/base/Text.h"
#include "platform/ui/BarButtonItem.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"

namespace {

class KMHeadBridgeActionTest : public bridgetest::BridgeActionTest {
protected:
    // Sends "header" with the data and returns its answers.
    boost::json::value header(const char* data) {
        ask("header", json(data));
        return takeAnswers();
    }
    // The right button on the page's navigation item, or null when there is none.
    std::shared_ptr<ui::BarButtonItem> rightButton() const { return page->navigationItem.rightBarButtonItem(); }
    void tapRightButton() {
        auto button = rightButton();
        ASSERT_TRUE(button) << "no right button";
        // Runs until idle after the press so the click event has reached the page script.
        button->press();
        env.runUntilIdle();
    }
    // The events the page has heard, as one JSON text.
    std::string received() { return bridgetest::evaluate(env, *webView(), "JSON.stringify(received)").value_or(""); }

    const boost::json::value success = json(R"([{"code": 0, "message": "Success"}])");
};

TEST_F(KMHeadBridgeActionTest, ThePageSetsItsScreensTitle) {
    EXPECT_EQ(header(R"({"type": "title", "text": "洗车订单"})"), success);
    EXPECT_EQ(page->title(), "洗车订单");
}

TEST_F(KMHeadBridgeActionTest, TheRightButtonShowsTheTrimmedTextAndItsTapSendsClickWithTheId) {
    // The text arrives with a leading space and a trailing newline; the button shows it without
    // either.
    EXPECT_EQ(header(R"({"type": "right", "text": " 筛选\n", "uuid": "u-1"})"), success);
    ASSERT_TRUE(rightButton());
    EXPECT_EQ(rightButton()->title, "筛选") << "the web page screen shows the text without its blanks";

    tapRightButton();
    EXPECT_TRUE(base::text::hasSuffix(received(), R"({"action":"click","data":{"uuid":"u-1"}}])")) << received();

    // A numeric uuid is passed through as a number, not turned into text.
    header(R"({"type": "right", "text": "分享", "uuid": 7})");
    EXPECT_EQ(rightButton()->title, "分享");
    tapRightButton();
    EXPECT_TRUE(base::text::hasSuffix(received(), R"({"action":"click","data":{"uuid":7}}])")) << received();

    // Without a uuid, the click carries null rather than the previous id.
    header(R"({"type": "right", "text": "完成"})");
    tapRightButton();
    EXPECT_TRUE(base::text::hasSuffix(received(), R"({"action":"click","data":{"uuid":null}}])"))
        << "a button set without id clicks with none: " << received();
}

TEST_F(KMHeadBridgeActionTest, ABlankTextRemovesTheButtonAndOtherCommandsChangeNothing) {
    header(R"({"type": "title", "text": "钱包"})");
    header(R"({"type": "right", "text": "明细", "uuid": "u-1"})");
    const auto button = rightButton();
    ASSERT_TRUE(button);

    struct Case { const char* name; std::optional<boost::json::value> data; };
    // An unknown type, no type, absent data, null data and non-object data.
    const Case unchanged[] = {
        {"another type", json(R"({"type": "left", "text": "返回"})")},
        {"no type", json(R"({"text": "返回"})")},
        {"no data", std::nullopt},
        {"null data", json("null")},
        {"data not an object", json(R"("title")")},
    };
    for (const auto& c : unchanged) {
        SCOPED_TRACE(c.name);
        ask("header", c.data);
        EXPECT_EQ(takeAnswers(), success) << "answered in every case";
        EXPECT_EQ(rightButton(), button);
        EXPECT_EQ(page->title(), "钱包");
    }

    // Text of only blanks trims to nothing, which removes the button.
    EXPECT_EQ(header(R"({"type": "right", "text": " \n "})"), success);
    EXPECT_EQ(rightButton(), nullptr);
}

}  // namespace
