/*
 * Tests the shared MessagingClient through its scripting hooks. scriptConnect or
 * answerPendingConnect decide how connectWithToken ends, deliver feeds incoming messages, and
 * finishSend and reportProgress end or advance sends. The callbacks checked here run off the main
 * thread, and each test calls waitForCallbacks before looking at what they recorded. The tests
 * cover connect outcomes, a disconnect silencing a pending connect, decoding of registered content
 * kinds, and how text, command and picture sends end.
 */
#include "platform/sdk/MessagingClient.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/base/AppHome.h"
#include "platform/base/RunLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using sdk::MessagingClient;
using Outcome = MessagingClient::ConnectOutcome;

// A content kind of the application's own, registered by tests.
class NoteContent : public sdk::MessageContent {
public:
    // registerMessageType<NoteContent> stores this name with persistentFlag, as registeredTypes
    // shows {"APP:Note", 3}. decodeWithData prefixes "decoded " so a test can tell that decoding
    // happened.
    static std::string getObjectName() { return "APP:Note"; }
    static int persistentFlag() { return 3; }
    std::string objectName() const override { return getObjectName(); }
    std::string encode() const override { return text; }
    void decodeWithData(std::string_view data) { text = "decoded " + std::string(data); }
    std::string text;
};

// One delivery as the receiver saw it: the message, how many were still to come, and whether it
// arrived on the main thread.
struct Received {
    std::shared_ptr<sdk::MessagingMessage> message;
    int left = 0;
    bool onMainThread = false;
};

class Receiver : public sdk::MessagingReceiveDelegate {
public:
    void onReceived(const std::shared_ptr<sdk::MessagingMessage>& message, int left,
                    const std::shared_ptr<void>&) override {
        // onReceived runs off the main thread, so the list is guarded.
        std::lock_guard lock(mutex);
        received.push_back({message, left, base::isMainThread()});
    }
    std::mutex mutex;
    std::vector<Received> received;
};

// Records on which thread it is let go.
struct Witness {
    // The destructor records whether the last owner let go on the main thread. Once the test
    // resets its pointer, a send callback's captured copy is that last owner.
    explicit Witness(std::atomic<bool>& releasedOnMain) : releasedOnMain(releasedOnMain) {}
    ~Witness() { releasedOnMain = base::isMainThread(); }
    std::atomic<bool>& releasedOnMain;
};

class MessagingClientTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    MessagingClient& client = MessagingClient::shared();
};

