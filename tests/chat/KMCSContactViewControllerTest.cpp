/*
 * Tests the customer-service chat screen against the shared fake messaging client and the stage's
 * fake server. The tests cover titles by conversation status, how delivered batches are trimmed,
 * shown and stored, the send throttle, voice and picture uploads with their progress, commands
 * carried by links, where tapped pictures come from, voice playback, history paging, and a layout
 * that follows the keyboard and the input bar. Each screen is pushed on a `ChatStage`, and every
 * delivery passes through `client().deliver` and then `settleClient`, so the client's callbacks
 * have run on the test's loop before anything is checked.
 */
#include "chat/KMCSContactViewController.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <limits>

#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMCameraPermission.h"
#include "KMUIKit/KMImageViewerViewController.h"
#include "chat/KMCTextMessage.h"
#include "chat/KMLeaveAlertView.h"
#include "chat/KMMessageCell.h"
#include "chat/KMMessageStore.h"
#include "chat/KMMessageTableView.h"
#include "chat/LProgressView.h"
#include "platform/base/AppHome.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/NotificationCenter.h"
#include "platform/device/AudioPlayer.h"
#include "platform/device/ImagePicker.h"
#include "platform/ui/ImageJPEG.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Make.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/chat/ChatStage.h"
#include "tests/support/Pictures.h"

