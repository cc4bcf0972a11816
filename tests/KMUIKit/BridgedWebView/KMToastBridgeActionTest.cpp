/*
 * Tests the "toast" bridge action: it answers "Success" at once, shows the page's text as a notice
 * that is gone after five ticks, shows a number as its digits, and answers "Success" even when no
 * data is sent.
 */
#include "KMUIKit/BridgedWebView/KMToastBridgeAction.h"

#include <gtest/gtest.h>

#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"

namespace {

class KMToastBridgeActionTest : public bridgetest::BridgeActionTest {};

TEST_F(KMToastBridgeActionTest, ThePagesTextShowsAsANotice) {
    ask("toast", json(R"({"text": "已复制"})"));
    EXPECT_EQ(takeAnswers(), json(R"([{"code": 0, "message": "Success"}])"));
    EXPECT_TRUE(tester.has(harness::text("已复制"))) << tester.tree();
    env.advance(5);
    EXPECT_FALSE(tester.has(harness::text("已复制"))) << "gone after its time";

    ask("toast", json(R"({"text": 42})"));
    EXPECT_TRUE(tester.has(harness::text("42")));
    ask("toast");
    EXPECT_EQ(takeAnswers(), json(R"([{"code": 0, "message": "Success"}, {"code": 0, "message": "Success"}])"));
}

}  // namespace