TEST_F(MessagingClientTest, EachConnectEndsWithItsOneOutcomeOnTheClientsThread) {
    struct Case { const char* name; Outcome outcome; const char* expected; bool connected; };
    const Case cases[] = {
        {"connected", Outcome::Connected, "connected", true},
        {"failed", Outcome::Failed, "failed", false},
        {"token rejected", Outcome::TokenIncorrect, "rejected", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> outcomes;
        std::atomic<bool> anyOnMain{false};
        std::mutex mutex;
        auto note = [&](const char* what) {
            std::lock_guard lock(mutex);
            outcomes.push_back(what);
            if (base::isMainThread()) anyOnMain = true;
        };
        // Each case disconnects first, so three cases give disconnectCount 3. The outcome is
        // scripted before connecting, so the connect ends without answerPendingConnect.
        client.disconnect();
        client.scriptConnect(c.outcome);
        client.connectWithToken(
            "tok", [&](const std::string&) { note("connected"); }, [&](int) { note("failed"); },
            [&] { note("rejected"); });
        // After waitForCallbacks, exactly the one callback matching the scripted outcome has run,
        // and it ran off the main thread.
        ASSERT_TRUE(client.waitForCallbacks());
        EXPECT_EQ(outcomes, std::vector<std::string>{c.expected});
        EXPECT_FALSE(anyOnMain);
        EXPECT_EQ(client.isConnected(), c.connected);
    }
    // Every connect is logged with its token, one per case.
    EXPECT_EQ(client.connectTokens(), (std::vector<std::string>{"tok", "tok", "tok"}));
    EXPECT_EQ(client.disconnectCount(), 3);
}

TEST_F(MessagingClientTest, AnUnscriptedConnectWaitsAndADisconnectSilencesIt) {
    int outcomes = 0;
    client.connectWithToken("a", [&](const std::string&) { ++outcomes; }, [&](int) { ++outcomes; }, [&] { ++outcomes; });
    ASSERT_TRUE(client.waitForCallbacks());
    EXPECT_EQ(outcomes, 0) << "nothing scripted: the connect is still under way";
    // Answering the connect after disconnect calls no callback and leaves the client disconnected.
    client.disconnect();
    client.answerPendingConnect(Outcome::Connected);
    ASSERT_TRUE(client.waitForCallbacks());
    EXPECT_EQ(outcomes, 0);
    EXPECT_FALSE(client.isConnected());

    // A fresh connect, still pending, is answered by answerPendingConnect and gives exactly one
    // outcome.
    client.connectWithToken("b", [&](const std::string&) { ++outcomes; }, [&](int) { ++outcomes; }, [&] { ++outcomes; });
    client.answerPendingConnect(Outcome::Connected);
    ASSERT_TRUE(client.waitForCallbacks());
    EXPECT_EQ(outcomes, 1);
    EXPECT_TRUE(client.isConnected());
}

TEST_F(MessagingClientTest, ADeliveryCountsDownWhatIsLeftAndDecodesRegisteredKinds) {
    auto receiver = std::make_shared<Receiver>();
    client.registerMessageType<NoteContent>();
    EXPECT_EQ(client.registeredTypes(), (std::map<std::string, int>{{"APP:Note", 3}}));
    client.setReceiveMessageDelegate(receiver);
    // Each entry gives conversation type, object name, content, raw data, sent time, direction and
    // target, in the order the assertions bear out. The first has content but no name and comes
    // out as "RC:TxtMsg". The second has only raw data for a registered kind and is decoded. The
    // third is a kind nobody registered.
    client.deliver({
        {3, "", sdk::TextMessageContent::messageWithContent("hello"), "", 1'780'272'000'123, 2, "g1"},
        {3, "APP:Note", nullptr, "raw", 5, 2, "g1"},
        {1, "APP:Other", nullptr, "{}", 6, 1, "g1"},
    });
    ASSERT_TRUE(client.waitForCallbacks());
    ASSERT_EQ(receiver->received.size(), 3u);
    // left counts the messages still to come after this one: 2, 1 and 0 for a batch of three.
    EXPECT_EQ(receiver->received[0].left, 2);
    EXPECT_EQ(receiver->received[1].left, 1);
    EXPECT_EQ(receiver->received[2].left, 0);
    for (const auto& r : receiver->received) EXPECT_FALSE(r.onMainThread);

    const auto& first = *receiver->received[0].message;
    EXPECT_EQ(first.conversationType, 3);
    EXPECT_EQ(first.objectName, "RC:TxtMsg");
    EXPECT_EQ(first.sentTime, 1'780'272'000'123);
    EXPECT_EQ(first.messageDirection, 2u);
    ASSERT_TRUE(std::dynamic_pointer_cast<sdk::TextMessageContent>(first.content));

    auto note = std::dynamic_pointer_cast<NoteContent>(receiver->received[1].message->content);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text, "decoded raw");

    const auto& unknown = *receiver->received[2].message;
    EXPECT_EQ(unknown.objectName, "APP:Other");
    EXPECT_EQ(unknown.conversationType, 1);
    EXPECT_FALSE(std::dynamic_pointer_cast<NoteContent>(unknown.content));

    // With no delegate set, the delivered message reaches no one, and the earlier three stay the
    // only ones.
    client.setReceiveMessageDelegate({});
    client.deliver({{3, "", sdk::TextMessageContent::messageWithContent("lost"), "", 7, 2, "g1"}});
    ASSERT_TRUE(client.waitForCallbacks());
    EXPECT_EQ(receiver->received.size(), 3u) << "no delegate, no delivery";
}

