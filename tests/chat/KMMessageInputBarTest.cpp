/*
 * Drives the chat input bar through a harness inside a real window. The areas covered are its
 * starting layout and how its text view grows the bar upward and reports heights. They also
 * include how the Send key hands trimmed text to the delegate and clears it only when accepted,
 * and the switch between keyboard and hold-to-talk button. The rest is the recording flow with its
 * shared HUD overlay, duration rules, 60-second cap, drag-out cancelling and level pictures. A
 * fixture places the bar at the bottom of the window and attaches a ChatLog delegate that records
 * every callback.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chat/KMMessageInputBar.h"
#include "chat/RecordHUD.h"
#include "platform/base/AppHome.h"
#include "platform/harness/Tester.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "tests/platform/device/AudioTestSupport.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using harness::text;

// The chat screen's side of the bar: what it was handed, and whether it takes texts.
class ChatLog : public KMMessageInputBarProtocol {
public:
    // One delivered voice message: the WAV bytes as handed over and the duration in whole seconds.
    struct Voice {
        base::data::Bytes wav;
        int duration;
    };
    // What onSendMessageEvent returns; false is a refused send, after which the bar must keep its
    // text.
    bool acceptTexts = true;
    std::vector<std::string> texts;
    std::vector<Voice> voices;
    // Every height the bar reports, in order; tests read the last entry.
    std::vector<double> heights;
    int photoTaps = 0;

    bool onSendMessageEvent(const std::string& text) override {
        texts.push_back(text);
        return acceptTexts;
    }
    bool onSendVoiceMessageEvent(const base::data::Bytes& wav, int duration) override {
        voices.push_back({wav, duration});
        return true;
    }
    void onTakePhotoEvent() override { ++photoTaps; }
    void onHeightChange(double height) override { heights.push_back(height); }
};

// The bar as the chat screen places it: the bottom 50 points of a 320 × 568 window.
class KMMessageInputBarTest : public ::testing::Test {
protected:
    // The window is shown and holds the bar before any test runs, so harness taps and typing can
    // reach the bar's controls.
    KMMessageInputBarTest() {
        window->makeKeyAndVisible();
        window->addSubview(bar);
        bar->delegate = chat;
    }

    // Switches to talking and holds the hold-to-talk button.
    std::shared_ptr<ui::Control> holdToTalk() {
        // The voice button is hidden while typing, so the switch is tapped first; when talking is
        // already on, the switch is left alone rather than toggled back.
        if (!bar->voiceButton->isEffectivelyVisible()) tester.tap(bar->inputSelectButton);
        // Returns the held touch, or null when no button with that title was found, in which case
        // callers print the harness's last error.
        return tester.touchDown(text("按住录音"));
    }
    std::string hint() const {
        auto label = RecordHUD::shared()->titleLabel();
        // Empty when the HUD has no title label, so comparisons still work after the HUD is
        // emptied.
        return label ? label->text() : "";
    }
    bool overlayShown() const { return RecordHUD::shared()->overlayWindow() != nullptr; }
    // The recorder's working WAV; tests check that a discarded recording leaves no file here.
    std::filesystem::path recording() const { return base::AppHome::tmp() / "tmp.wav"; }

    testsupport::TaskEnvironment env;
    harness::Tester tester;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    // 50 high at y 518, so its bottom edge meets the bottom of the 568-high window.
    std::shared_ptr<KMMessageInputBar> bar = KMMessageInputBar::create({0, 518, 320, 50});
    std::shared_ptr<ChatLog> chat = std::make_shared<ChatLog>();
};

TEST_F(KMMessageInputBarTest, StartsTypingWithTheTableFrames) {
    EXPECT_EQ(bar->inputSelectButton->frame(), (ui::Rect{0, 10, 50, 30}));
    EXPECT_EQ(bar->picSelectButton->frame(), (ui::Rect{270, 10, 50, 30}));
    EXPECT_EQ(bar->textView->frame(), (ui::Rect{50, 8, 220, 34}));
    EXPECT_EQ(bar->voiceButton->frame(), (ui::Rect{50, 8, 220, 34}));
    EXPECT_EQ(bar->inputSelectButton->currentImage()->name(), "IconVoiceBotton");
    EXPECT_EQ(bar->picSelectButton->currentImage()->name(), "IconCamera");
    EXPECT_TRUE(tester.has(harness::into("输入聊天内容"))) << tester.tree();
    EXPECT_FALSE(tester.has(text("按住录音")));
    EXPECT_EQ(bar->textView->returnKeyType, ui::ReturnKeyType::Send);
    EXPECT_EQ(bar->backgroundColor(), ui::Color::whiteColor());
}

TEST_F(KMMessageInputBarTest, GrowsUpwardsWithItsTextUpTo100AndShrinksBackWhenCleared) {
    // 16-point text in 210 points: 13 wide characters a line, lines 19.2 high, 16 of margins.
    struct Case {
        const char* name;
        int characters;
        double input;
    };
    // Heights are lines × 19.2 + 16, rounded up and capped at 100: two lines give 38.4 + 16 = 54.4
    // → 55, and five would need 112, so they stop at 100.
    const Case cases[] = {
        {"one line", 13, 36},
        {"two lines", 26, 55},
        {"four lines", 52, 93},
        {"five lines reach the limit", 65, 100},
        {"more scrolls inside", 130, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->textView->setText("");
        std::string typed;
        for (int k = 0; k < c.characters; ++k) typed += "洗";
        ASSERT_TRUE(tester.type(typed, harness::into("输入聊天内容"))) << tester.lastError();
        EXPECT_EQ(bar->textView->frame().height(), c.input);
        // The bottom edge stays at 568 while the bar grows, and the bar is always 16 taller than
        // the text view: 55 gives a bar 71 high at y 497.
        EXPECT_EQ(bar->frame(), (ui::Rect{0, 568 - (c.input + 16), 320, c.input + 16}));
        EXPECT_EQ(chat->heights.back(), c.input + 16);
        // Deleting one character at a time until deleteBackward reports nothing removed exercises
        // the shrink path, back to the 34-high minimum.
        while (bar->textView->deleteBackward()) {
        }
        EXPECT_EQ(bar->textView->frame().height(), 34);
        EXPECT_EQ(bar->frame(), (ui::Rect{0, 518, 320, 50}));
        EXPECT_EQ(chat->heights.back(), 50);
    }
}

TEST_F(KMMessageInputBarTest, TheSendKeySendsTrimmedTextAndClearsOnlyWhatWasAccepted) {
    struct Case {
        const char* name;
        const char* typed;
        bool accept;
        std::vector<std::string> sent;
        const char* left;
    };
    // In the last case, text that trims to nothing is not handed to the delegate at all and stays
    // in the view untouched.
    const Case cases[] = {
        {"trimmed and accepted", "  你好 \t", true, {"你好"}, ""},
        {"refused by the throttle stays", "再问", false, {"再问"}, "再问"},
        {"only spaces sends and clears nothing", "   ", true, {}, "   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->textView->setText("");
        chat->texts.clear();
        chat->heights.clear();
        chat->acceptTexts = c.accept;
        ASSERT_TRUE(tester.type(c.typed, harness::into("输入聊天内容")));
        tester.pressReturn();
        EXPECT_EQ(chat->texts, c.sent);
        EXPECT_EQ(bar->textView->text(), c.left) << "the line break is never inserted";
        EXPECT_TRUE(bar->textView->isFirstResponder()) << "the keyboard stays up";
        // The bar reports its height again after the send: 50 when emptied, and 52 when one line
        // is left, which is a 36-high view plus 16.
        EXPECT_EQ(chat->heights.back(), std::string(c.left).empty() ? 50 : 52) << "re-measured after the send";
    }
    bar->textView->setText("");
    // pressReturn returns false here, which means the Send key does nothing on an empty view.
    EXPECT_FALSE(tester.pressReturn()) << "the Send key is off without text";
}

TEST_F(KMMessageInputBarTest, TheSwitchTradesTheKeyboardForTheHoldToTalkButtonAndBack) {
    ASSERT_TRUE(tester.tap(harness::into("输入聊天内容")));
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());

    // Switching to talking hides the keyboard, removes the text field from what the harness can
    // find, shows the hold-to-talk title and swaps the switch icon for a keyboard.
    ASSERT_TRUE(tester.tap(bar->inputSelectButton));
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_FALSE(tester.has(harness::into("输入聊天内容")));
    EXPECT_TRUE(tester.has(text("按住录音")));
    EXPECT_EQ(bar->inputSelectButton->currentImage()->name(), "IconKeyboard");

    // Switching back makes the text view first responder again, which brings the keyboard back.
    ASSERT_TRUE(tester.tap(bar->inputSelectButton));
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_TRUE(bar->textView->isFirstResponder());
    EXPECT_FALSE(tester.has(text("按住录音")));
    EXPECT_EQ(bar->inputSelectButton->currentImage()->name(), "IconVoiceBotton");

    ASSERT_TRUE(tester.tap(bar->picSelectButton));
    EXPECT_EQ(chat->photoTaps, 1);
}

// Durations are cut down to whole seconds, and anything held under two seconds is dropped together
// with its file.
TEST_F(KMMessageInputBarTest, AHeldRecordingIsSentInWholeSecondsOnlyFromTwoSecondsOn) {
    struct Case {
        const char* name;
        double held;
        int sentSeconds;   // 0: nothing sent
    };
    const Case cases[] = {
        {"1.9 s is too short", 1.9, 0},
        {"2.5 s is sent as 2 s", 2.5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chat->voices.clear();
        auto finger = holdToTalk();
        ASSERT_TRUE(finger) << tester.lastError();
        EXPECT_TRUE(tester.has(text("松开发送"))) << "the held button's title";
        EXPECT_TRUE(overlayShown());
        EXPECT_EQ(hint(), "上滑取消录音");
        // Advancing the harness clock by the case's time is how long the button stays held.
        tester.advance(c.held);
        finger->touchUp();
        if (c.sentSeconds == 0) {
            EXPECT_TRUE(chat->voices.empty());
            EXPECT_FALSE(std::filesystem::exists(recording())) << "a short recording is deleted";
        } else {
            ASSERT_EQ(chat->voices.size(), 1u);
            EXPECT_EQ(chat->voices[0].duration, c.sentSeconds);
            EXPECT_EQ(hint(), "录音成功");
            const auto copy = env.home() / "sent.wav";
            std::ofstream(copy, std::ios::binary)
                .write(reinterpret_cast<const char*>(chat->voices[0].wav.data()),
                       static_cast<std::streamsize>(chat->voices[0].wav.size()));
            // The delivered bytes are written out and read back to check they form 8 kHz mono
            // 16-bit PCM WAV whose frame count matches the held time: 2.5 s gives 20 000 frames,
            // give or take one.
            const auto sound = audiotest::readSound(copy);
            ASSERT_TRUE(sound.opened);
            EXPECT_EQ(sound.info.samplerate, 8000);
            EXPECT_EQ(sound.info.channels, 1);
            EXPECT_EQ(sound.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
            EXPECT_NEAR(static_cast<double>(sound.info.frames), c.held * 8000, 1) << "all that was recorded";
        }
        // Once the fade is over, the HUD's overlay window is gone and the chat window is key
        // again.
        tester.advance(RecordHUD::kFadeSeconds);
        EXPECT_FALSE(overlayShown());
        EXPECT_EQ(ui::Window::keyWindow(), window);
    }
}

// The recording advances in 0.1 s ticks. After 59.95 s only 599 ticks have run and nothing is
// sent, though the label already rounds 59.9 up to 60. The 600th tick sends 60 s while the finger
// is still down, and the later release sends nothing more.
TEST_F(KMMessageInputBarTest, TheSixtiethSecondSendsTheRecordingWithTheFingerStillDown) {
    auto finger = holdToTalk();
    ASSERT_TRUE(finger);
    tester.advance(59.95);
    EXPECT_TRUE(chat->voices.empty()) << "599 ticks";
    EXPECT_EQ(RecordHUD::shared()->timeLabel()->text(), "录音: 60\"") << "59.9 s shown rounded";
    tester.advance(0.1);
    ASSERT_EQ(chat->voices.size(), 1u) << "the 600th tick";
    EXPECT_EQ(chat->voices[0].duration, 60);
    EXPECT_EQ(RecordHUD::shared()->timeLabel()->text(), "录音: 60\"");
    tester.advance(1);
    finger->touchUp();
    tester.advance(1);
    EXPECT_EQ(chat->voices.size(), 1u) << "releasing afterwards changes nothing";
    EXPECT_FALSE(overlayShown());
}

TEST_F(KMMessageInputBarTest, DraggingOutWarnsDraggingBackRestoresAndReleasingOutsideDiscards) {
    auto finger = holdToTalk();
    ASSERT_TRUE(finger);
    tester.advance(3);
    // touchMoved(false) means the finger has left the button, and the hint follows each crossing.
    finger->touchMoved(false);
    EXPECT_EQ(hint(), "松手取消录音");
    finger->touchMoved(true);
    EXPECT_EQ(hint(), "上滑取消录音");
    finger->touchMoved(false);
    // Releasing outside discards the recording and its file, and the cancel hint stays up until
    // the overlay has faded.
    finger->touchUp();
    EXPECT_EQ(hint(), "已取消录音") << "shown while the overlay fades";
    EXPECT_TRUE(overlayShown());
    tester.advance(RecordHUD::kFadeSeconds);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(hint(), "") << "the labels are emptied for the next recording";
    EXPECT_TRUE(chat->voices.empty());
    EXPECT_FALSE(std::filesystem::exists(recording()));

    auto again = holdToTalk();
    ASSERT_TRUE(again);
    // A cancelled touch is handled like releasing outside: nothing is sent even after five more
    // seconds.
    again->touchCancel();
    tester.advance(5);
    EXPECT_TRUE(chat->voices.empty()) << "a cancelled touch discards too";
}

// The picture rises with the level passed to recording(): 0.12 gives mic_1, 0.37 gives mic_4, and
// every level from 0.5 up stays at mic_5.
TEST_F(KMMessageInputBarTest, TheLevelPictureFollowsTheLevelUpToMic5) {
    auto finger = holdToTalk();
    ASSERT_TRUE(finger);
    EXPECT_EQ(RecordHUD::shared()->imgView()->image->name(), "mic_0");
    struct Case {
        float level;
        const char* picture;
    };
    const Case cases[] = {{0, "mic_0"}, {0.12f, "mic_1"}, {0.37f, "mic_4"}, {0.5f, "mic_5"}, {1, "mic_5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        bar->voiceButton->recording(3, c.level);
        EXPECT_EQ(RecordHUD::shared()->imgView()->image->name(), c.picture);
    }
    // Cancelling ends the recording so the shared HUD does not carry it into the next test.
    finger->touchCancel();
}

}  // namespace
