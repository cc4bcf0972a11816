// Customer service from the side drawer: the sandbox starts the conversation and keeps it, the
// messaging service connects with its token, and the sandbox's scripted answer comes back to
// what the user wrote.
#include <boost/json.hpp>
#include <fstream>
#include <sstream>

#include "chat/KMCSContactViewController.h"
#include "platform/sdk/MessageContent.h"
#include "platform/sdk/MessagingClient.h"
#include "tests/sandbox/ScreenRoadFixture.h"

namespace sandboxtest {
namespace {

using harness::into;
using harness::text;

class SandboxChatRoadTest : public ScreenRoadFixture {
protected:
    SandboxChatRoadTest() {
        // The service's start-up settings name no customer-service page: the chat is the way.
        std::ifstream file(options().seedFile);
        std::ostringstream seedText;
        seedText << file.rdbuf();
        auto seed = boost::json::parse(seedText.str()).as_object();
        seed["appinfo"].as_object()["service_extend"] = "";
        auto chatting = options();
        chatting.seedFile = env.home() / "chat-seed.json";
        std::ofstream(chatting.seedFile) << boost::json::serialize(seed);
        startSandbox(chatting);
    }
    static sdk::MessagingClient& client() { return sdk::MessagingClient::shared(); }
};

TEST_F(SandboxChatRoadTest, TheUserWritesFromTheDrawerAndTheSandboxsAnswerComesBack) {
    startAtHome();
    logInThroughTheScreen();
    client().scriptConnect(sdk::MessagingClient::ConnectOutcome::Connected);
    ASSERT_TRUE(tapWhenShown("IconMe")) << "the drawer opens for a logged-in user";
    ASSERT_TRUE(tapWhenShown(text("在线客服")));
    ASSERT_TRUE(shows(into("输入聊天内容")));
    const auto chat = top<KMCSContactViewController>();
    ASSERT_TRUE(chat) << tester.tree();

    // The sandbox kept the conversation it started, with the token the client connected with.
    const auto kept = control("/sandbox/chat");
    const auto& conversations = kept.at("conversations").as_array();
    ASSERT_EQ(conversations.size(), 1u);
    EXPECT_EQ(conversations.front().at("mobile"), kMobile);
    EXPECT_EQ(conversations.front().at("source"), "profile_center");
    EXPECT_EQ(client().connectTokens(), std::vector<std::string>{std::string(conversations.front().at("token").as_string())});

    env.advance(2);   // the user reads a moment first: a send too soon after the last is refused as too fast
    ASSERT_TRUE(tester.type("车什么时候洗好？", into("输入聊天内容"))) << tester.lastError();
    tester.pressReturn();   // the Send key: the bar turns the line break into a send
    ASSERT_TRUE(client().waitForCallbacks());
    const auto sent = client().sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    const auto question = std::dynamic_pointer_cast<sdk::TextMessageContent>(sent.front()->content);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->content, "车什么时候洗好？");
    EXPECT_EQ(sent.front()->targetId, "cs-1") << "the sandbox's service group";

    // The messaging service takes the message and delivers the sandbox's scripted answer.
    ASSERT_TRUE(client().finishSend(sent.front()->messageId));
    const std::string answer(kept.at("answer").as_string());
    ASSERT_FALSE(answer.empty());
    client().deliver({{3, "", sdk::TextMessageContent::messageWithContent(answer), "", 0, 2, "cs-1"}});
    ASSERT_TRUE(client().waitForCallbacks());
    ASSERT_TRUE(shows(text(answer)));
    std::vector<std::string> shown;
    for (const auto& message : chat->messageArray()) shown.push_back(message->textMessage);
    EXPECT_EQ(shown, (std::vector<std::string>{"车什么时候洗好？", answer}));
}

}  // namespace
}  // namespace sandboxtest
