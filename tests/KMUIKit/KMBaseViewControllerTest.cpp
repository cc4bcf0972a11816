/*
 * Tests for the base screen class: the navigation bar and back button, the white page, page-view
 * logging under the class name, the identifier and init-data hooks, and the loading indicator. The
 * fixture puts a navigation controller holding a given root into the test window and drains tasks.
 * Small subclasses override single hooks: one supplies the identifier and data, one counts back
 * presses, and one keeps every default. The indicator tests move the virtual clock by the
 * indicator's animation duration, then count the indicators left on a view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "KMUIKit/KMBaseViewController.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressIndicator.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// A page that the "open_native" command can open.
class SampleCarScreen : public KMBaseViewController {
public:
    // The static identifier, which pageIdentify returns for an instance.
    static std::string viewControllerIdentify() { return "car_edit"; }
    std::string pageIdentify() const override { return viewControllerIdentify(); }
    void setInitData(const boost::json::object& data) override {
        // Takes id only when it is present and a string. Any other data leaves carId unchanged.
        if (const auto* id = data.if_contains("id"); id && id->is_string()) carId = std::string(id->get_string());
    }
    std::string carId;
};

// A screen that asks before it leaves.
class ConfirmingScreen : public KMBaseViewController {
public:
    int asked = 0;
    // Overriding this hook replaces the default leaving: the back button test expects this screen
    // to stay on top.
    void viewWillPopback() override { ++asked; }
};

// Keeps every base default, so its tests see the base class's own behavior.
class PlainScreen : public KMBaseViewController {};

class KMBaseViewControllerTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    kmuitest::TestScreen screen = kmuitest::TestScreen::show();

    // Makes the navigation controller the window's root and drains tasks, so the root has appeared
    // before the test acts.
    std::shared_ptr<ui::NavigationController> stackWith(const std::shared_ptr<ui::ViewController>& root) {
        auto navigation = ui::make<ui::NavigationController>(root);
        screen.window->setRootViewController(navigation);
        env.runUntilIdle();
        return navigation;
    }
    static std::vector<std::shared_ptr<ui::ProgressIndicator>> indicatorsOn(const ui::View& host) {
        // Lists the progress indicators found on the host view, including ones still animating
        // out.
        return kmuitest::indicatorsOn(host);
    }
    // Reads the page views recorded by the shared analytics instance.
    static const std::vector<sdk::Analytics::PageView>& pageViews() { return sdk::Analytics::shared().pageViews(); }
};

TEST_F(KMBaseViewControllerTest, TheBarShowsOnlyBelowTheFirstScreen) {
    auto first = ui::make<PlainScreen>();
    auto navigation = stackWith(first);
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    navigation->pushViewController(ui::make<PlainScreen>(), true);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // Lets the push animation finish before popping.
    env.advance(1);

    navigation->popViewController(true);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(KMBaseViewControllerTest, TheBackButtonAsksTheScreenToLeave) {
    auto navigation = stackWith(ui::make<PlainScreen>());
    auto second = ui::make<PlainScreen>();
    navigation->pushViewController(second, false);
    const auto back = second->navigationItem.leftBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->image->name(), "IconPopback");
    EXPECT_TRUE(back->title.empty());
    EXPECT_EQ(back->style, ui::BarButtonItem::Style::Plain);
    // The root screen of a stack gets a back button as well.
    EXPECT_TRUE(navigation->viewControllers().front()->navigationItem.leftBarButtonItem()) << "the first one too";

    back->press();
    // The plain screen's default back behavior pops it, which leaves only the root.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    auto confirming = ui::make<ConfirmingScreen>();
    navigation->pushViewController(confirming, false);
    confirming->navigationItem.leftBarButtonItem()->press();
    EXPECT_EQ(confirming->asked, 1);
    EXPECT_EQ(navigation->topViewController(), confirming);
}

TEST_F(KMBaseViewControllerTest, AScreenOutsideAStackHasNoBackButtonAndAWhitePage) {
    auto alone = ui::make<PlainScreen>();
    screen.window->setRootViewController(alone);
    EXPECT_EQ(alone->navigationItem.leftBarButtonItem(), nullptr);
    EXPECT_EQ(alone->view()->backgroundColor(), ui::Color::whiteColor());
    // A screen outside a stack gets no back button, but it still gets the white background and no
    // extended layout.
    EXPECT_EQ(alone->edgesForExtendedLayout, ui::RectEdge::None);
}

TEST_F(KMBaseViewControllerTest, EveryAppearanceIsLoggedUnderTheClassName) {
    using Kind = sdk::Analytics::PageView::Kind;
    auto navigation = stackWith(ui::make<PlainScreen>());
    navigation->pushViewController(ui::make<SampleCarScreen>(), false);
    navigation->popViewController(false);
    // Each appearance logs a Begin, and each disappearance logs an End, named after the class. The
    // push ends the root's view, and the pop begins it again.
    const std::vector<sdk::Analytics::PageView> expected = {
        {Kind::Begin, "PlainScreen"},
        {Kind::End, "PlainScreen"},
        {Kind::Begin, "SampleCarScreen"},
        {Kind::End, "SampleCarScreen"},
        {Kind::Begin, "PlainScreen"},
    };
    EXPECT_EQ(pageViews(), expected);
}

TEST_F(KMBaseViewControllerTest, PagesAnswerTheirIdentifierAndTakeTheirData) {
    auto page = ui::make<SampleCarScreen>();
    std::shared_ptr<KMBaseViewController> asBase = page;
    EXPECT_EQ(asBase->pageIdentify(), "car_edit");
    asBase->setInitData({{"id", "42"}});
    EXPECT_EQ(page->carId, "42");
}

TEST_F(KMBaseViewControllerTest, TheBaseHooksAreProgrammingErrors) {
    auto plain = ui::make<PlainScreen>();
    // In debug builds, calling the base hook without an override dies with a message naming the
    // hook.
    EXPECT_DEBUG_DEATH(plain->pageIdentify(), "viewControllerIdentify");
    EXPECT_DEBUG_DEATH(plain->setInitData({}), "setInitData");
}

TEST_F(KMBaseViewControllerTest, ASecondIndicatorReplacesTheFirst) {
    auto page = ui::make<PlainScreen>();
    screen.window->setRootViewController(page);
    page->showLoadingHUD();
    // The first indicator is kept, so the test can check that the second call makes a new one.
    const auto first = page->hud;
    page->showLoadingHUD();
    ASSERT_TRUE(page->hud);
    EXPECT_NE(page->hud, first);
    EXPECT_EQ(page->hud->labelText(), "加载中...");
    EXPECT_EQ(page->hud->mode(), ui::ProgressIndicatorMode::Indeterminate);
    EXPECT_EQ(page->hud->margin, 15);
    EXPECT_EQ(page->hud->labelFont(), ui::Font::system(15));
    env.advance(ui::ProgressIndicator::kAnimationDuration);
    // After the first indicator's hide animation, only the second indicator remains on the view.
    EXPECT_EQ(indicatorsOn(*page->view()).size(), 1u) << screen.tree();

    page->hiddenLoadingHUD();
    EXPECT_EQ(page->hud, nullptr);
    // A second hide with no indicator held must do nothing.
    page->hiddenLoadingHUD();   // nothing left to hide
    env.advance(ui::ProgressIndicator::kAnimationDuration);
    EXPECT_TRUE(indicatorsOn(*page->view()).empty()) << screen.tree();
}

TEST_F(KMBaseViewControllerTest, ADelayedIndicatorStaysUntilItsOwnDelay) {
    auto page = ui::make<PlainScreen>();
    screen.window->setRootViewController(page);
    // With a delay, the indicator is not stored in hud, so hiddenLoadingHUD cannot reach it. It
    // stays until its own 2 s delay, plus the hide animation.
    page->showLoadingHUD(page->view(), 2.0);
    EXPECT_EQ(page->hud, nullptr);
    page->hiddenLoadingHUD();
    env.advance(1.9);
    EXPECT_EQ(indicatorsOn(*page->view()).size(), 1u);
    env.advance(0.1 + ui::ProgressIndicator::kAnimationDuration);
    EXPECT_TRUE(indicatorsOn(*page->view()).empty()) << screen.tree();
}

TEST_F(KMBaseViewControllerTest, AnIndicatorNeverOutlivesItsScreen) {
    const auto host = screen.top();
    {
        auto page = ui::make<PlainScreen>();
        // The page is not in the window. The indicator is put on a separate host, so the page's
        // destruction is the only thing that removes it.
        page->showLoadingHUD(host);
        EXPECT_EQ(indicatorsOn(*host).size(), 1u);
    }
    env.advance(ui::ProgressIndicator::kAnimationDuration);
    // Once the page is gone, the indicator is removed after its animation.
    EXPECT_TRUE(indicatorsOn(*host).empty()) << screen.tree();
}

TEST_F(KMBaseViewControllerTest, HidingWithATextEndsTheWaitWithANotice) {
    auto page = ui::make<PlainScreen>();
    screen.window->setRootViewController(page);
    page->showLoadingHUD();
    page->hiddenHUDAndShowText("联接客服错误");
    EXPECT_EQ(page->hud, nullptr);
    // The notice ends the hiding indicator's animation at once, so only the notice stays.
    const auto shown = indicatorsOn(*page->view());
    ASSERT_EQ(shown.size(), 1u) << screen.tree();
    EXPECT_EQ(shown[0]->labelText(), "联接客服错误");

    page->showLoadingHUD();
    // With no text, the call only hides, and adds no notice. The notice from earlier is all that
    // remains.
    page->hiddenHUDAndShowText(std::nullopt);
    env.advance(ui::ProgressIndicator::kAnimationDuration);
    const auto left = indicatorsOn(*page->view());
    ASSERT_EQ(left.size(), 1u) << screen.tree();
    EXPECT_EQ(left[0]->labelText(), "联接客服错误");
}

}  // namespace
