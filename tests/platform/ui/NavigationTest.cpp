/*
 * Tests the navigation controller's stack and its appearance calls, the navigation bar it shows, a
 * bar used on its own in a screen's view, and a gradient layer's alpha. Screens made by screen()
 * write lines such as "A will-appear" into log. env advances time through transitions. The stack
 * changes at once. Without animation, all four appearance calls arrive at once; with animation,
 * the did- calls wait for kTransitionDuration. Bars build their item views when laid out, so tests
 * lay out or run until idle before reading them.
 */
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/platform/ui/ScreenTest.h"

namespace {

using uitest::Log;
using uitest::LoggingScreen;

class NavigationTest : public uitest::ScreenTest {
protected:
    // A navigation stack with `root` shown in the window, its log cleared.
    std::shared_ptr<ui::NavigationController> shownStack(const std::shared_ptr<ui::ViewController>& root) {
        auto navigation = ui::make<ui::NavigationController>(root);
        show(navigation);
        return navigation;
    }
};

TEST_F(NavigationTest, PushAndPopSendTheAppearanceCallsInTransitionOrder) {
    struct Case {
        const char* name;
        bool animated;
        bool pop;
        Log atOnce;
        Log afterTransition;
    };
    // An unanimated change sends all four calls in order; an animated one sends the will- calls
    // now and the did- calls when the transition ends.
    const Case cases[] = {
        {"push", false, false, {"A will-disappear", "B will-appear", "A did-disappear", "B did-appear"}, {}},
        {"animated push", true, false, {"A will-disappear", "B will-appear"}, {"A did-disappear", "B did-appear"}},
        {"pop", false, true, {"B will-disappear", "A will-appear", "B did-disappear", "A did-appear"}, {}},
        {"animated pop", true, true, {"B will-disappear", "A will-appear"}, {"B did-disappear", "A did-appear"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = screen("A");
        auto b = screen("B");
        // Loads B's view up front so that "B did-load" stays out of the log and only appearance
        // calls are compared.
        b->view();
        auto navigation = shownStack(a);
        if (c.pop) {
            navigation->pushViewController(b, false);
            // Clears the unanimated push's calls, so the log holds only the pop's calls.
            log.clear();
            navigation->popViewController(c.animated);
            EXPECT_EQ(navigation->topViewController(), a) << "the stack changes at once";
        } else {
            navigation->pushViewController(b, c.animated);
            EXPECT_EQ(navigation->topViewController(), b) << "the stack changes at once";
        }
        EXPECT_EQ(log, c.atOnce);
        log.clear();
        // Just short of the duration nothing more arrives; 0.01 later the did- calls land, and for
        // unanimated cases none are due.
        env.advance(ui::kTransitionDuration - 0.01);
        EXPECT_TRUE(log.empty());
        env.advance(0.01);
        EXPECT_EQ(log, c.afterTransition);
        log.clear();
    }
}

TEST_F(NavigationTest, APushedScreenLoadsItsViewInsideTheStackAndShowsIt) {
    auto a = screen("A");
    auto navigation = shownStack(a);
    auto b = screen("B");
    navigation->pushViewController(b, true);
    // The push loads B's view at once, before any appearance call.
    EXPECT_EQ(log.front(), "B did-load");
    EXPECT_EQ(b->navigationController(), navigation);
    EXPECT_EQ(b->view()->superview(), navigation->view());
    // Checked right after the animated push starts.
    EXPECT_EQ(a->view()->superview(), nullptr) << "only the top screen's view is shown";
    EXPECT_EQ(navigation->viewControllers(), (std::vector<ui::ViewControllerPtr>{a, b}));
}

TEST_F(NavigationTest, StackRequestsThatMakeNoSenseDoNothing) {
    auto a = screen("A");
    auto b = screen("B");
    auto navigation = shownStack(a);
    // Popping a one-screen stack returns null.
    EXPECT_EQ(navigation->popViewController(false), nullptr) << "the root stays";
    navigation->pushViewController(a, false);
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "a screen already on the stack is not pushed again";
    // popToViewController returns the screens it popped, none for a screen not on the stack.
    EXPECT_TRUE(navigation->popToViewController(b, false).empty()) << "not on the stack";

    navigation->pushViewController(b, true);
    // This pop starts while the animated push is still under way. The expected log shows the
    // push's did- calls arriving before the pop's will- calls.
    EXPECT_EQ(navigation->popViewController(true), b);
    EXPECT_EQ(b->navigationController(), nullptr) << "a popped screen has no stack to pop or push";
    // Ends the pop's own transition, so its did- calls are in the log.
    env.advance(1);
    EXPECT_EQ(log, (Log{"B did-load", "A will-disappear", "B will-appear", "A did-disappear", "B did-appear",
                        "B will-disappear", "A will-appear", "B did-disappear", "A did-appear"}))
        << "a second transition first finishes the pending one";
}

TEST_F(NavigationTest, PopToRootSkipsTheMiddleScreens) {
    auto a = screen("A"), b = screen("B"), c = screen("C");
    auto navigation = shownStack(a);
    navigation->pushViewController(b, false);
    navigation->pushViewController(c, false);
    log.clear();
    const auto popped = navigation->popToRootViewController(false);
    // Popped screens come back bottom to top. Only C and A get appearance calls; B, which never
    // showed, gets none.
    EXPECT_EQ(popped, (std::vector<ui::ViewControllerPtr>{b, c}));
    EXPECT_EQ(log, (Log{"C will-disappear", "A will-appear", "C did-disappear", "A did-appear"}));
    EXPECT_EQ(b->parentViewController(), nullptr);
}

TEST_F(NavigationTest, AStackOffScreenChangesWithoutAppearanceCalls) {
    auto a = screen("A");
    auto b = screen("B");
    auto navigation = ui::make<ui::NavigationController>(a);
    navigation->pushViewController(b, true);
    // A stack outside any window sends no calls, even for an animated push.
    EXPECT_TRUE(log.empty());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // A's view is never loaded, since "A did-load" never appears.
    EXPECT_EQ(log, (Log{"B did-load", "B will-appear", "B did-appear"})) << "only the top appears";
}

TEST_F(NavigationTest, TheBarShowsTheTopItemAndItsBackButtonPops) {
    auto a = screen("首页");
    auto b = screen("详情");
    auto navigation = shownStack(a);
    navigation->pushViewController(b, false);
    // Lays out the bar so that it builds its item views.
    navigation->view()->layoutIfNeeded();
    auto bar = navigation->navigationBar();
    auto back = std::dynamic_pointer_cast<ui::Button>(bar->leftItemView());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentTitle(), "首页") << "the back button names the screen below";
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(bar->titleItemView())->text(), "详情");

    back->tap();
    // The back button pops at once; the advance then finishes the transition.
    EXPECT_EQ(navigation->topViewController(), a);
    env.advance(ui::kTransitionDuration);

    int pressed = 0;
    a->navigationItem.setRightBarButtonItem(
        ui::BarButtonItem::withTitle("编辑", ui::BarButtonItem::Style::Plain, [&] { ++pressed; }));
    // Running until idle lets the bar lay out again after A's item changes.
    env.runUntilIdle();
    EXPECT_EQ(bar->leftItemView(), nullptr) << "no back button on the root";
    auto right = std::dynamic_pointer_cast<ui::Button>(bar->rightItemView());
    ASSERT_TRUE(right);
    right->tap();
    EXPECT_EQ(pressed, 1);

    b->navigationItem.setLeftBarButtonItem(
        ui::BarButtonItem::withImage(ui::Image::withColor(ui::Color::blackColor(), {12, 21}),
                                     ui::BarButtonItem::Style::Plain, [&] { pressed += 10; }));
    navigation->pushViewController(b, false);
    navigation->view()->layoutIfNeeded();
    std::dynamic_pointer_cast<ui::Button>(bar->leftItemView())->tap();
    // The tap runs the item's action, 1 + 10 = 11, and does not pop, so B stays on top.
    EXPECT_EQ(pressed, 11) << "a left item takes the back button's place";
    EXPECT_EQ(navigation->topViewController(), b);
}

TEST_F(NavigationTest, HidingTheBarGivesTheContentTheWholeView) {
    auto a = screen("A");
    a->edgesForExtendedLayout = ui::RectEdge::None;
    auto navigation = shownStack(a);
    // With no extended edges, content starts below the 20-point status area and the 44-point bar:
    // y 64, height 568 − 64 = 504.
    EXPECT_EQ(a->view()->frame(), (ui::Rect{0, 64, 320, 504}));
    navigation->setNavigationBarHidden(true, true);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(navigation->navigationBar()->hidden);
    // Checked right after the call, so the content takes the whole 320 × 568 at once.
    EXPECT_EQ(a->view()->frame(), (ui::Rect{0, 0, 320, 568}));
}

TEST_F(NavigationTest, ABarOutsideAStackShowsItsScreensItemWithoutABackButton) {
    auto a = screen("A");
    a->navigationItem.setTitle("登录");
    int pressed = 0;
    a->navigationItem.setLeftBarButtonItem(
        ui::BarButtonItem::withTitle("取消", ui::BarButtonItem::Style::Plain, [&] { ++pressed; }));
    auto bar = ui::make<ui::NavigationBar>();
    bar->setFrame({0, 20, 320, 44});
    EXPECT_EQ(bar->leftItemView(), nullptr) << "nothing to show before it knows its screen";

    // The bar shows a's own item, with its title and left button, and adds no back button.
    bar->showItemOf(a);
    auto cancel = std::dynamic_pointer_cast<ui::Button>(bar->leftItemView());
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->currentTitle(), "取消");
    ASSERT_TRUE(bar->titleItemView());
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(bar->titleItemView())->text(), "登录");
    cancel->tap();
    EXPECT_EQ(pressed, 1);

    a.reset();
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->leftItemView(), nullptr) << "the bar does not keep its screen";
}

