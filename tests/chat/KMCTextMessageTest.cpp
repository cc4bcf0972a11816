/*
 * Checks that a text message reports its object name and persistence flag, survives an encode and
 * decode round trip as a one-member JSON object, and keeps its current content when decoded from
 * data that holds no content member.
 */
#include <gtest/gtest.h>

#include "chat/KMCTextMessage.h"

namespace {

TEST(KMCTextMessageTest, TravelsAsAJsonObjectWithItsContent)
{
    EXPECT_EQ(KMCTextMessage::getObjectName(), "KMC:TextMessage");
    EXPECT_EQ(KMCTextMessage::persistentFlag(), 3);

    KMCTextMessage sent;
    sent.content = "您好，\"师傅\"马上到";
    KMCTextMessage received;
    received.decodeWithData(sent.encode());
    EXPECT_EQ(received.content, sent.content);
    // The Chinese characters stay as they are in the encoding, while the inner quotes are escaped.
    EXPECT_EQ(sent.encode(), R"({"content":"您好，\"师傅\"马上到"})");
}

TEST(KMCTextMessageTest, DataWithoutAContentLeavesTheTextAsItIs)
{
    struct Case { const char* name; const char* data; };
    const Case cases[] = {
        {"not JSON", "content"},
        {"an array", R"(["content"])"},
        {"another member", R"({"text": "x"})"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KMCTextMessage message;
        message.content = "kept";
        message.decodeWithData(c.data);
        EXPECT_EQ(message.content, "kept");
    }
}

}  // namespace
