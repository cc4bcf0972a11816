/*
 * Checks KMAlertView: a card centred over a dimmed backdrop on a 320 × 568 TestScreen, holding an
 * optional title, message and buttons. Frames follow from the deterministic text measurer
 * described before the layout test. RecordingDelegate notes for each press whether the card was
 * still visible and the alert still attached. That proves the delegate hears before the card hides
 * and before the fade removes the alert after kFadeDuration. LeaveQuestion takes the subclass
 * path, where init builds a custom card instead of the standard one. Further cases cover showing,
 * backdrop taps, the keyboard, nested alerts, restyling setters and rebuilding the card.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMToast.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/TextField.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Records every press and what the alert looked like at that moment.
class RecordingDelegate : public KMAlertViewDelegate {
public:
    // The state of the alert at the moment the delegate is told: whether the card was still shown
    // and whether the alert was still in a view.
    struct Press {
        long index;
        bool cardVisible;
        bool inHost;
    };
    std::vector<Press> presses;
    // Runs after the press is recorded, so a test can act from inside the callback, as when
    // opening a second alert.
    std::function<void()> onPress;

    void alertView(KMAlertView& alert, long index) override {
        presses.push_back({index, !alert.contentView()->hidden, alert.superview() != nullptr});
        if (onPress) onPress();
    }
};

// A pop-up that builds its own card, the way the application's custom alerts do: a 240 × 200
// card whose one button answers 1 to the delegate and closes the alert.
class LeaveQuestion : public KMAlertView {
public:
    // Counts calls to initContentView, so a test can show that building the alert makes the card
    // exactly once.
    int cardsBuilt = 0;
    std::shared_ptr<ui::Button> leave;

    void initContentView() override {
        ++cardsBuilt;
        auto card = ui::make<ui::View>();
        card->setFrame({0, 0, 240, 200});
        leave = ui::make<ui::Button>();
        leave->setFrame({20, 140, 200, 40});
        leave->setTitle("离开");
        // The delegate is held weakly, so it is locked before use. It hears index 1 before hide(),
        // which keeps the order the standard buttons follow.
        leave->addTarget(ui::ControlEvent::TouchUpInside, [this] {
            if (const auto listener = delegate.lock()) listener->alertView(*this, 1);
            hide();
        });
        card->addSubview(leave);
        setContentView(card);
    }

protected:
    // The base init runs first and the card is built after it. With this order the subclass's card
    // becomes the content view, and no title label is made.
    void init() override {
        KMAlertView::init();
        initContentView();
    }
};

class KMAlertViewTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    kmuitest::TestScreen screen = kmuitest::TestScreen::show();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    std::shared_ptr<KMAlertView> alert(std::optional<std::string> title, std::optional<std::string> message,
                                       std::vector<std::string> buttons) {
        // Each alert reports to the fixture's one delegate, so a test clears presses before
        // reusing it.
        return KMAlertView::create(std::move(title), std::move(message), delegate, std::move(buttons));
    }
};

// On the 320 × 568 screen the card is 290 wide. The deterministic measurer advances a Chinese
// character by the font size and makes a line 1.2 × the size high: "提示" at 17 is 34 × 21
// (rounded up), the nine-character message at 15 is one line 18 high, twenty characters at
// 15 wrap into two lines (36).
TEST_F(KMAlertViewTest, TheStandardCardIsLaidOutFromItsTexts) {
    const std::string message = "确定要退出登录吗？";
    const std::string longMessage = "这是一条很长的提示信息需要折成两行才能放下";
    const std::string longTitle = "这是一个很长很长的标题需要折成两行显示";
    struct Case {
        const char* name;
        std::optional<std::string> title;
        std::optional<std::string> message;
        std::vector<std::string> buttons;
        ui::Rect card;
        double separatorY;
        std::vector<ui::Rect> buttonFrames;
    };
    // Three buttons share the 290-point card with four 30-point gaps, so each is (290 - 120) / 3
    // wide.
    const double third = (290.0 - 120) / 3;
    // For the first case, the message top at 54 plus its 18 and a 10 gap puts the buttons at 82.
    // The card is 82 + 40 + 11 = 133 high and centred at (568 - 133) / 2 = 217.5. Two buttons
    // split 290 - 90 into 100 each.
    const Case cases[] = {
        {"title, message, two buttons", "提示", message, {"取消", "确定"}, {15, 217.5, 290, 133}, 41,
         {{30, 82, 100, 40}, {160, 82, 100, 40}}},
        {"one button spans the card", "提示", message, {"知道了"}, {15, 217.5, 290, 133}, 41, {{30, 82, 230, 40}}},
        {"three buttons", "提示", message, {"一", "二", "三"}, {15, 217.5, 290, 133}, 41,
         {{30, 82, third, 40}, {30 + 1 * (third + 30), 82, third, 40}, {30 + 2 * (third + 30), 82, third, 40}}},
        {"no buttons", "提示", message, {}, {15, 245, 290, 78}, 41, {}},
        {"no title", std::nullopt, message, {"确定"}, {15, 228, 290, 112}, 20, {{30, 61, 230, 40}}},
        {"empty title", "", message, {"确定"}, {15, 228, 290, 112}, 20, {{30, 61, 230, 40}}},
        {"no message", "提示", std::nullopt, {"取消", "确定"}, {15, 226.5, 290, 115}, 41,
         {{30, 64, 100, 40}, {160, 64, 100, 40}}},
        {"two-line message", "提示", longMessage, {"确定"}, {15, 208.5, 290, 151}, 41, {{30, 100, 230, 40}}},
        {"two-line title", longTitle, message, {"确定"}, {15, 207.5, 290, 153}, 61, {{30, 102, 230, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = alert(c.title, c.message, c.buttons);
        EXPECT_EQ(view->frame(), ui::Rect(0, 0, 320, 568));
        EXPECT_EQ(view->contentView()->frame(), c.card);
        EXPECT_EQ(view->separatorView->frame(), ui::Rect(0, c.separatorY, 290, 1));
        // An empty title is laid out like a missing one and makes no title label.
        EXPECT_EQ(view->titleLabel != nullptr, c.title && !c.title->empty());
        if (c.message) {
            ASSERT_TRUE(view->messageLabel);
            // The message starts 13 below the separator and keeps a 10-point inset on each side of
            // the card (290 - 20 = 270).
            EXPECT_EQ(view->messageLabel->frame().y(), c.separatorY + 13);
            EXPECT_EQ(view->messageLabel->frame().width(), 270);
        }
        ASSERT_EQ(view->buttonArray.size(), c.buttonFrames.size());
        for (std::size_t i = 0; i < c.buttonFrames.size(); ++i) {
            // A near comparison is used because the three-button widths are not whole points.
            EXPECT_TRUE(kmuitest::rectNear(view->buttonArray[i]->frame(), c.buttonFrames[i])) << "button " << i;
        }
    }
}

TEST_F(KMAlertViewTest, TheTitleRowIsCentredOverItsMeasuredText) {
    auto view = alert("提示", "内容", {"确定"});
    // The title row is 39 wide and centred at (290 - 39) / 2 = 125.5, with the 34-wide label at
    // its left edge.
    EXPECT_EQ(view->titleView->frame(), ui::Rect(125.5, 10, 39, 21));
    EXPECT_EQ(view->titleLabel->frame(), ui::Rect(0, 1, 34, 21));
    EXPECT_EQ(view->messageLabel->frame(), ui::Rect(10, 54, 270, 18));
}

TEST_F(KMAlertViewTest, TheLastButtonIsGreenAndTheOthersWhite) {
    auto view = alert("提示", "内容", {"取消", "确定"});
    const auto& left = view->buttonArray[0];
    const auto& right = view->buttonArray[1];
    EXPECT_EQ(left->titleColorForState(ui::ControlState::Normal), ui::Color::blackColor());
    EXPECT_EQ(left->backgroundImageForState(ui::ControlState::Normal)->name(), "WhiteButtonImageOff");
    EXPECT_EQ(right->titleColorForState(ui::ControlState::Normal), ui::Color::whiteColor());
    EXPECT_EQ(right->backgroundImageForState(ui::ControlState::Normal)->name(), "GreenButtonImageOff");
    // The last button gets the white style first and then the green one, so the white style's
    // border width of 1 remains.
    EXPECT_EQ(right->layer.borderWidth, 1) << "the white style's border stays under the green one";
}

TEST_F(KMAlertViewTest, APressTellsTheDelegateItsTitlePositionBeforeTheAlertCloses) {
    struct Case {
        const char* name;
        std::vector<std::string> buttons;
        std::size_t pressed;
        long reported;
    };
    const Case cases[] = {
        {"single button", {"确定"}, 0, 0},
        {"left of two", {"取消", "确定"}, 0, 0},
        {"right of two", {"取消", "确定"}, 1, 1},
        {"third of three", {"一", "二", "三"}, 2, 2},
        {"equal titles report the first", {"好", "好"}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->presses.clear();
        auto view = alert("提示", "内容", c.buttons);
        view->show();
        ASSERT_TRUE(view->buttonArray[c.pressed]->tap()) << screen.tree();
        ASSERT_EQ(delegate->presses.size(), 1u);
        EXPECT_EQ(delegate->presses[0].index, c.reported);
        EXPECT_TRUE(delegate->presses[0].cardVisible) << "the delegate is told first";
        EXPECT_TRUE(delegate->presses[0].inHost);
        // The card hides at once, while the alert itself stays attached until the fade has run.
        EXPECT_TRUE(view->contentView()->hidden);
        env.advance(KMAlertView::kFadeDuration);
        EXPECT_EQ(view->superview(), nullptr) << screen.tree();
    }
}

TEST_F(KMAlertViewTest, EqualTitlesShareTheFirstPlace) {
    auto view = alert("提示", "内容", {"好", "好"});
    // Equal titles also share a frame: both buttons are placed where the first one is.
    EXPECT_EQ(view->buttonArray[0]->frame(), view->buttonArray[1]->frame());
}

TEST_F(KMAlertViewTest, ShowPutsTheAlertOverTheTopmostViewAndFadesTheBackdropIn) {
    auto view = alert("提示", "内容", {"确定"});
    view->show();
    EXPECT_EQ(view->superview(), screen.top());
    // The alert goes on the topmost view, in front of its other subviews.
    EXPECT_EQ(screen.top()->subviews().back(), view);
    EXPECT_DOUBLE_EQ(view->backgroundView->alpha(), KMAlertView::kBackdropAlpha);
    const auto& pops = view->contentView()->layer.addedAnimations();
    ASSERT_EQ(pops.size(), 1u);
    // The pop is one animation with three values that lasts kPopDuration.
    EXPECT_EQ(pops[0].second.values.size(), 3u);
    EXPECT_DOUBLE_EQ(pops[0].second.duration, KMAlertView::kPopDuration);
}

TEST_F(KMAlertViewTest, TapsOnTheBackdropAreSwallowed) {
    auto view = alert("提示", "内容", {"确定"});
    view->show();
    // The point (5, 5) lies on the backdrop, outside the card, and the tap neither calls the
    // delegate nor closes the alert.
    const auto hit = screen.window->hitTest({5, 5});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isDescendantOf(view.get())) << screen.tree();
    EXPECT_TRUE(delegate->presses.empty());
    EXPECT_EQ(view->superview(), screen.top());
}

TEST_F(KMAlertViewTest, WithoutAKeyWindowNothingShows) {
    // With no window there is no topmost view, so show() attaches nothing.
    screen.window.reset();
    auto view = alert("提示", "内容", {"确定"});
    view->show();
    EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(KMAlertViewTest, ShowClosesTheKeyboardButShowInViewLeavesItUp) {
    auto field = ui::make<ui::TextField>();
    field->setFrame({10, 10, 200, 30});
    screen.root->view()->addSubview(field);

    ASSERT_TRUE(field->becomeFirstResponder());
    // showInView keeps the text field as first responder; only show() ends editing.
    alert("提示", "内容", {"确定"})->showInView(screen.root->view());
    EXPECT_TRUE(field->isFirstResponder());

    alert("提示", "内容", {"确定"})->show();
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(KMAlertViewTest, ADelegateMayOpenTheNextAlertWhileTheFirstFades) {
    std::shared_ptr<KMAlertView> second;
    // The second alert is shown from inside the first alert's delegate call, while the first is
    // still attached.
    delegate->onPress = [&] {
        second = alert("第二个", "内容", {"确定"});
        second->show();
    };
    auto first = alert("第一个", "内容", {"确定"});
    first->show();
    first->buttonArray[0]->tap();
    ASSERT_TRUE(second);
    EXPECT_EQ(first->superview(), screen.top());
    EXPECT_EQ(second->superview(), screen.top());
    env.advance(KMAlertView::kFadeDuration);
    EXPECT_EQ(first->superview(), nullptr);
    // Removing the first alert after its fade leaves the second in place on the same host.
    EXPECT_EQ(second->superview(), screen.top()) << screen.tree();
}

TEST_F(KMAlertViewTest, AHiddenAlertLeavesEvenWhenItsFadeIsCutShort) {
    auto view = alert("提示", "内容", {"确定"});
    view->show();
    view->hide();
    // Cutting the backdrop's fade short still removes the alert.
    view->backgroundView->layer.removeAllAnimations();
    EXPECT_EQ(view->superview(), nullptr) << screen.tree();
}

TEST_F(KMAlertViewTest, AnAlertWithoutButtonsClosesOnlyFromCode) {
    auto view = alert("提示", "内容", {});
    view->show();
    // With no buttons nothing can close the alert from the screen, so it stays after ten seconds
    // until hide() is called.
    env.advance(10);
    EXPECT_EQ(view->superview(), screen.top());
    view->hide();
    env.advance(KMAlertView::kFadeDuration);
    EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(KMAlertViewTest, AHostShowsACustomCardCentredAndClosesThroughIt) {
    // create() without texts makes no card and no buttons, leaving the content view to the caller.
    auto host = KMAlertView::create();
    EXPECT_EQ(host->contentView(), nullptr);
    EXPECT_TRUE(host->buttonArray.empty());
    auto card = ui::make<ui::View>();
    card->setFrame({0, 0, 260, 200});
    host->setContentView(card);
    // The card is centred on the screen: x (320 - 260) / 2 = 30 and y (568 - 200) / 2 = 184.
    EXPECT_EQ(card->frame(), ui::Rect(30, 184, 260, 200));
    host->show();
    EXPECT_EQ(host->superview(), screen.top());
    // The card's superview is the alert itself, so a card can close its own host.
    std::static_pointer_cast<KMAlertView>(card->superview())->hide();
    env.advance(KMAlertView::kFadeDuration);
    EXPECT_EQ(host->superview(), nullptr);
}

TEST_F(KMAlertViewTest, SettersRestyleWithoutRelayout) {
    auto view = alert("提示", "内容", {"取消", "确定"});
    const ui::Rect messageFrame = view->messageLabel->frame();
    view->setTitleColor(ui::Color::redColor(), 0);
    // A size of 13.7 takes effect as 13, and false aligns the message to the left; the title's
    // size 0 left its font at 17.
    view->setMessageColor(std::nullopt, 13.7, false);
    view->setButtonTitleColor(ui::Color::blueColor(), 18, 1);
    view->setButtonTitleColor(ui::Color::blueColor(), 18, 7);   // no such button: ignored

    EXPECT_EQ(view->titleLabel->textColor, ui::Color::redColor());
    EXPECT_EQ(view->titleLabel->font.pointSize, 17);
    EXPECT_EQ(view->messageLabel->font.pointSize, 13);
    EXPECT_EQ(view->messageLabel->textAlignment, ui::TextAlignment::Left);
    // Restyling changes neither the message frame nor any other layout.
    EXPECT_EQ(view->messageLabel->frame(), messageFrame);
    EXPECT_EQ(view->buttonArray[1]->titleColorForState(ui::ControlState::Normal), ui::Color::blueColor());
    EXPECT_EQ(view->buttonArray[1]->titleFont().pointSize, 18);
}

TEST_F(KMAlertViewTest, SettingTheMessageRebuildsTheCard) {
    auto view = alert("提示", std::nullopt, {"确定"});
    const auto oldCard = view->contentView();
    view->setMessage("新的内容");
    // setMessage builds a new card and removes the old one from the alert, while the buttons are
    // made again from the same titles.
    EXPECT_NE(view->contentView(), oldCard);
    EXPECT_EQ(oldCard->superview(), nullptr);
    ASSERT_TRUE(view->messageLabel);
    EXPECT_EQ(view->messageLabel->text(), "新的内容");
    EXPECT_EQ(view->buttonArray.size(), 1u);
}

TEST_F(KMAlertViewTest, ASubclassBuildsItsOwnCardOnceAndAnswersWithItsOwnIndex) {
    auto question = ui::make<LeaveQuestion>();
    question->delegate = delegate;
    EXPECT_EQ(question->cardsBuilt, 1);
    // The 240 × 200 card is centred, at x (320 - 240) / 2 = 40 and y 184.
    EXPECT_EQ(question->contentView()->frame(), ui::Rect(40, 184, 240, 200));
    EXPECT_EQ(question->titleLabel, nullptr);

    question->show();
    ASSERT_TRUE(question->leave->tap()) << screen.tree();
    ASSERT_EQ(delegate->presses.size(), 1u);
    EXPECT_EQ(delegate->presses[0].index, 1);
    EXPECT_TRUE(delegate->presses[0].cardVisible);
    env.advance(KMAlertView::kFadeDuration);
    EXPECT_EQ(question->superview(), nullptr) << screen.tree();
}

TEST_F(KMAlertViewTest, ShowingEndsWhatStillAnimatesOnTheHost) {
    KMToast::showHUDWithText("提示");
    const auto notice = std::dynamic_pointer_cast<ui::ProgressIndicator>(screen.top()->subviews().back());
    ASSERT_TRUE(notice && notice->hasRunningAnimations()) << screen.tree();
    alert("提示", "内容", {"确定"})->show();
    // Showing an alert ends the toast's running animation at its end state, and the toast stays
    // shown.
    EXPECT_FALSE(notice->hasRunningAnimations()) << "the notice's zoom jumps to its end";
    EXPECT_TRUE(notice->isShown());
}

}  // namespace
