/*
 * Checks goback: the page's screen is popped to leave only home, and the command is answered even
 * when the screen has already left the stack.
 */
#include "KMUIKit/BridgedWebView/KMGoBackAction.h"

#include <gtest/gtest.h>

#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"

namespace {

class KMGoBackActionTest : public bridgetest::BridgeActionTest {};

TEST_F(KMGoBackActionTest, ThePageLeavesItsScreen) {
    ask("goback", json("{}"));
    env.advance(1);
    EXPECT_EQ(takeAnswers(), json(R"([{"code": 0, "message": "返回成功"}])"));
    EXPECT_EQ(navigation->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{home});
}

TEST_F(KMGoBackActionTest, APageWithoutAStackIsStillAnswered) {
    // Pops the page first, so goback has no screen of its own left to remove.
    navigation->popViewController(false);
    env.advance(1);
    ask("goback");
    EXPECT_EQ(takeAnswers(), json(R"([{"code": 0, "message": "返回成功"}])"));
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the home stays";
}

}  // namespace