TEST_F(MessagingClientTest, SendsReturnAtOnceAndEndOnlyWhenTheServiceSays) {
    std::vector<std::string> outcomes;
    std::atomic<bool> outcomeOnMain{false};
    std::atomic<bool> releasedOnMain{false};
    // The witness is captured only by the text send's success callback, so after the test's reset
    // the stored callback keeps it alive.
    auto witness = std::make_shared<Witness>(releasedOnMain);
    auto text = client.sendMessage(
        3, "g1", sdk::TextMessageContent::messageWithContent("hi"), std::nullopt, std::nullopt,
        [&, witness](long) {
            outcomeOnMain = base::isMainThread();
            outcomes.push_back("sent");
        },
        [&](int, long) { outcomes.push_back("error"); });
    witness.reset();
    auto command = client.sendMessage(3, "g1", sdk::CommandNotificationContent::notificationWithName("rate", "score=5"),
                                      std::nullopt, std::nullopt, [&](long) { outcomes.push_back("sent"); },
                                      [&](int code, long) { outcomes.push_back(fmt::format("error {}", code)); });
    ASSERT_TRUE(text && command);
    // Sent messages carry direction 1, against 2 for the delivered ones. sendMessage returns the
    // message at once, with both sends still pending.
    EXPECT_EQ(text->messageDirection, 1u);
    EXPECT_EQ(text->targetId, "g1");
    EXPECT_EQ(client.sentMessages().size(), 2u);
    EXPECT_EQ(client.pendingSendCount(), 2u);
    ASSERT_TRUE(client.waitForCallbacks());
    EXPECT_TRUE(outcomes.empty());

    // finishSend with a code ends the send as an error with that code, and without one as sent.
    // Ending command first puts "error 405" before "sent".
    EXPECT_TRUE(client.finishSend(command->messageId, 405));
    EXPECT_TRUE(client.finishSend(text->messageId));
    EXPECT_FALSE(client.finishSend(text->messageId)) << "a send ends once";
    ASSERT_TRUE(client.waitForCallbacks());
    EXPECT_EQ(outcomes, (std::vector<std::string>{"error 405", "sent"}));
    EXPECT_FALSE(outcomeOnMain);
    EXPECT_TRUE(releasedOnMain) << "what a callback held is let go on the UI thread";
    EXPECT_EQ(client.pendingSendCount(), 0u);
}

TEST_F(MessagingClientTest, APictureSendCarriesItsThumbnailAndFileAtOnceAndReportsProgress) {
    // A 1280 by 960 picture is thumbnailed to 240 by 180, a scale of 3/16 that keeps its 4:3
    // shape. The full file is written under AppHome before sendImageMessage returns.
    auto picture = testsupport::blockPicture(1280, 960, 320);
    std::vector<int> percents;
    bool sent = false;
    auto message = client.sendImageMessage(
        3, "g1", sdk::ImageMessageContent::messageWithImage(picture), std::nullopt, std::nullopt,
        [&](int percent, long) { percents.push_back(percent); }, [&](long) { sent = true; }, [](int, long) {});
    auto content = std::dynamic_pointer_cast<sdk::ImageMessageContent>(message->content);
    ASSERT_TRUE(content);
    ASSERT_TRUE(content->thumbnailImage);
    EXPECT_EQ(content->thumbnailImage->pixelWidth(), 240);
    EXPECT_EQ(content->thumbnailImage->pixelHeight(), 180);
    const std::filesystem::path file = content->imageUri;
    EXPECT_TRUE(std::filesystem::exists(file));
    // rfind from position 0 returns 0 only when the path starts with the AppHome path.
    EXPECT_EQ(file.string().rfind(base::AppHome::path().string(), 0), 0u) << file;

    // Progress is accepted only while the send is pending. Both percents reach the callback in
    // order, and after finishSend a further report returns false.
    EXPECT_TRUE(client.reportProgress(message->messageId, 40));
    EXPECT_TRUE(client.reportProgress(message->messageId, 100));
    EXPECT_TRUE(client.finishSend(message->messageId));
    EXPECT_FALSE(client.reportProgress(message->messageId, 100)) << "no progress after the end";
    ASSERT_TRUE(client.waitForCallbacks());
    EXPECT_EQ(percents, (std::vector<int>{40, 100}));
    EXPECT_TRUE(sent);
}

}  // namespace
