/*
 * Tests the first-start guide that follows the splash: the done button coming up on the fourth
 * picture, the agreement it opens, and where accepting or leaving the agreement leads. Each test
 * starts through firstStart, pages with flick, and moves the test clock with env.advance so
 * slides, fades and delays are done at known times. Accepting stores "sp_guide_need_skip_b2".
 * Leaving stores nothing and ends the application through its exit handler, so the guide shows
 * again on the next start.
 */
#include "app/KMGuideViewController.h"

#include <gtest/gtest.h>

#include "app/KMHelpViewController.h"
#include "ordering/KMSelectCityViewController.h"
#include "platform/base/UserDefaults.h"
#include "platform/harness/Finder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/app/StartupFixture.h"

namespace {

using harness::accessibility;
using harness::text;

class KMGuideViewControllerTest : public apptest::StartupTest {
protected:
    // The first start: the guide follows the splash after a second.
    std::shared_ptr<KMGuideViewController> firstStart() {
        launch();
        // The splash holds the root for a second; checking sooner would find no guide.
        env.advance(1);
        auto guide = rootAs<KMGuideViewController>();
        EXPECT_TRUE(guide) << tree();
        return guide;
    }
    // One flick of a page: positive pages go forward.
    void flick(int pages) {
        // Negative x moves the pages left, that is forward; flick(-1) flips both signs and goes
        // back a page. The second after it lets paging settle.
        ASSERT_TRUE(tester.fling(harness::ofType<ui::ScrollView>("guide pages"), {-200.0 * pages, 0}, {-900.0 * pages, 0}))
            << tester.lastError();
        env.advance(1);
    }
    // A button still fading in is not yet shown: it must be unhidden and fully opaque.
    static bool shown(const ui::Button& button) { return !button.hidden && button.alpha() == 1; }
};

TEST_F(KMGuideViewControllerTest, TheButtonSpringsUpOnTheFourthPictureAndLeavesWhenPagingBack) {
    auto guide = firstStart();
    ASSERT_TRUE(guide);
    const ui::Point resting = guide->doneFixCenter;
    // Rests 50 above the bottom of the 568-high screen; a 40-high button would rest at y 478.
    EXPECT_EQ(resting.y, 568 - guide->doneButton->frame().height() - 50);
    EXPECT_FALSE(shown(*guide->doneButton));
    for (int page = 1; page <= 2; ++page) {
        flick(1);
        EXPECT_FALSE(shown(*guide->doneButton)) << "page " << page;
    }
    // The third flick reaches the fourth picture.
    flick(1);
    EXPECT_TRUE(shown(*guide->doneButton));
    EXPECT_EQ(guide->doneButton->center(), resting);

    flick(-1);
    EXPECT_FALSE(shown(*guide->doneButton));
    EXPECT_GT(guide->doneButton->center().y, 568) << "sent down below the screen";
    flick(1);
    EXPECT_TRUE(shown(*guide->doneButton)) << "and up again on the fourth";
}

TEST_F(KMGuideViewControllerTest, AcceptingTheAgreementLeadsOnByTheFixAndTheHelpAlreadyShown) {
    enum class Goes { City, Help, Home };
    struct Case { const char* name; bool fix; bool helpShown; Goes goes; };
    const Case cases[] = {
        {"no fix", false, false, Goes::City},
        {"a fix, help never shown", true, false, Goes::Help},
        {"a fix, help shown before", true, true, Goes::Home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // Both keys go each round so neither an earlier case's acceptance nor its help flag
        // carries into this one.
        for (const char* key : {"sp_guide_need_skip_b2", KMHelpViewController::kShownKey}) {
            base::UserDefaults::standard().removeObject(key);   // the same home as the case before
        }
        if (c.helpShown) base::UserDefaults::standard().setBool(KMHelpViewController::kShownKey, true);
        auto guide = firstStart();
        ASSERT_TRUE(guide);
        // Given before paging; a fix decides between the city picker and the help or home.
        if (c.fix) giveFix();
        for (int i = 0; i < 3; ++i) flick(1);
        ASSERT_TRUE(tester.tap(accessibility("GuidButtonImage"))) << tester.lastError();
        // Half a second lets the agreement slide in; its origin then sits at y 0.
        env.advance(0.5);
        EXPECT_TRUE(tester.has(text("服务协议"))) << tree();
        EXPECT_EQ(guide->agreementView->frame().origin.y, 0) << "slid up over the guide";
        ASSERT_TRUE(tester.tap(text("阅读并同意该协议"))) << tester.lastError();
        env.advance(1);

        EXPECT_TRUE(base::UserDefaults::standard().boolForKey("sp_guide_need_skip_b2"));
        EXPECT_EQ(rootAs<KMSelectCityViewController>() != nullptr, c.goes == Goes::City) << tree();
        const auto help = std::dynamic_pointer_cast<KMHelpViewController>(guide->presentedViewController());
        EXPECT_EQ(help != nullptr, c.goes == Goes::Help) << tree();
        EXPECT_EQ(atHome(), c.goes == Goes::Home) << tree();
        if (help) {
            // The key is stored as soon as help appears, before the user taps through it.
            EXPECT_TRUE(base::UserDefaults::standard().hasKey(KMHelpViewController::kShownKey)) << "stored on appearing";
            ASSERT_TRUE(tester.tap(accessibility("IconHelpIKnow"))) << tester.lastError();
            env.advance(1);
            EXPECT_TRUE(atHome()) << tree();
        }
    }
}

TEST_F(KMGuideViewControllerTest, LeavingEndsTheApplicationAfterTheCurlAndTheGuideComesAgain) {
    std::vector<int> exits;
    auto guide = firstStart();
    ASSERT_TRUE(guide);
    // Records exit statuses instead of ending the test process.
    ui::Application::shared().exitHandler = [&exits](int status) { exits.push_back(status); };
    for (int i = 0; i < 3; ++i) flick(1);
    ASSERT_TRUE(tester.tap(accessibility("GuidButtonImage")));
    env.advance(0.5);
    ASSERT_TRUE(tester.tap(text("退出"))) << tester.lastError();
    const auto window = ui::Window::keyWindow();
    ASSERT_TRUE(window);
    // The bounds drop to zero at once on the tap, before the curl.
    EXPECT_EQ(window->bounds(), (ui::Rect{0, 0, 0, 0}));
    // At 0.4 s the curl still runs and no exit has come; at 0.5 s the exit comes with status 0 and
    // the curl is over.
    env.advance(0.4);
    EXPECT_EQ(window->runningTransition(), ui::WindowTransition::CurlDown) << "the page curls down";
    EXPECT_TRUE(exits.empty());
    env.advance(0.1);
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(window->runningTransition(), std::nullopt);
    // Leaving stores no skip flag, which is why the guide comes again.
    EXPECT_FALSE(base::UserDefaults::standard().hasKey("sp_guide_need_skip_b2"));
}

TEST_F(KMGuideViewControllerTest, TheAgreementIsTheBuiltInText) {
    auto guide = firstStart();
    ASSERT_TRUE(guide);
    for (int i = 0; i < 3; ++i) flick(1);
    ASSERT_TRUE(tester.tap(accessibility("GuidButtonImage")));
    // Runs until idle so the agreement web view has loaded its text.
    env.runUntilIdle();
    ASSERT_TRUE(guide->agreementWebView);
    EXPECT_EQ(guide->agreementWebView->title(), "服务协议");
    // The text is loaded without a base address, so the current URL stays about:blank.
    EXPECT_EQ(guide->agreementWebView->currentURL(), "about:blank") << "no base address";
}

}  // namespace
