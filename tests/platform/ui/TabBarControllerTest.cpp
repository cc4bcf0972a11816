/*
 * Tests a tab bar controller: selection before and after pages are set, the order of appearance
 * calls when switching, delegate vetoes of tab taps, layout with and without the tab bar, and
 * appearance passed through an enclosing navigation controller. Listener records each question and
 * each selection by page title and refuses one page; PlainListener only counts selections. The
 * fixture reuses ScreenTest's window and log with two logging pages titled P0 and P1.
 */
#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "tests/platform/ui/ScreenTest.h"

namespace {

using uitest::Log;
using uitest::LoggingScreen;

// Records selections and refuses the pages it is told to.
class Listener : public ui::TabBarControllerDelegate, public ui::TabBarControllerShouldSelect {
public:
    // Compared by pointer with each page asked about; while it is null no page is refused.
    std::shared_ptr<ui::ViewController> refused;
    std::vector<std::string> asked;
    std::vector<std::string> selected;
    // Every question is recorded before it is answered, so refused taps show up in the list too.
    bool shouldSelectViewController(ui::TabBarController&, const std::shared_ptr<ui::ViewController>& page) override {
        asked.push_back(page->title());
        return page != refused;
    }
    void didSelectViewController(ui::TabBarController&, const std::shared_ptr<ui::ViewController>& page) override {
        selected.push_back(page->title());
    }
};

// A delegate without the optional question.
class PlainListener : public ui::TabBarControllerDelegate {
public:
    int selections = 0;
    void didSelectViewController(ui::TabBarController&, const std::shared_ptr<ui::ViewController>&) override {
        ++selections;
    }
};

class TabBarControllerTest : public uitest::ScreenTest {
protected:
    std::shared_ptr<ui::TabBarController> tabs = ui::make<ui::TabBarController>();
    std::shared_ptr<LoggingScreen> first = screen("P0");
    std::shared_ptr<LoggingScreen> second = screen("P1");
};

TEST_F(TabBarControllerTest, NothingIsSelectedBeforePagesAreSet) {
    EXPECT_EQ(tabs->selectedIndex(), ui::TabBarController::kNoSelection);
    EXPECT_EQ(tabs->selectedViewController(), nullptr);
    // With no pages an index is ignored and the selection stays empty.
    tabs->setSelectedIndex(0);
    EXPECT_EQ(tabs->selectedIndex(), ui::TabBarController::kNoSelection);

    // Setting pages selects the first one and links each page back to this controller.
    tabs->setViewControllers({first, second});
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(first->tabBarController(), tabs);
}

TEST_F(TabBarControllerTest, OnlyTheSelectedPageAppearsAndSwitchingSendsTheCallsInOrder) {
    tabs->setViewControllers({first, second});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    EXPECT_EQ(log, (Log{"P0 did-load", "P0 will-appear", "P0 did-appear"}));
    log.clear();

    tabs->setSelectedIndex(1);
    // The new page loads first, then the two "will" calls run before the two "did" calls, each
    // pair with the old page first.
    EXPECT_EQ(log, (Log{"P1 did-load", "P0 will-disappear", "P1 will-appear", "P0 did-disappear", "P1 did-appear"}));
    EXPECT_EQ(second->view()->superview(), tabs->view());
    // Only the selected page's view stays in the container; the old one is taken out.
    EXPECT_EQ(first->view()->superview(), nullptr);
    log.clear();

    tabs->setSelectedIndex(1);
    // Index 5 is past the two pages, and index 1 is already selected, so neither sends any calls.
    tabs->setSelectedIndex(5);
    EXPECT_TRUE(log.empty()) << "the same page or one past the end changes nothing";

    tabs->setSelectedViewController(first);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
}

TEST_F(TabBarControllerTest, TabTapsAskTheDelegateFirst) {
    auto listener = std::make_shared<Listener>();
    listener->refused = second;
    tabs->delegate = listener;
    tabs->setViewControllers({first, second});
    show(tabs);
    // Layout builds the tab bar's buttons, one per page, which the taps below need.
    tabs->view()->layoutIfNeeded();
    ASSERT_EQ(tabs->tabBar()->buttons().size(), 2u);

    // The delegate refuses P1, so the tap neither switches pages nor sends appearance calls.
    tabs->tabBar()->buttons()[1]->tap();
    EXPECT_EQ(tabs->selectedIndex(), 0u) << "refused";
    EXPECT_TRUE(log.empty());

    tabs->tabBar()->buttons()[0]->tap();
    EXPECT_EQ(listener->asked, (std::vector<std::string>{"P1", "P0"}));
    EXPECT_EQ(listener->selected, (std::vector<std::string>{"P0"})) << "a tap on the selected tab still reports";

    listener->refused = nullptr;
    tabs->tabBar()->buttons()[1]->tap();
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_TRUE(tabs->tabBar()->buttons()[1]->isSelected());

    // PlainListener lacks the should-select interface, so the controller has no one to ask and the
    // tap selects.
    auto plain = std::make_shared<PlainListener>();
    tabs->delegate = plain;
    tabs->tabTapped(0);
    EXPECT_EQ(tabs->selectedIndex(), 0u) << "a delegate without the question does not block";
    EXPECT_EQ(plain->selections, 1);
}

TEST_F(TabBarControllerTest, TheTabBarCanBeHidden) {
    first->edgesForExtendedLayout = ui::RectEdge::None;
    tabs->setViewControllers({first});
    show(tabs);
    // The window is 568 high and the bar 49; with no extended edges the page ends where the bar
    // starts.
    EXPECT_EQ(first->view()->frame(), (ui::Rect{0, 0, 320, 568 - 49}));
    EXPECT_EQ(tabs->tabBar()->frame(), (ui::Rect{0, 568 - 49, 320, 49}));
    tabs->tabBar()->hidden = true;
    // Setting new pages relays out the kept page, which now takes the full height since the bar is
    // hidden.
    tabs->setViewControllers({second, first});
    EXPECT_EQ(tabs->selectedViewController(), first) << "the selected page is kept when it stays";
    EXPECT_EQ(first->view()->frame(), (ui::Rect{0, 0, 320, 568}));
}

TEST_F(TabBarControllerTest, ThePagesAppearWithTheirContainer) {
    tabs->setViewControllers({first, second});
    // The tab controller is the navigation root, and its pages find the navigation controller
    // through it.
    auto navigation = ui::make<ui::NavigationController>(tabs);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    EXPECT_EQ(first->navigationController(), navigation);
    log.clear();

    auto pushed = screen("Detail");
    navigation->pushViewController(pushed, false);
    // Pushing covers the tabs, so only the selected page P0 gets disappearance calls; P1 was never
    // shown and gets none.
    EXPECT_EQ(log, (Log{"Detail did-load", "P0 will-disappear", "Detail will-appear", "P0 did-disappear",
                        "Detail did-appear"}));
}

}  // namespace
