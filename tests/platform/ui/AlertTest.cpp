/*
 * Tests the alert controller's button numbering and its press-then-close cycle. Pressed records
 * every reported index and whether the alert was still visible during that call, which shows that
 * the delegate hears about a press before the alert hides. Buttons are numbered with the optional
 * cancel button at 0 and the other titles after it. Presses are only accepted while the alert is
 * shown and for an index that exists.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Captures visibility inside the callback, since by the time the press returns the alert is
// already hidden.
class Pressed : public ui::AlertControllerDelegate {
public:
    std::vector<std::size_t> indexes;
    void alertView(ui::AlertController& alert, std::size_t index) override {
        indexes.push_back(index);
        stillVisible = alert.isVisible();
    }
    bool stillVisible = false;
};

class AlertTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    std::shared_ptr<Pressed> pressed = std::make_shared<Pressed>();
};

TEST_F(AlertTest, ButtonsAreNumberedWithTheCancelButtonFirst) {
    struct Case {
        const char* name;
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        std::vector<std::string> titles;
        std::optional<std::size_t> cancelIndex;
    };
    // Without a cancel title the other buttons start at 0 and cancelButtonIndex is empty; a
    // cancel-only alert has one button at 0.
    const Case cases[] = {
        {"cancel and others", "取消", {"确定", "更多"}, {"取消", "确定", "更多"}, 0},
        {"others only", std::nullopt, {"确定", "更多"}, {"确定", "更多"}, std::nullopt},
        {"cancel only", "知道了", {}, {"知道了"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = ui::AlertController::create("标题", "内容", pressed, c.cancel, c.others);
        ASSERT_EQ(alert->numberOfButtons(), c.titles.size());
        for (std::size_t i = 0; i < c.titles.size(); ++i) EXPECT_EQ(alert->buttonTitleAtIndex(i), c.titles[i]);
        EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex);
        // addButtonWithTitle returns the new button's index, which equals the count before adding:
        // 3, 2 and 1 for the three cases.
        EXPECT_EQ(alert->addButtonWithTitle("追加"), c.titles.size());
    }
}

TEST_F(AlertTest, APressedButtonTellsItsIndexThenTheAlertCloses) {
    auto alert = ui::AlertController::create("T", "M", pressed, std::string("Cancel"), {"OK"});
    // With Cancel at 0 and OK at 1, index 1 exists, so this press fails only because the alert is
    // not shown.
    EXPECT_FALSE(alert->pressButton(1)) << "not shown yet";
    alert->show();
    ASSERT_TRUE(alert->isVisible());
    const auto windows = ui::Application::shared().windows();
    ASSERT_FALSE(windows.empty());
    // Showing the alert puts a window at alert level at the end of the application's window list.
    EXPECT_EQ(windows.back()->windowLevel, ui::Window::kLevelAlert);
    // Two buttons give indexes 0 and 1, so 2 is refused and the alert stays open.
    EXPECT_FALSE(alert->pressButton(2));
    EXPECT_TRUE(alert->pressButton(1));
    EXPECT_EQ(pressed->indexes, (std::vector<std::size_t>{1}));
    EXPECT_TRUE(pressed->stillVisible) << "the delegate hears before the alert closes";
    EXPECT_FALSE(alert->isVisible());
    // Closing also removes the alert from the list of visible alerts.
    EXPECT_TRUE(ui::AlertController::visibleAlerts().empty());
    EXPECT_FALSE(alert->pressButton(1)) << "closed";
    EXPECT_EQ(pressed->indexes.size(), 1u);
}

}  // namespace
