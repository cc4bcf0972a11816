#include "app/KMOpenNativeBridgeAction.h"

#include <gtest/gtest.h>

#include "KMUIKit/BridgedWebView/KMOpenMessageUrlController.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"

namespace {

class KMOpenNativeBridgeActionTest : public bridgetest::BridgeActionTest {};

TEST_F(KMOpenNativeBridgeActionTest, AVisiblePageIsAnsweredSuccessWhateverOpens) {
    const auto success = json(R"({"code": 0, "message": "Success"})");
    struct Case { const char* name; const char* command; bool opensMessage; };
    const Case cases[] = {
        {"a page of the table", R"({"name": "msgread", "data": {"msgurl": "https://m.k.cn/m1"}})", true},
        {"a name no page answers", R"({"name": "foo", "data": {}})", false},
        {"added services without an order id", R"({"name": "order_pay", "data": {"type": "add"}})", false},
        {"no name", R"({"data": {}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        navigation->popToViewController(page, false);
        env.runUntilIdle();
        ask("open_native", json(c.command));
        env.advance(1);
        EXPECT_EQ(takeAnswers(), boost::json::value(boost::json::array{success}));
        const bool messageShown = std::dynamic_pointer_cast<KMOpenMessageUrlController>(navigation->topViewController()) != nullptr;
        EXPECT_EQ(messageShown, c.opensMessage);
        if (!c.opensMessage) {
            EXPECT_EQ(navigation->topViewController(), page) << "nothing opened";
        }
    }
}

TEST_F(KMOpenNativeBridgeActionTest, ACoveredPageOpensNothingAndGetsNoAnswer) {
    const auto cover = ui::make<ui::ViewController>();
    navigation->pushViewController(cover, false);
    env.advance(1);
    ask("open_native", json(R"({"name": "msgread", "data": {"msgurl": "https://m.k.cn/m1"}})"));
    env.advance(1);
    EXPECT_EQ(navigation->topViewController(), cover);
    EXPECT_TRUE(takeAnswers().as_array().empty());
}

}  // namespace