TEST_F(NavigationTest, ATitleViewIsCentredWhereItClearsTheItemsAndNeverCoversThem) {
    struct Case {
        const char* name;
        double titleWidth;
        bool left, right;
        ui::Rect title;
    };
    const Case cases[] = {
        {"narrow, centred", 100, true, true, {110, 12, 100, 20}},
        {"as wide as the bar, beside the left item", 320, true, false, {60, 12, 260, 20}},
        {"as wide as the bar, between both items", 320, true, true, {60, 12, 200, 20}},
        {"off-centre when it would cover the left item", 220, true, false, {60, 12, 220, 20}},
        {"no items, the whole bar", 320, false, false, {0, 12, 320, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = screen("A");
        int pressed = 0;
        const auto press = [&pressed] { ++pressed; };
        if (c.left) a->navigationItem.setLeftBarButtonItem(ui::BarButtonItem::withTitle("我", ui::BarButtonItem::Style::Plain, press));
        if (c.right) a->navigationItem.setRightBarButtonItem(ui::BarButtonItem::withTitle("存", ui::BarButtonItem::Style::Plain, press));
        auto title = ui::make<ui::Control>(ui::Rect{0, 0, c.titleWidth, 20});
        a->navigationItem.setTitleView(title);
        auto bar = ui::make<ui::NavigationBar>();
        bar->setFrame({0, 20, 320, 44});
        bar->showItemOf(a);
        bar->layoutIfNeeded();
        EXPECT_EQ(title->frame(), c.title);
        if (c.left) {
            // A hit test at the item's centre must find the item, not the title view.
            EXPECT_EQ(bar->hitTest(bar->leftItemView()->center()), bar->leftItemView()) << "the item takes its taps";
        }
    }
}

TEST_F(NavigationTest, NewBarsTakeTheSharedAppearance) {
    // Colours set on the shared appearance before a bar exists show up on a newly made bar.
    ui::NavigationBar::appearance().barTintColor = ui::Color::rgba(0.314, 0.678, 0.557);
    ui::NavigationBar::appearance().tintColor = ui::Color::whiteColor();
    auto navigation = ui::make<ui::NavigationController>(screen("A"));
    EXPECT_EQ(navigation->navigationBar()->barTintColor, ui::Color::rgba(0.314, 0.678, 0.557));
    EXPECT_EQ(navigation->navigationBar()->tintColor, ui::Color::whiteColor());
}

}  // namespace

namespace {

// A screen that shows a navigation bar of its own in its view, as a screen inside a tab
// container does.
class FreeStandingBarTest : public uitest::ScreenTest {
protected:
    // The bar sits under the 20-point status area inside root's view, and root is then shown in
    // the window.
    FreeStandingBarTest() {
        bar->setFrame({0, 20, 320, ui::NavigationBar::kHeight});
        root->view()->addSubview(bar);
        show(root);
    }
    // Null when the bar's title item view is not a label, for example after a custom title view is
    // set.
    std::shared_ptr<ui::Label> titleLabel() const { return std::dynamic_pointer_cast<ui::Label>(bar->titleItemView()); }

    std::shared_ptr<ui::ViewController> root = ui::make<ui::ViewController>();
    std::shared_ptr<ui::NavigationBar> bar = ui::make<ui::NavigationBar>();
};

TEST_F(FreeStandingBarTest, ItShowsItsTopItemAndFollowsChangesToIt) {
    auto item = ui::NavigationItem::create("首页");
    bar->pushNavigationItem(item, true);
    // Running until idle lets the bar lay out for the pushed item.
    env.runUntilIdle();
    EXPECT_EQ(bar->topItem(), item);
    ASSERT_TRUE(titleLabel());
    EXPECT_EQ(titleLabel()->text(), "首页");
    EXPECT_EQ(bar->leftItemView(), nullptr);

    int pressed = 0;
    item->setLeftBarButtonItem(ui::BarButtonItem::withTitle("我", ui::BarButtonItem::Style::Plain, [&] { ++pressed; }));
    item->setRightBarButtonItem(ui::BarButtonItem::withTitle("编辑", ui::BarButtonItem::Style::Plain, [&] { pressed += 10; }));
    env.runUntilIdle();
    ASSERT_TRUE(bar->leftItemView() && bar->rightItemView()) << "a change to the item lays the bar out again";
    std::dynamic_pointer_cast<ui::Button>(bar->leftItemView())->tap();
    std::dynamic_pointer_cast<ui::Button>(bar->rightItemView())->tap();
    // Each button runs its own action: 1 + 10 = 11.
    EXPECT_EQ(pressed, 11);

    auto titleView = ui::make<ui::View>(ui::Rect{0, 0, 200, 44});
    item->setTitleView(titleView);
    item->setRightBarButtonItem(nullptr);
    env.runUntilIdle();
    EXPECT_EQ(bar->titleItemView(), titleView);
    EXPECT_EQ(titleView->superview(), bar);
    // (160, 22) is the middle of the 320 × 44 bar in the bar's own coordinates.
    EXPECT_EQ(titleView->center(), (ui::Point{160, 22})) << "the title view sits in the middle of the bar";
    EXPECT_EQ(bar->rightItemView(), nullptr) << "removing the right item removes its button";
}

TEST_F(FreeStandingBarTest, AnItemAboveAnotherGetsABackButtonThatPopsIt) {
    auto first = ui::NavigationItem::create("列表");
    auto second = ui::NavigationItem::create("详情");
    bar->pushNavigationItem(first, false);
    bar->pushNavigationItem(second, true);
    bar->pushNavigationItem(first, false);   // already on the bar: ignored
    // The ignored push leaves the order as pushed, bottom first.
    EXPECT_EQ(bar->items(), (std::vector{first, second}));
    env.runUntilIdle();

    auto back = std::dynamic_pointer_cast<ui::Button>(bar->leftItemView());
    ASSERT_TRUE(back);
    // The back button carries the title of the item below the top one.
    EXPECT_EQ(back->currentTitle(), "列表");
    back->tap();
    env.runUntilIdle();
    EXPECT_EQ(bar->topItem(), first);
    EXPECT_EQ(titleLabel()->text(), "列表");
    EXPECT_EQ(bar->leftItemView(), nullptr);

    second->setTitle("changed while off the bar");
    EXPECT_FALSE(bar->needsLayout()) << "a popped item no longer reaches the bar";
    // Unlike the navigation controller, the bar pops its last item too; after that a pop gives
    // null.
    EXPECT_EQ(bar->popNavigationItem(false), first);
    EXPECT_EQ(bar->popNavigationItem(false), nullptr);
}

TEST(GradientLayerTest, AHorizontalGradientRunsFromTheLeftToTheRightEdge) {
    const auto clear = ui::Color::white(0, 0);
    const auto opaque = ui::Color::white(0, 1);
    // Alpha goes from 0 at the left edge to 1 at 0.1, stays 1 until 0.9, and falls back to 0 at
    // the right edge.
    auto mask = ui::GradientLayer::horizontal({0, 0, 200, 44}, {100, 22}, {clear, opaque, opaque, clear},
                                              {0, 0.1, 0.9, 1});
    // Unit coordinates: from the middle of the left edge to the middle of the right edge.
    EXPECT_EQ(mask->startPoint, (ui::Point{0, 0.5}));
    EXPECT_EQ(mask->endPoint, (ui::Point{1, 0.5}));
    struct Case { double fraction; double alpha; };
    // Between stops the alpha is linear, so 0.05, halfway from 0 to 0.1, gives 0.5. Fractions
    // outside 0 to 1 take the end colours, which are clear here.
    const Case cases[] = {{-1, 0}, {0, 0}, {0.05, 0.5}, {0.1, 1}, {0.5, 1}, {0.95, 0.5}, {1, 0}, {2, 0}};
    for (const auto& c : cases) EXPECT_NEAR(mask->alphaAt(c.fraction), c.alpha, 1e-9) << c.fraction;

    mask->locations = {0, 0, 0.9, 1};   // the left edge does not fade
    // With two stops at 0, the alpha at 0 is that of the later stop, which is opaque.
    EXPECT_DOUBLE_EQ(mask->alphaAt(0), 1);
    mask->locations.clear();            // colours spread evenly
    // Without locations the four colours sit at 0, 1/3, 2/3 and 1, so 1/6 lies halfway between
    // clear and opaque.
    EXPECT_NEAR(mask->alphaAt(1.0 / 6), 0.5, 1e-9);
}

}  // namespace
