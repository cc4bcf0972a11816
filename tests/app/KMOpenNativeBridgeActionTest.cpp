#include "app/KMOpenNativeBridgeAction.h"

#include <gtest/gtest.h>

#include "KMKit/KMAppInitModel.h"
#include "KMUIKit/BridgedWebView/KMOpenMessageUrlController.h"
#include "KMUIKit/KMAlertView.h"
#include "platform/base/Clock.h"
#include "platform/ui/Application.h"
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

TEST_F(KMOpenNativeBridgeActionTest, CustomerServiceOnTheHotlineIsAnsweredOnlyWithinTheHours) {
    auto model = KMAppInitModel::sharedModel();
    model->service_extend = "4006005566";
    model->service_phone = "400-600-5566";
    struct Case { const char* name; double wallTime; bool open; };
    const Case cases[] = {
        {"07:59", testsupport::TaskEnvironment::kStartWallTime - 60, false},
        {"12:00", testsupport::TaskEnvironment::kStartWallTime + 4 * 3600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::Clock::shared().setWallTime(c.wallTime);
        ui::Application::shared().openedURLs.clear();
        ask("open_native", json(R"({"name": "callcenter", "data": "help_page"})"));
        env.runUntilIdle();
        const auto answers = takeAnswers();
        EXPECT_EQ(answers.as_array().size(), c.open ? 1u : 0u);
        EXPECT_EQ(ui::Application::shared().openedURLs,
                  c.open ? std::vector<std::string>{"telprompt://400-600-5566"} : std::vector<std::string>{});
        const auto alert = tester.find<KMAlertView>(harness::ofType<KMAlertView>("alert"));
        EXPECT_EQ(alert != nullptr, !c.open);
        if (alert) {
            EXPECT_EQ(alert->message(), "客服服务时间\n（8:00到21:00）");
            alert->hide();
            env.advance(1);
        }
    }
    model->service_extend.reset();
    model->service_phone.reset();
}

}  // namespace
