/*
 * Tests for the home container page: a page's title, subtitle and button reach the container's bar
 * only while that page is selected. Pages that are not selected store their values, and show them
 * when they are selected. The recording container logs each triple it is asked to show. The
 * fixture clears that log after the first display, so each test sees only its own updates. The
 * last helper returns an empty triple when nothing was shown.
 */
#include "KMUIKit/KMHomeContainerViewController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/KMContentView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/KMUIKit/RecordingTabContainer.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using kmuitest::RecordingContainer;

class Page : public KMHomeContainerViewController {
protected:
    Page() = default;
};

class OrderMapLikePage : public KMHomeContainerViewController {
protected:
    OrderMapLikePage() = default;
    // When it returns true, the page's view is not replaced by a content view.
    bool keepsOwnView() const override { return true; }
};

class KMHomeContainerViewControllerTest : public ::testing::Test {
protected:
    KMHomeContainerViewControllerTest() {
        tabs->setViewControllers({first, second});
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        env.runUntilIdle();
        // Clears what the first display recorded, so each test starts from an empty log.
        tabs->shown.clear();
    }
    // Returns an empty triple when nothing has been shown, so comparisons never read past an empty
    // log.
    RecordingContainer::Shown last() const { return tabs->shown.empty() ? RecordingContainer::Shown{} : tabs->shown.back(); }

    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<RecordingContainer> tabs = ui::make<RecordingContainer>();
    std::shared_ptr<Page> first = ui::make<Page>();
    std::shared_ptr<Page> second = ui::make<Page>();
    std::shared_ptr<ui::BarButtonItem> edit = ui::BarButtonItem::withTitle("编辑", ui::BarButtonItem::Style::Plain, {});
};

TEST_F(KMHomeContainerViewControllerTest, APageThatIsNotSelectedOnlyStoresItsValuesUntilItComesIntoView) {
    second->setTitle(std::string("钱包"), std::string("余额"), edit);
    EXPECT_TRUE(tabs->shown.empty()) << "the bar belongs to the selected page";
    EXPECT_EQ(second->customTitle, "钱包");

    first->setTitle(std::string("服务"), std::nullopt, nullptr);
    // The first page is selected, so its update reaches the bar at once.
    EXPECT_EQ(tabs->shown, (std::vector<RecordingContainer::Shown>{{"服务", std::nullopt, nullptr}}));

    tabs->setSelectedIndex(1);
    EXPECT_EQ(last(), (RecordingContainer::Shown{"钱包", "余额", edit})) << "shown when the page appears";
    tabs->setSelectedIndex(0);
    EXPECT_EQ(last(), (RecordingContainer::Shown{"服务", std::nullopt, nullptr}));
}

TEST_F(KMHomeContainerViewControllerTest, TheShorterSettersKeepWhatTheyDoNotName) {
    first->setTitle(std::string("订单"), std::string("全部"), edit);
    // The two-argument form changes the title and subtitle and keeps the earlier button.
    first->setTitle(std::string("订单"), std::nullopt);
    EXPECT_EQ(last(), (RecordingContainer::Shown{"订单", std::nullopt, edit})) << "no subtitle, the button kept";

    first->setTitle(std::string("订单"), std::nullopt, nullptr);
    EXPECT_EQ(last().button, nullptr) << "a nil button removes it";
}

TEST_F(KMHomeContainerViewControllerTest, ThePlainTitleReachesTheBarOnlyUntilACustomTitleExists) {
    first->setTitle(std::string("首页"));
    EXPECT_EQ(first->title(), "首页");
    EXPECT_EQ(last(), (RecordingContainer::Shown{"首页", std::nullopt, nullptr}));
    const auto count = tabs->shown.size();

    // The plain title changes, but the bar now shows only the custom title.
    first->setTitle(std::string("另一个"));
    EXPECT_EQ(first->title(), "另一个");
    EXPECT_EQ(tabs->shown.size(), count) << "a custom title exists now; the bar stays";
}

TEST_F(KMHomeContainerViewControllerTest, APageViewSitsBetweenTheTopBarsAndTheTabBar) {
    auto content = std::dynamic_pointer_cast<KMContentView>(first->view());
    ASSERT_TRUE(content) << "the page's view is a content view";
    // Whatever frame is set, the content view keeps itself below the 64-point top bars and 455
    // tall, ending at y 519.
    content->setFrame({10, 10, 320, 100});
    EXPECT_EQ(content->frame(), (ui::Rect{0, 64, 320, 455}));
    EXPECT_EQ(first->view(), content);
}

TEST_F(KMHomeContainerViewControllerTest, TheOrderMapScreensKeepTheirOwnView) {
    auto map = ui::make<OrderMapLikePage>();
    EXPECT_FALSE(std::dynamic_pointer_cast<KMContentView>(map->view()));
}

}  // namespace
