/*
 * Tests focus changes between text inputs, the keyboard notifications they trigger, delegate
 * checks on user edits, return-key handling, secure entry and text view sizing. The fixture puts
 * two text fields and a text view in a visible key window and gives each a logging delegate. It
 * also subscribes to the keyboard and text-change notifications, and all of these write into one
 * shared log, so each test can check the exact order of events. Keyboard entries record the y of
 * the end frame, and time only moves on when env.advance is called.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <string>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using ui::Rect;
using Log = std::vector<std::string>;

// Records each delegate call in the shared log, prefixed with its name. allowReturn and refused
// decide its answers.
class FieldLog : public ui::TextFieldDelegate {
public:
    FieldLog(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    bool allowReturn = true;
    std::string refused;   // a replacement this delegate refuses
    void textFieldDidBeginEditing(ui::TextField&) override { log_.push_back(name_ + " begin"); }
    void textFieldDidEndEditing(ui::TextField&) override { log_.push_back(name_ + " end"); }
    bool textFieldShouldReturn(ui::TextField&) override {
        log_.push_back(name_ + " return?");
        return allowReturn;
    }
    // Logs the range and the replacement. It refuses only a replacement equal to refused, and a
    // refused edit posts no change notification.
    bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange r, const std::string& s) override {
        log_.push_back(fmt::format("{} change {},{} '{}'", name_, r.location, r.length, s));
        return s != refused;
    }

private:
    std::string name_;
    // Refers to the fixture's log, which is declared before the delegates and so outlives them.
    Log& log_;
};

class AreaLog : public ui::TextViewDelegate {
public:
    explicit AreaLog(Log& log) : log_(log) {}
    void textViewDidBeginEditing(ui::TextView&) override { log_.push_back("area begin"); }
    void textViewDidEndEditing(ui::TextView&) override { log_.push_back("area end"); }
    // Logs the text as it is after the change.
    void textViewDidChange(ui::TextView& v) override { log_.push_back("area changed '" + v.text() + "'"); }

private:
    Log& log_;
};

class TextInputTest : public ::testing::Test {
protected:
    TextInputTest() {
        window->makeKeyAndVisible();
        window->addSubview(first);
        window->addSubview(second);
        window->addSubview(area);
        first->delegate = firstLog;
        second->delegate = secondLog;
        area->delegate = areaLog;
        auto& center = base::NotificationCenter::defaultCenter();
        for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardDidShowNotification,
                                 ui::kKeyboardWillHideNotification, ui::kKeyboardDidHideNotification}) {
            // name is captured so each entry shows which of the four notifications arrived.
            center.addObserver(this, name, [this, name](const base::Notification& n) {
                const auto end = ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey);
                // Writes -1 when the userInfo has no end frame.
                log.push_back(fmt::format("{} y={:g}", name, end ? end->y() : -1));
            });
        }
        for (const char* name : {ui::kTextFieldTextDidChangeNotification, ui::kTextViewTextDidChangeNotification}) {
            center.addObserver(this, name, [this](const base::Notification&) { log.push_back("notified"); });
        }
    }
    // The observers capture this. Removing them stops later notifications from writing into a
    // destroyed log.
    ~TextInputTest() override { base::NotificationCenter::defaultCenter().removeObserver(this); }

    testsupport::TaskEnvironment env;
    Log log;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<ui::TextField> first = ui::make<ui::TextField>(Rect{0, 0, 200, 30});
    std::shared_ptr<ui::TextField> second = ui::make<ui::TextField>(Rect{0, 40, 200, 30});
    std::shared_ptr<ui::TextView> area = ui::make<ui::TextView>(Rect{0, 80, 200, 100});
    std::shared_ptr<FieldLog> firstLog = std::make_shared<FieldLog>("first", log);
    std::shared_ptr<FieldLog> secondLog = std::make_shared<FieldLog>("second", log);
    std::shared_ptr<AreaLog> areaLog = std::make_shared<AreaLog>(log);
};

TEST_F(TextInputTest, MovingFocusEndsTheOldInputBeforeBeginningTheNewAndKeepsTheKeyboardUp) {
    // The keyboard rests on the bottom of the 568-point screen: up at 568 - 216 = 352.
    ASSERT_TRUE(first->becomeFirstResponder());
    EXPECT_EQ(log, (Log{"first begin", "UIKeyboardWillShowNotification y=352"}));
    // The did-show notification comes only after the animation duration has passed.
    env.advance(ui::Keyboard::kAnimationDuration);
    EXPECT_EQ(log.back(), "UIKeyboardDidShowNotification y=352");
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());

    log.clear();
    ASSERT_TRUE(second->becomeFirstResponder());
    ASSERT_TRUE(area->becomeFirstResponder());
    env.advance(1);
    // The old input ends before the new one begins. Because the keyboard stays up while focus
    // moves, no keyboard notification is posted.
    EXPECT_EQ(log, (Log{"first end", "second begin", "second end", "area begin"})) << "no keyboard notifications";
    EXPECT_FALSE(first->isEditing());
    EXPECT_FALSE(second->isEditing());
    EXPECT_TRUE(area->isEditing());

    log.clear();
    // Ending editing on the window resigns the text view and starts the keyboard down to y = 568.
    EXPECT_TRUE(window->endEditing(false));
    EXPECT_EQ(log, (Log{"area end", "UIKeyboardWillHideNotification y=568"}));
    env.advance(ui::Keyboard::kAnimationDuration);
    EXPECT_EQ(log.back(), "UIKeyboardDidHideNotification y=568");
    EXPECT_EQ(ui::Keyboard::shared().frame(), (Rect{0, 568, 320, 216}));
}

TEST_F(TextInputTest, AKeyboardThatTurnsBackBeforeItArrivesSendsOnlyTheLastDidNotification) {
    first->becomeFirstResponder();
    // Resigning during the show animation posts will-hide at once. After time advances, only
    // did-hide follows, and did-show is never posted.
    first->resignFirstResponder();
    env.advance(1);
    EXPECT_EQ(log, (Log{"first begin", "UIKeyboardWillShowNotification y=352", "first end",
                        "UIKeyboardWillHideNotification y=568", "UIKeyboardDidHideNotification y=568"}));
}

TEST_F(TextInputTest, UserEditsAskTheDelegateAndNotifyButCodeChangesDoNot) {
    first->setText("code");
    first->becomeFirstResponder();
    log.clear();
    firstLog->refused = "x";
    // Tracing the ranges: "code" is 4 units, so 中 goes in at 4,0. The refused "x" is logged at 5,0
    // but posts no notification. The emoji goes in at 5,0 and makes the text 7 units long.
    // deleteBackward then removes both of its units (5,2).
    EXPECT_TRUE(first->insertText("中"));
    EXPECT_FALSE(first->insertText("x"));
    EXPECT_TRUE(first->insertText("😀"));
    EXPECT_TRUE(first->deleteBackward());
    EXPECT_TRUE(first->replaceText({0, 2}, "C"));
    // Setting text by code neither asks the delegate nor notifies, so this adds nothing to the
    // log.
    first->setText("again by code");
    EXPECT_EQ(log, (Log{"first change 4,0 '中'", "notified", "first change 5,0 'x'", "first change 5,0 '😀'",
                        "notified", "first change 5,2 ''", "notified", "first change 0,2 'C'", "notified"}))
        << "ranges count UTF-16 units; the emoji takes two";
    EXPECT_EQ(first->text(), "again by code");

    second->setText("idle");
    EXPECT_FALSE(second->insertText("y")) << "an input that does not edit takes no keys";
    EXPECT_EQ(second->text(), "idle");
}

TEST_F(TextInputTest, TheTextViewReportsEachChangeToItsDelegateAndTheReturnKeyInsertsANewLine) {
    area->becomeFirstResponder();
    log.clear();
    area->insertText("a");
    area->insertText("\n");
    area->setText("by code");
    // The delegate and the notification both see the newline inserted like any other text, and
    // setText adds no entry.
    EXPECT_EQ(log, (Log{"area changed 'a'", "notified", "area changed 'a\n'", "notified"}));

    area->editable = false;
    area->resignFirstResponder();
    // editable is turned off after focus is resigned. A text view that is not editable refuses to
    // become first responder.
    EXPECT_FALSE(area->becomeFirstResponder()) << "a read-only text view takes no focus";
}

TEST_F(TextInputTest, TheReturnKeyAsksTheDelegateAndEndsEditingOnlyForEndOnExitHandlers) {
    struct Case {
        const char* name;
        bool allowReturn;
        bool endOnExitHandler;
        bool taken;
        bool stillEditing;
    };
    // Rows: no handler means the return is taken and editing continues. With an end-on-exit
    // handler, editing ends and the handler fires once. If the delegate refuses, the return is not
    // taken and nothing else happens.
    const Case cases[] = {
        {"no handler", true, false, true, true},
        {"end-on-exit handler", true, true, true, false},
        {"delegate refuses", false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = ui::make<ui::TextField>(Rect{0, 200, 200, 30});
        window->addSubview(field);
        auto delegate = std::make_shared<FieldLog>("f", log);
        delegate->allowReturn = c.allowReturn;
        field->delegate = delegate;
        int exits = 0;
        // The handler captures exits by reference. The field is removed at the end of each pass,
        // before exits goes out of scope.
        if (c.endOnExitHandler) field->addTarget(ui::ControlEvent::EditingDidEndOnExit, [&] { ++exits; });
        field->becomeFirstResponder();
        EXPECT_EQ(field->pressReturn(), c.taken);
        EXPECT_EQ(field->isEditing(), c.stillEditing);
        EXPECT_EQ(exits, c.endOnExitHandler && c.allowReturn ? 1 : 0);
        // Each case adds a fresh field, so removing it keeps the next case from sharing the window
        // with it.
        field->removeFromSuperview();
    }
}

TEST_F(TextInputTest, SecureEntryIsDrawnAndDescribedWithoutItsText) {
    first->secureTextEntry = true;
    first->setText("p4ss");
    const auto drawn = first->render();
    EXPECT_EQ(first->describe().find("p4ss"), std::string::npos) << first->describe();
    bool sawMask = false;
    // A four-character secret is drawn as four asterisks.
    for (const auto& op : drawn.ops()) sawMask = sawMask || op.text == "****";
    EXPECT_TRUE(sawMask);
}

TEST_F(TextInputTest, TheTextViewFitsItsWrappedTextInsideItsMargins) {
    area->font = ui::Font::system(10);   // 5 per latin character, lines 12 high; margins 8 above and below
    struct Case {
        const char* name;
        const char* text;
        ui::Size limit;
        ui::Size fitted;
    };
    // Heights are 16 of margins plus 12 per line: one line gives 28, and five lines give 76. "aaaa
    // bbbb" is 45 wide, but after the side margins come off the width of 50 it wraps to two lines
    // (40). A height of 0 means no limit, and any other height caps the result.
    const Case cases[] = {
        {"empty: the margins", "", {200, 400}, {200, 16}},
        {"one line", "hello", {200, 400}, {200, 28}},
        {"wrapped within the width less the side margins", "aaaa bbbb", {50, 400}, {50, 40}},
        {"line breaks", "a\nb\nc", {200, 400}, {200, 52}},
        {"limited by the height", "a\nb\nc\nd\ne", {200, 50}, {200, 50}},
        {"no height limit", "a\nb\nc\nd\ne", {200, 0}, {200, 76}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        area->setText(c.text);
        EXPECT_EQ(area->sizeThatFits(c.limit), c.fitted);
    }
}

TEST_F(TextInputTest, AReturnKeyThatNeedsTextIsOffWhileThereIsNone) {
    area->enablesReturnKeyAutomatically = true;
    first->enablesReturnKeyAutomatically = true;
    area->becomeFirstResponder();
    log.clear();
    // While the text is empty the key is off. pressReturn returns false and the delegate is not
    // consulted.
    EXPECT_FALSE(area->pressReturn());
    EXPECT_TRUE(log.empty()) << "the delegate is not asked";
    area->insertText("a");
    // Once there is text, return in a text view inserts a newline.
    EXPECT_TRUE(area->pressReturn());
    EXPECT_EQ(area->text(), "a\n");

    first->becomeFirstResponder();
    log.clear();
    EXPECT_FALSE(first->pressReturn());
    EXPECT_TRUE(log.empty());
    first->insertText("b");
    log.clear();
    EXPECT_TRUE(first->pressReturn());
    // For a field, return asks the delegate, which is logged once.
    EXPECT_EQ(log, (Log{"first return?"}));
}

}  // namespace