namespace {

using chattest::ChatStage;
using Delivery = sdk::MessagingClient::Delivery;

// The environment's start wall time in seconds, turned into milliseconds because deliveries carry
// millisecond send times.
constexpr std::int64_t kNowMs = static_cast<std::int64_t>(testsupport::TaskEnvironment::kStartWallTime) * 1000;

Delivery textAt(const std::string& text, std::int64_t sentMs = kNowMs) {
    // The fields follow the order used by every delivery here: conversation type 3, an empty
    // object name, the content, empty encoded data, the send time in milliseconds, 2, and the
    // target "g-1".
    return {3, "", sdk::TextMessageContent::messageWithContent(text), "", sentMs, 2, "g-1"};
}

Delivery statusCommand(const std::string& data) {
    // A command named `conv_status` whose data is the new conversation status as text.
    return {3, "", sdk::CommandNotificationContent::notificationWithName("conv_status", data), "", kNowMs, 2, "g-1"};
}

// A WAV sound of the given seconds, 8 kHz mono 16-bit, silent: made at its full size, silent
// samples included, and its 44-byte header written over the start.
std::vector<unsigned char> wavOf(int seconds) {
    constexpr std::size_t kHeaderBytes = 44;
    // Two bytes per sample at 8000 samples a second: 2 seconds give 32000 data bytes and a
    // 32044-byte buffer.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(seconds) * 8000 * 2;
    std::vector<unsigned char> wav(kHeaderBytes + dataBytes, 0);
    std::size_t at = 0;
    auto put = [&](std::uint32_t value, int bytes) {
        // Little-endian: the lowest byte is written first, as the RIFF format requires.
        for (int i = 0; i < bytes; ++i) wav[at++] = static_cast<unsigned char>((value >> (8 * i)) & 0xff);
    };
    auto tag = [&](const char* text) {
        // Exactly four characters, without the terminating null.
        for (int i = 0; i < 4; ++i) wav[at++] = static_cast<unsigned char>(text[i]);
    };
    tag("RIFF");
    // The RIFF size counts everything after these eight bytes: the 36 remaining header bytes plus
    // the data.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    // A 16-byte PCM format chunk follows: format 1, one channel, 8000 Hz, 16000 bytes a second
    // (8000 × 2), a 2-byte block and 16 bits per sample.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(8000, 4);
    put(16000, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    return wav;
}

std::vector<std::shared_ptr<KMMessage>> storedMessages() {
    // A store that fails to open reads as no messages; otherwise up to 1000 messages before the
    // largest time are read, which covers everything these tests store.
    auto store = KMMessageStore::open(1);
    return store ? store->messagesBefore(std::numeric_limits<std::int64_t>::max(), std::nullopt, 1000)
                 : std::vector<std::shared_ptr<KMMessage>>{};
}

// Opens a chat screen of the group "g-1" on the stage's stack.
std::shared_ptr<KMCSContactViewController> openOn(ChatStage& stage, std::int32_t convStatus = 1) {
    auto screen = KMCSContactViewController::initWithGroupId("g-1", convStatus);
    // Pushed without animation and then run to idle, so the screen has loaded and appeared before
    // the caller checks it.
    stage.navigation->pushViewController(screen, false);
    stage.env.runUntilIdle();
    return screen;
}

// Where the keyboard's top is in a screen's view while it is up.
double keyboardTopIn(KMCSContactViewController& chat) {
    // In the screen view's own coordinates, which the bar and table frames below are compared in.
    return chat.view()->bounds().size.height - ui::Keyboard::kHeight;
}

sdk::MessagingClient& client() { return sdk::MessagingClient::shared(); }

// Fixture for single-screen tests; its stage is fresh for each test, while the messaging client
// stays the shared instance.
class ChatScreenTest : public ::testing::Test {
protected:
    std::shared_ptr<KMCSContactViewController> open(std::int32_t convStatus = 1) { return openOn(stage, convStatus); }
    void deliver(std::vector<Delivery> batch) {
        client().deliver(std::move(batch));
        // Settling right away means the batch's callbacks have reached the screen before the test
        // looks.
        stage.settleClient();
    }
    std::vector<std::string> shownTexts(const KMCSContactViewController& chat) const {
        std::vector<std::string> texts;
        for (const auto& message : chat.messageArray()) texts.push_back(message->textMessage);
        return texts;
    }
    // The messages the client was asked to send, as their kinds' texts.
    static std::vector<std::string> sent() {
        std::vector<std::string> texts;
        for (const auto& message : client().sentMessages()) {
            if (auto text = std::dynamic_pointer_cast<sdk::TextMessageContent>(message->content))
                texts.push_back("text " + text->content);
            else if (auto command = std::dynamic_pointer_cast<sdk::CommandNotificationContent>(message->content))
                texts.push_back("command " + command->name + " " + command->data);
            else
                texts.push_back(message->objectName);
        }
        return texts;
    }

    ChatStage stage;
};

TEST_F(ChatScreenTest, OpensWithItsTitleAndBecomesTheClientsReceiver) {
    // Status 2 gives one title, while 0 and 5 give the other. Each pass pushes a new screen
    // without popping, and the newest screen becomes the client's receiver.
    for (const auto& [status, title] : std::vector<std::pair<int, std::string>>{{2, "人工客服"}, {0, "小洁客服"}, {5, "小洁客服"}}) {
        auto chat = open(status);
        EXPECT_EQ(chat->title(), title);
        EXPECT_EQ(client().receiveMessageDelegate(), std::static_pointer_cast<sdk::MessagingReceiveDelegate>(chat));
        EXPECT_EQ(client().registeredTypes().count("KMC:TextMessage"), 1u);
        EXPECT_TRUE(chat->inputBar()->textView->isFirstResponder()) << "the keyboard opens with the screen";
        // The 50-point bar sits right on the keyboard's top, and the table fills the 320-point
        // width above it.
        EXPECT_EQ(chat->inputBar()->frame(), (ui::Rect{0, keyboardTopIn(*chat) - 50, 320, 50}));
        EXPECT_EQ(chat->messageTableView()->frame(), (ui::Rect{0, 0, 320, keyboardTopIn(*chat) - 50}));
    }
}

TEST_F(ChatScreenTest, OfOneDeliveryOnlyTheLastElevenAreShownAndStored) {
    auto chat = open();
    std::vector<Delivery> batch{statusCommand("2")};   // left 15: dropped like the rest before the last eleven
    // Sixteen deliveries: the command and then m1 to m15, one second apart.
    for (int i = 1; i <= 15; ++i) batch.push_back(textAt(fmt::format("m{}", i), kNowMs + i * 1000));
    deliver(batch);
    // The last eleven of the sixteen are m5 to m15, so the leading command is cut along with m1 to
    // m4.
    EXPECT_EQ(shownTexts(*chat), (std::vector<std::string>{"m5", "m6", "m7", "m8", "m9", "m10", "m11", "m12", "m13",
                                                            "m14", "m15"}));
    EXPECT_EQ(storedMessages().size(), 11u);
    EXPECT_EQ(chat->title(), "小洁客服") << "the status command came too early in the delivery";
    EXPECT_EQ(chat->messageTableView()->numberOfRowsInSection(0), 11u);
}

TEST_F(ChatScreenTest, ReceivedKindsAreShownStoredOrActedOnByTheirKind) {
    auto chat = open();
    auto own = std::make_shared<KMCTextMessage>();
    own->content = "来自客服";
    auto image = std::make_shared<sdk::ImageMessageContent>();
    image->imageUri = "https://img.kamuro.cn/a.jpg";
    image->thumbnailImage = testsupport::blockPicture(40, 30, 10);
    auto voice = sdk::VoiceMessageContent::messageWithAudio(wavOf(1), 1);
    // The type-1 delivery to "x" is outside the group, the encoded custom text is decoded into a
    // text, and the unknown kind carries only "{}".
    deliver({
        {1, "", sdk::TextMessageContent::messageWithContent("private"), "", kNowMs, 2, "x"},
        {3, "KMC:TextMessage", nullptr, own->encode(), kNowMs + 1999, 2, "g-1"},
        {3, "", image, "", kNowMs + 2000, 2, "g-1"},
        {3, "", sdk::InformationNotificationContent::notificationWithMessage("客服已接入"), "", kNowMs + 3000, 2, "g-1"},
        {3, "", voice, "", kNowMs + 4000, 2, "g-1"},
        {3, "", sdk::CommandNotificationContent::notificationWithName("rate", "5"), "", kNowMs, 2, "g-1"},
        {3, "APP:Unknown", nullptr, "{}", kNowMs, 2, "g-1"},
    });
    const auto& shown = chat->messageArray();
    // Only the custom text, the picture and the information line are shown, in delivery order; the
    // voice, the command, the unknown kind and the delivery to "x" are not among the shown
    // messages.
    ASSERT_EQ(shown.size(), 3u) << stage.tester.tree();
    EXPECT_EQ(shown[0]->messageType, KMMessage::Text);
    EXPECT_EQ(shown[0]->textMessage, "来自客服");
    // 1999 ms after now truncates to one second after now.
    EXPECT_EQ(shown[0]->messageDate, kNowMs / 1000 + 1) << "milliseconds divided and cut";
    EXPECT_EQ(shown[0]->messageDirection, 2u);
    EXPECT_EQ(shown[0]->sentStatus, 0u);
    EXPECT_EQ(shown[1]->messageType, KMMessage::Image);
    EXPECT_EQ(shown[1]->imageUrl, "https://img.kamuro.cn/a.jpg");
    EXPECT_TRUE(shown[1]->thumbImage);
    EXPECT_EQ(shown[2]->messageType, KMMessage::Information);
    EXPECT_TRUE(stage.tester.has(harness::text("客服已接入"))) << stage.tester.tree();
    EXPECT_EQ(storedMessages().size(), 2u) << "information lines are never stored";
}

TEST_F(ChatScreenTest, AStatusCommandTurnsTheTitleAndTheBackButtonFollowsIt) {
    auto chat = open(1);
    // The status command changes the title and `convStatus` but adds no bubble.
    deliver({statusCommand("2")});
    EXPECT_EQ(chat->title(), "人工客服");
    EXPECT_EQ(chat->convStatus(), 2);
    EXPECT_TRUE(chat->messageArray().empty());
    // With status 2, going back opens the leave dialog instead of popping, so the chat stays on
    // top.
    ASSERT_TRUE(stage.tester.back());
    EXPECT_TRUE(stage.tester.has(harness::ofType<KMLeaveAlertView>("leave dialog")));
    EXPECT_EQ(stage.top(), chat);
}

TEST(ChatScreenCaseTest, TheLeaveDialogsButtonsLeaveCloseOrStay) {
    struct Case { const char* button; const char* request; bool popped; };
    const Case cases[] = {
        {"保留5分钟", "misc/im/conversation/leave", true},
        {"结束会话", "misc/im/conversation/close", true},
        {"取消", nullptr, false},
    };
    // Each case builds its own stage, so one case's dialog or requests cannot reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ChatStage caseStage;
        auto chat = KMCSContactViewController::initWithGroupId("g-1", 2);
        caseStage.navigation->pushViewController(chat, false);
        caseStage.env.runUntilIdle();
        ASSERT_TRUE(caseStage.tester.back());
        ASSERT_TRUE(caseStage.tester.tap(harness::text(c.button))) << caseStage.tester.lastError();
        // One second lets the dialog's dismissal and any request run.
        caseStage.env.advance(1);
        EXPECT_FALSE(caseStage.tester.has(harness::ofType<KMLeaveAlertView>("leave dialog")));
        const std::size_t requests = caseStage.server->requests().size();
        // The first two buttons each make one call, to their route, and pop the chat; the third
        // makes no call and keeps it.
        EXPECT_EQ(requests, c.request ? 1u : 0u);
        if (c.request && requests == 1) {
            EXPECT_NE(caseStage.server->requests()[0].request.url.find(c.request), std::string::npos);
        }
        EXPECT_EQ(caseStage.top() != chat, c.popped);
    }
}

TEST_F(ChatScreenTest, GoingBackFromAnAutomaticConversationLeavesAtOnce) {
    auto chat = open(1);
    // Under status 1 there is no dialog: going back calls the leave route at once and pops.
    ASSERT_TRUE(stage.tester.back());
    stage.env.advance(1);
    EXPECT_EQ(stage.server->requestsTo("misc/im/conversation/leave").size(), 1u);
    EXPECT_NE(stage.top(), chat);
}

TEST_F(ChatScreenTest, AMessageGetsATimeLabelOnlyMoreThanAHundredSecondsAfterTheLastLabelled) {
    struct Case { std::int64_t gap; bool labelled; };
    // 100 seconds after the labelled first message gives no label, and 101 seconds gives one, so
    // the gap must exceed 100.
    for (const auto& c : {Case{100, false}, Case{101, true}}) {
        SCOPED_TRACE(c.gap);
        auto chat = open();
        deliver({textAt("a", kNowMs), textAt("b", kNowMs + c.gap * 1000)});
        ASSERT_EQ(chat->messageArray().size(), 2u);
        EXPECT_EQ(chat->messageArray()[0]->timeStr, "06-01 08:00:00") << "the first of a visit always has one";
        EXPECT_EQ(chat->messageArray()[1]->timeStr.has_value(), c.labelled);
        // Popped so that the next case opens a new screen, whose first message is labelled again.
        stage.navigation->popViewController(false);
    }
}

TEST_F(ChatScreenTest, TheHundredAndSecondMessageLeavesTheLastFiftyAndItself) {
    auto chat = open();
    for (int i = 1; i <= 102; ++i) {
        auto message = std::make_shared<KMMessage>();
        message->messageType = KMMessage::Text;
        message->textMessage = std::to_string(i);
        message->messageDate = kNowMs / 1000 + i;
        chat->addNewMessage(message);
        // Right after the 101st message all are still kept; trimming begins with the 102nd.
        if (i == 101) {
            EXPECT_EQ(chat->messageArray().size(), 101u);
        }
    }
    const auto texts = shownTexts(*chat);
    // The 102nd keeps the latest 50 before it, 52 to 101, and adds itself: 51 rows.
    ASSERT_EQ(texts.size(), 51u);
    EXPECT_EQ(texts.front(), "52");
    EXPECT_EQ(texts[49], "101");
    EXPECT_EQ(texts.back(), "102");
    EXPECT_EQ(chat->messageTableView()->numberOfRowsInSection(0), 51u);
    stage.env.advance(0.2);
    const auto table = chat->messageTableView();
    // The bottom offset is the content height minus the visible height, clamped at 0 when the
    // content is shorter than the table.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, std::max(0.0, table->contentSize().height - table->bounds().size.height))
        << "scrolled to the bottom 0.2 s later";
}

TEST(ChatScreenCaseTest, SendsAreThrottledByTheTimeSinceTheLastAcceptedOne) {
    struct Case { double after; bool accepted; bool toast; };
    // Measured from the screen's opening: a send 0.5 s in is refused with the notice, 1.5 s in it
    // is refused silently, and 2 s in it goes through.
    const Case cases[] = {{0.5, false, true}, {1.5, false, false}, {2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        ChatStage caseStage;
        auto chat = KMCSContactViewController::initWithGroupId("g-1", 1);
        caseStage.navigation->pushViewController(chat, false);
        caseStage.env.runUntilIdle();
        caseStage.env.advance(c.after);
        EXPECT_EQ(chat->onSendMessageEvent("你好"), c.accepted);
        EXPECT_EQ(client().sentMessages().size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(chat->messageArray().size(), c.accepted ? 1u : 0u);
        // A refused send adds no bubble and sends nothing; only the earliest refusal shows the
        // notice.
        EXPECT_EQ(caseStage.toasts(), c.toast ? std::vector<std::string>{"您发送得太快了！"} : std::vector<std::string>{});
    }
}

TEST_F(ChatScreenTest, OpeningThePhotoChoiceCountsAsASend) {
    auto chat = open();
    stage.env.advance(2);
    // Opening the choice at 2 s restarts the throttle, so a send 1.9 s later is refused and one at
    // exactly 2 s is accepted.
    chat->onTakePhotoEvent();
    EXPECT_TRUE(stage.tester.has(harness::text("打开相机拍照")));
    stage.env.advance(1.9);
    EXPECT_FALSE(chat->onSendMessageEvent("太快"));
    stage.env.advance(0.1);
    EXPECT_TRUE(chat->onSendMessageEvent("可以"));
}

TEST(ChatScreenCaseTest, TextSendsGoToTheGroupAndTheirStatusFollowsTheOutcome) {
    struct Case { std::optional<int> error; std::uint64_t status; };
    // A send with no error ends Sent, and one failing with 30003 ends Failed.
    for (const auto& c : {Case{std::nullopt, KMMessage::Sent}, Case{30003, KMMessage::Failed}}) {
        ChatStage caseStage;
        auto chat = KMCSContactViewController::initWithGroupId("g-9", 1);
        caseStage.navigation->pushViewController(chat, false);
        // Two seconds pass so that the throttle accepts the send.
        caseStage.env.advance(2);
        ASSERT_TRUE(chat->onSendMessageEvent("在吗"));
        const auto message = chat->messageArray().at(0);
        // The bubble starts as Sending, with direction 1 and a time in whole seconds, 2 after the
        // start.
        EXPECT_EQ(message->sentStatus, KMMessage::Sending);
        EXPECT_EQ(message->messageDirection, 1u);
        EXPECT_EQ(message->messageDate, static_cast<std::int64_t>(testsupport::TaskEnvironment::kStartWallTime) + 2);
        const auto sentMessage = client().sentMessages().at(0);
        // The message goes to a group conversation, type 3, with the screen's own group as its
        // target.
        EXPECT_EQ(sentMessage->conversationType, 3);
        EXPECT_EQ(sentMessage->targetId, "g-9");
        ASSERT_TRUE(client().finishSend(sentMessage->messageId, c.error));
        caseStage.settleClient();
        EXPECT_EQ(message->sentStatus, c.status);
        EXPECT_TRUE(caseStage.toasts().empty()) << "a failed text shows nothing";
    }
}

TEST(ChatScreenCaseTest, VoiceAndPictureSendsCarryAnIndicatorUntilTheirOutcome) {
    struct Case { const char* name; bool picture; std::optional<int> error; const char* toast; };
    const Case cases[] = {
        {"voice sent", false, std::nullopt, nullptr},
        {"voice failed", false, 1, "语音发送失败！"},
        {"picture sent", true, std::nullopt, nullptr},
        {"picture failed", true, 1, "图片发送失败！"},
    };
    // A picture goes through the photo choice and the album picker, with no editing; a voice is
    // handed over directly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatStage caseStage;
        auto chat = KMCSContactViewController::initWithGroupId("g-1", 1);
        caseStage.navigation->pushViewController(chat, false);
        caseStage.env.advance(2);
        if (c.picture) {
            chat->onTakePhotoEvent();
            ASSERT_TRUE(caseStage.tester.tap(harness::text("从相册中选择照片")));
            caseStage.env.advance(1);
            auto picker = device::ImagePicker::shown();
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->sourceType, device::ImagePickerSourceType::SavedPhotosAlbum);
            EXPECT_FALSE(picker->allowsEditing);
            picker->pick(testsupport::blockPicture(640, 480, 80));
            caseStage.env.advance(1);
            // Picking closes the picker, leaving nothing presented on the stack.
            EXPECT_FALSE(caseStage.navigation->presentedViewController()) << "the picker closes";
        } else {
            ASSERT_TRUE(chat->onSendVoiceMessageEvent(wavOf(2), 2));
        }
        ASSERT_EQ(chat->messageArray().size(), 1u);
        const auto message = chat->messageArray()[0];
        EXPECT_EQ(message->messageType, c.picture ? KMMessage::Image : KMMessage::Voice);
        // Running to idle attaches the upload indicator to the bubble's view.
        caseStage.env.runUntilIdle();
        ASSERT_TRUE(message->progressView);
        EXPECT_TRUE(message->progressView->superview()) << caseStage.tester.tree();
        const auto sentMessage = client().sentMessages().at(0);
        if (c.picture) {
            EXPECT_TRUE(message->thumbImage);
            EXPECT_FALSE(message->imageUrl.empty());
            ASSERT_TRUE(client().reportProgress(sentMessage->messageId, 45));
            caseStage.settleClient();
            // The client reports percent, and the indicator shows it as a fraction: 45 becomes
            // 0.45.
            EXPECT_FLOAT_EQ(message->progressView->progress(), 0.45f);
        } else {
            auto voice = std::dynamic_pointer_cast<sdk::VoiceMessageContent>(sentMessage->content);
            ASSERT_TRUE(voice);
            EXPECT_EQ(voice->duration, 2);
            // The voice content carries the same duration and the exact bytes it was given.
            EXPECT_EQ(voice->wavAudioData, wavOf(2));
        }
        ASSERT_TRUE(client().finishSend(sentMessage->messageId, c.error));
        caseStage.settleClient();
        EXPECT_EQ(message->sentStatus, c.error ? KMMessage::Failed : KMMessage::Sent);
        EXPECT_FALSE(message->progressView);
        // Either outcome removes the indicator, but only a failure shows its kind's notice.
        EXPECT_EQ(caseStage.toasts(), c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        EXPECT_EQ(chat->messageArray().size(), 1u) << "the bubble stays";
    }
}

TEST(ChatScreenCaseTest, TheCameraRowChecksThePermissionAndTheDevice) {
    struct Case { const char* name; device::CameraAuthorizationStatus status; bool camera; bool alert; bool picker; };
    // Denied and restricted access show the permission alert; with access but no camera nothing
    // opens; only access with a camera opens the camera picker.
    const Case cases[] = {
        {"denied", device::CameraAuthorizationStatus::Denied, true, true, false},
        {"restricted", device::CameraAuthorizationStatus::Restricted, true, true, false},
        {"no camera", device::CameraAuthorizationStatus::Authorized, false, false, false},
        {"camera", device::CameraAuthorizationStatus::Authorized, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatStage caseStage;
        device::ImagePicker::setCameraAuthorizationStatus(c.status);
        device::ImagePicker::setSourceTypeAvailable(device::ImagePickerSourceType::Camera, c.camera);
        auto chat = KMCSContactViewController::initWithGroupId("g-1", 1);
        caseStage.navigation->pushViewController(chat, false);
        caseStage.env.advance(2);
        chat->onTakePhotoEvent();
        ASSERT_TRUE(caseStage.tester.tap(harness::text("打开相机拍照")));
        caseStage.env.advance(1);
        EXPECT_EQ(caseStage.tester.has(harness::text(KMCameraPermission::kDeniedMessage)), c.alert) << caseStage.tester.tree();
        const auto picker = device::ImagePicker::shown();
        EXPECT_EQ(picker != nullptr, c.picker);
        if (picker) {
            EXPECT_EQ(picker->sourceType, device::ImagePickerSourceType::Camera);
            // Picking a movie from the camera sends nothing.
            picker->pick(testsupport::blockPicture(64, 64, 8), device::kMediaTypeMovie);
            caseStage.env.advance(1);
            EXPECT_TRUE(chat->messageArray().empty()) << "only pictures are sent";
        }
    }
}

TEST(ChatScreenCaseTest, LinksInTheAgentsMessagesRunCommandsOrSendTexts) {
    struct Case {
        const char* name;
        const char* href;
        std::vector<std::string> sent;
        const char* request;
        bool waits;
    };
    // cmd links run local commands: only contact_server calls the server, and it waits. ucmd links
    // send a command whose percent-decoded query is its data, or empty data when there is none,
    // and they wait too. umsg links, with or without "//", send their percent-decoded text unless
    // it is empty or not UTF-8. Other schemes do nothing.
    const Case cases[] = {
        {"ask for an agent", "cmd://contact_server", {}, "misc/im/conversation/require", true},
        {"another command", "cmd://other", {}, nullptr, false},
        {"rate", "ucmd://rate?score%3D5", {"command rate score=5"}, nullptr, true},
        {"command without data", "ucmd://ping", {"command ping "}, nullptr, true},
        {"a text", "umsg://%E4%BD%A0%E5%A5%BD", {"text 你好"}, nullptr, false},
        {"a short text", "umsg:ok", {"text ok"}, nullptr, false},
        {"no text", "umsg://", {}, nullptr, false},
        {"the shortest", "umsg:", {}, nullptr, false},
        {"not UTF-8", "umsg://%FF%FE", {}, nullptr, false},
        {"a web page", "http://kamuro.cn", {}, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatStage stage;
        auto chat = openOn(stage);
        // Two seconds pass so that the throttle does not refuse a send the link makes.
        stage.env.advance(2);
        const std::string html = std::string("请<a href=\"") + c.href + "\">点这里</a>";
        client().deliver({textAt(html)});
        stage.settleClient();
        ASSERT_TRUE(stage.tester.tapLink("点这里")) << stage.tester.lastError() << stage.tester.tree();
        stage.env.runUntilIdle();
        std::vector<std::string> sentTexts;
        for (const auto& message : client().sentMessages()) {
            if (auto text = std::dynamic_pointer_cast<sdk::TextMessageContent>(message->content))
                sentTexts.push_back("text " + text->content);
            else if (auto command = std::dynamic_pointer_cast<sdk::CommandNotificationContent>(message->content))
                sentTexts.push_back("command " + command->name + " " + command->data);
        }
        EXPECT_EQ(sentTexts, c.sent);
        EXPECT_EQ(stage.server->requests().size(), c.request ? 1u : 0u);
        if (c.request) {
            EXPECT_EQ(stage.server->requestsTo(c.request).size(), 1u);
        }
        EXPECT_EQ(stage.busy(), c.waits);
        stage.env.advance(2);
        // Two seconds after the tap, any wait has ended without any answer.
        EXPECT_FALSE(stage.busy()) << "the wait ends by itself";
    }
}

TEST(ChatScreenCaseTest, ATappedPictureShowsItsAddressOnlyFromTheWebOrTheHome) {
    struct Case { const char* name; std::string address; bool fromWeb; bool fromFile; };
    // Web addresses, http or https, go to the viewer as its address. A path or file URL inside the
    // application's home is loaded from that file. Anything else, whether outside the home,
    // escaping it with "..", another scheme or empty, shows the thumbnail.
    const Case cases[] = {
        {"web", "https://img.kamuro.cn/a.jpg", true, false},
        {"plain http", "http://img.kamuro.cn/a.jpg", true, false},
        {"a file in the home", "HOME", false, true},
        {"a file URL in the home", "FILEURL", false, true},
        {"a file outside the home", "/etc/hostname", false, false},
        {"out of the home by ..", "HOME/../../../etc/hostname", false, false},
        {"another scheme", "ftp://img.kamuro.cn/a.jpg", false, false},
        {"no address", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatStage stage;
        const auto picture = testsupport::blockPicture(80, 60, 20);
        const auto file = base::AppHome::documents() / "picture.jpg";
        const auto jpeg = ui::jpegRepresentation(*picture, 0.9);
        // The JPEG is written to the documents folder first, so the in-home cases have a real
        // 80-pixel-wide file to load.
        ASSERT_TRUE(base::atomicfile::write(file, std::string(jpeg.begin(), jpeg.end())));
        std::string address = c.address;
        if (address == "FILEURL") address = "file://" + file.string();
        // "HOME" becomes the file's path followed by the rest, so "HOME/../.." climbs from the
        // file's own path. The check for "FILEURL" runs first because that word does not start
        // with "HOME".
        if (address.starts_with("HOME")) address = file.string() + address.substr(4);
        auto chat = openOn(stage);
        auto image = std::make_shared<sdk::ImageMessageContent>();
        image->imageUri = address;
        image->thumbnailImage = testsupport::blockPicture(40, 30, 10);
        client().deliver({{3, "", image, "", kNowMs, 2, "g-1"}});
        stage.settleClient();
        // Laying out the windows creates the row's cell before it is tapped.
        ui::Window::layoutAllWindows();
        const auto cell = chat->messageTableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(stage.tester.tap(cell)) << stage.tester.lastError();
        stage.env.advance(1);
        auto viewer = std::dynamic_pointer_cast<KMImageViewerViewController>(stage.top());
        ASSERT_TRUE(viewer) << stage.tester.tree();
        EXPECT_EQ(viewer->photoUrl, c.fromWeb ? address : std::string());
        if (c.fromFile) {
            ASSERT_TRUE(viewer->image);
            EXPECT_EQ(viewer->image->pixelWidth(), 80);
        } else if (!c.fromWeb) {
            EXPECT_EQ(viewer->image, image->thumbnailImage) << "the thumbnail shows";
        }
    }
}

TEST_F(ChatScreenTest, TappingAVoiceMessagePlaysItAndTappingAgainStopsOrReplays) {
    auto chat = open();
    for (int seconds : {2, 3}) {
        auto message = std::make_shared<KMMessage>();
        message->messageType = KMMessage::Voice;
        message->wavAudioData = wavOf(seconds);
        message->messageDate = kNowMs / 1000;
        chat->addNewMessage(message);
    }
    ui::Window::layoutAllWindows();
    auto tapRow = [&](std::size_t row) {
        const auto cell = chat->messageTableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(stage.tester.tap(cell)) << stage.tester.lastError();
    };
    tapRow(0);
    ASSERT_TRUE(chat->player());
    EXPECT_TRUE(chat->player()->isPlaying());
    EXPECT_EQ(device::AudioPlayer::played().size(), 1u);
    // A second tap on the playing row stops it, and a third starts it again with a new playback.
    tapRow(0);
    EXPECT_FALSE(chat->player()->isPlaying()) << "the same message stops";
    tapRow(0);
    EXPECT_TRUE(chat->player()->isPlaying()) << "and plays again";
    EXPECT_EQ(device::AudioPlayer::played().size(), 2u);
    // Another row plays its own 3-second sound, which ends on its own after 3 seconds.
    tapRow(1);
    EXPECT_EQ(device::AudioPlayer::played().size(), 3u);
    EXPECT_DOUBLE_EQ(device::AudioPlayer::played().back().duration, 3);
    stage.env.advance(3);
    EXPECT_FALSE(chat->player()->isPlaying());
}

TEST(ChatScreenCaseTest, HistoryIsWipedByANewConversationAndPagedBackWithoutLossOrRepeat) {
    struct Case { std::int32_t status; std::size_t kept; };
    // Status 0 starts a new conversation and wipes the 25 stored messages, while status 2 keeps
    // them for paging.
    for (const auto& c : {Case{0, 0}, Case{2, 25}}) {
        SCOPED_TRACE(c.status);
        ChatStage stage;
        {
            auto store = KMMessageStore::open(1);
            // The store is opened and closed in its own scope, before the screen opens its own.
            ASSERT_TRUE(store);
            for (int i = 0; i < 25; ++i) {
                KMMessage message;
                message.messageType = KMMessage::Text;
                message.messageDirection = 2;
                message.textMessage = fmt::format("old {}", i);
                // All 25 share one second, so paging must not rely on distinct times to avoid
                // losing or repeating any.
                message.messageDate = kNowMs / 1000 - 500;   // one second for all
                store->recordHistoryMessage(message);
            }
        }
        auto chat = openOn(stage, c.status);
        const auto pull = [&] {
            ASSERT_TRUE(stage.tester.drag(harness::ofType<KMMessageTableView>("chat table"), ui::Point{0, 31}))
                << stage.tester.lastError();
            stage.env.advance(1);
        };
        // A 31-point pull pages back; with nothing shown there is no oldest message to page back
        // from.
        pull();
        EXPECT_TRUE(chat->messageArray().empty()) << "nothing shown: nothing to page back from";
        client().deliver({textAt("new")});
        stage.settleClient();
        ASSERT_TRUE(stage.tester.drag(harness::ofType<KMMessageTableView>("chat table"), ui::Point{0, 30}));
        stage.env.advance(1);
        // A 30-point pull does not page, so the trigger lies strictly above 30 points.
        EXPECT_EQ(chat->messageArray().size(), 1u) << "pulled 30 points: not yet";
        // Three pulls are enough to page back through all 25 older messages.
        for (int i = 0; i < 3; ++i) pull();
        const auto texts = [&] {
            std::vector<std::string> all;
            for (const auto& message : chat->messageArray()) all.push_back(message->textMessage);
            return all;
        }();
        ASSERT_EQ(texts.size(), c.kept + 1);
        // The old messages come back oldest first, with none lost or repeated, and the new one
        // stays last.
        for (std::size_t i = 0; i < c.kept; ++i) EXPECT_EQ(texts[i], fmt::format("old {}", i));
        EXPECT_EQ(texts.back(), "new");
        EXPECT_EQ(chat->messageTableView()->numberOfRowsInSection(0), texts.size());
    }
}

TEST_F(ChatScreenTest, AHistoryThatCannotBeOpenedIsReportedOnceAndTheChatGoesOn) {
    // A directory where the database file belongs makes the store fail to open.
    std::filesystem::create_directories(base::AppHome::documents() / "Message.db");   // a folder, not a database
    auto chat = open(2);
    EXPECT_EQ(stage.toasts(), std::vector<std::string>{"数据库初始化失败，消息记录将不会被保存！"});
    deliver({textAt("still shown")});
    EXPECT_EQ(chat->messageArray().size(), 1u);
    chat->messageTableView()->setContentOffset({0, -40});
    // Pulling 40 points past the top would page back, but with no store it adds nothing and shows
    // no second notice.
    chat->scrollViewDidEndDragging(*chat->messageTableView(), false);
    EXPECT_EQ(chat->messageArray().size(), 1u);
    EXPECT_EQ(stage.toasts().size(), 1u);
}

TEST_F(ChatScreenTest, AnUploadIndicatorFollowsItsMessageAcrossCellReuse) {
    auto chat = open();
    stage.env.advance(2);
    ASSERT_TRUE(chat->onSendVoiceMessageEvent(wavOf(2), 2));
    const auto uploading = chat->messageArray()[0];
    ui::Window::layoutAllWindows();
    auto cell = std::dynamic_pointer_cast<KMMessageCell>(
        chat->messageTableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(uploading->progressView);
    // The indicator sits on the cell's image view while the cell shows its message.
    EXPECT_EQ(uploading->progressView->superview(), cell->imageView());

    auto other = std::make_shared<KMMessage>();
    other->messageType = KMMessage::Voice;
    other->messageDirection = 1;
    other->wavAudioData = wavOf(1);
    cell->setMessage(other);
    // Reusing the cell for another message takes the indicator off it, but the uploading message
    // keeps the indicator, and it goes back on once the cell shows that message again.
    EXPECT_FALSE(uploading->progressView->superview()) << "off the bubble that shows another message";
    ASSERT_TRUE(uploading->progressView) << "kept for later";
    cell->setMessage(uploading);
    EXPECT_EQ(uploading->progressView->superview(), cell->imageView());
}

TEST_F(ChatScreenTest, ANewerChatScreenKeepsReceivingWhenTheOlderGoes) {
    auto older = KMCSContactViewController::initWithGroupId("g-1", 1);
    // Loading the older screen's view registers it before the newer screen opens.
    older->view();
    auto newer = open();
    older.reset();
    // Releasing the older screen does not clear the receiver that the newer one set.
    EXPECT_EQ(client().receiveMessageDelegate(), std::static_pointer_cast<sdk::MessagingReceiveDelegate>(newer));
    deliver({textAt("hello")});
    EXPECT_EQ(newer->messageArray().size(), 1u);
    stage.navigation->popViewController(false);
    stage.env.advance(1);
    std::weak_ptr<KMCSContactViewController> gone = newer;
    newer.reset();
    // The weak pointer expires only if no strong reference, the client's included, remains after
    // the pop.
    EXPECT_TRUE(gone.expired()) << "the client does not keep a chat screen that has gone";
}

TEST_F(ChatScreenTest, BubblesSitBesideTheirHeadsAndTextsAreMeasuredWithTheirLineBreaks) {
    auto chat = open();
    const auto add = [&](std::uint64_t direction, const std::string& text, bool voice) {
        auto message = std::make_shared<KMMessage>();
        message->messageType = voice ? KMMessage::Voice : KMMessage::Text;
        message->messageDirection = direction;
        message->textMessage = text;
        if (voice) message->wavAudioData = wavOf(1);
        message->messageDate = kNowMs / 1000;
        chat->addNewMessage(message);
    };
    add(2, "您好", false);
    add(1, "好的", false);
    add(1, "", true);
    ui::Window::layoutAllWindows();
    const auto cellAt = [&](std::size_t row) {
        return std::dynamic_pointer_cast<KMMessageCell>(
            chat->messageTableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    };
    const auto received = cellAt(0);
    const auto sentText = cellAt(1);
    const auto voice = cellAt(2);
    ASSERT_TRUE(received && sentText && voice);
    // A received bubble starts 60 points from the left, and a sent one ends 60 points from the
    // right.
    EXPECT_EQ(received->messageBgImageView->frame().x(), 60);
    EXPECT_EQ(received->headImageView->image->name(), "ConvRecvIcon");
    EXPECT_EQ(sentText->messageBgImageView->frame().maxX(), 320 - 60);
    EXPECT_EQ(sentText->headImageView->image->name(), "ConvSendIcon");
    EXPECT_EQ(voice->imageView()->image->name(), "IconVoiceBg");
    // A voice bubble is 120 points wide, 100 plus 20, and hides the text label.
    EXPECT_EQ(voice->messageBgImageView->frame().size.width, 100 + 20);
    EXPECT_TRUE(voice->htmlLabel->hidden);
    EXPECT_EQ(received->textLabel()->text(), "06-01 08:00:00");

    KMMessage twoLines;
    twoLines.messageType = KMMessage::Text;
    twoLines.textMessage = "一<br>二";
    KMMessage oneLine;
    oneLine.messageType = KMMessage::Text;
    oneLine.textMessage = "一二";
    // A `<br>` makes a text taller than the same characters on one line, and a voice message is
    // always 15 high.
    EXPECT_GT(KMMessageCell::sizeFitMessage(twoLines), KMMessageCell::sizeFitMessage(oneLine));
    KMMessage voiceMessage;
    voiceMessage.messageType = KMMessage::Voice;
    EXPECT_EQ(KMMessageCell::sizeFitMessage(voiceMessage), 15);
}

TEST_F(ChatScreenTest, ATouchAnywhereOnTheTableEndsEditing) {
    auto chat = open();
    const auto field = chat->inputBar()->textView;
    ASSERT_TRUE(field->isFirstResponder());
    deliver({textAt("一行")});
    // The tap lands below the only row, so it ends editing and does nothing else.
    ASSERT_TRUE(stage.tester.tap(chat->messageTableView())) << stage.tester.lastError();   // below the one row
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(stage.top(), chat) << "a touch between rows does nothing more";
}

TEST_F(ChatScreenTest, TheBarAndTheTableFollowTheKeyboardAndTheBarsHeight) {
    auto chat = open();
    const double height = chat->view()->bounds().size.height;
    const auto field = chat->inputBar()->textView;
    ASSERT_TRUE(field->isFirstResponder());
    const double keyboardTop = keyboardTopIn(*chat);
    EXPECT_EQ(chat->inputBar()->frame(), (ui::Rect{0, keyboardTop - 50, 320, 50}));
    EXPECT_EQ(chat->messageTableView()->frame().size.height, keyboardTop - 50);

    // A 116-point bar rises to stay on the keyboard, and the table shrinks to match.
    chat->onHeightChange(116);
    EXPECT_EQ(chat->inputBar()->frame(), (ui::Rect{0, keyboardTop - 116, 320, 116}));
    EXPECT_EQ(chat->messageTableView()->frame(), (ui::Rect{0, 0, 320, keyboardTop - 116}));

    field->resignFirstResponder();
    // With the keyboard down the bar keeps its height and sits on the view's bottom, until the
    // height changes back to 50.
    EXPECT_EQ(chat->inputBar()->frame(), (ui::Rect{0, height - 116, 320, 116}));
    chat->onHeightChange(50);
    EXPECT_EQ(chat->inputBar()->frame(), (ui::Rect{0, height - 50, 320, 50}));
    EXPECT_EQ(chat->messageTableView()->frame().size.height, height - 50);
}

TEST_F(ChatScreenTest, DraggingTheMessagesIntoTheKeyboardPullsItAndTheBarAndTableFollowEachMove) {
    struct Frames {
        double keyboardTop;   // in the chat's view
        double barBottom;
        double tableHeight;
        bool operator==(const Frames&) const = default;
    };
    struct Case {
        const char* name;
        std::vector<ui::Point> path;
        ui::Point velocity;
        std::vector<double> pulledTops;
        bool closes;
    };
    // The finger goes down at the list's centre, 183 points down the screen (the chat's view
    // starts 64 down); the open keyboard's top is 352 on the screen, 288 in the view; the bar's
    // 50 points are the trigger offset, so the keyboard moves once the finger is below 302.
    const Case cases[] = {
        {"flung down it closes", {{0, 100}, {0, 150}, {0, 250}}, {0, 400}, {319, 419}, true},
        {"pushed back up it opens again", {{0, 150}, {0, 250}, {0, 200}}, {0, -400}, {319, 419, 369}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chat = open();
        const double height = chat->view()->bounds().size.height;
        ASSERT_EQ(keyboardTopIn(*chat), 288);
        std::vector<Frames> seen;
        // Only the local's address is used, as the observer's token; it is removed right after the
        // drag so the callback, which captures locals by reference, cannot outlive them.
        const int watcher = 0;
        base::NotificationCenter::defaultCenter().addObserver(
            &watcher, ui::kKeyboardDidChangeFrameNotification, [&](const base::Notification&) {
                // The keyboard's screen top, moved into the chat view by the 64-point offset.
                const double top = ui::Keyboard::shared().frame().y() - 64;
                seen.push_back({top, chat->inputBar()->frame().maxY(), chat->messageTableView()->frame().size.height});
            });
        EXPECT_TRUE(stage.tester.drag(harness::ofType<KMMessageTableView>("message list"), c.path, c.velocity))
            << stage.tester.lastError();
        base::NotificationCenter::defaultCenter().removeObserver(&watcher);

        std::vector<Frames> expected;
        // Path offset 150 puts the finger at 333 on the screen, below the 302 trigger, so the
        // keyboard's top goes to 333 + 50 = 383 on the screen, 319 in the view. Offset 100 reaches
        // only 283 and moves nothing.
        for (const double top : c.pulledTops) expected.push_back({top, top, top - 50});
        EXPECT_EQ(seen, expected) << "the bar rides on the keyboard and the table ends at the bar";
        // A downward fling closes the keyboard and the bar ends at the view's bottom; an upward
        // one reopens it and the bar returns to the open keyboard.
        const double rest = c.closes ? height : keyboardTopIn(*chat);
        EXPECT_EQ(chat->inputBar()->textView->isFirstResponder(), !c.closes);
        EXPECT_EQ(chat->inputBar()->frame(), (ui::Rect{0, rest - 50, 320, 50}));
        EXPECT_EQ(chat->messageTableView()->frame().size.height, rest - 50);
        // Popped so that the next case opens with the keyboard up again.
        stage.navigation->popViewController(false);
        stage.env.advance(1);
    }
}

TEST_F(ChatScreenTest, TheBarsSendKeySendsWhatTheThrottleAcceptsAndKeepsWhatItRefuses) {
    auto chat = open();
    // 0.5 s after opening, the throttle refuses the Send key with the notice and leaves the typed
    // text in place.
    stage.env.advance(0.5);
    ASSERT_TRUE(stage.tester.type("你好", harness::into("输入聊天内容"))) << stage.tester.lastError();
    stage.tester.pressReturn();   // the Send key: the bar turns the line break into a send
    EXPECT_EQ(stage.toasts(), std::vector<std::string>{"您发送得太快了！"});
    EXPECT_EQ(chat->inputBar()->textView->text(), "你好") << "a refused text stays";
    EXPECT_TRUE(client().sentMessages().empty());

    // Two seconds later the same text goes through: the field empties and one text is sent.
    stage.env.advance(2);
    stage.tester.pressReturn();   // the Send key: the bar turns the line break into a send
    EXPECT_EQ(chat->inputBar()->textView->text(), "");
    ASSERT_EQ(chat->messageArray().size(), 1u);
    EXPECT_EQ(chat->messageArray()[0]->textMessage, "你好");
    EXPECT_EQ(sent(), std::vector<std::string>{"text 你好"});

    stage.env.advance(2);
    ASSERT_TRUE(stage.tester.tap(chat->inputBar()->picSelectButton));
    EXPECT_TRUE(stage.tester.has(harness::text("从相册中选择照片"))) << stage.tester.tree();
    // Tapping the picture button after another 2 s opens the photo choice and takes the keyboard
    // down.
    EXPECT_FALSE(chat->inputBar()->textView->isFirstResponder()) << "the photo choice ends editing";
}

}  // namespace
