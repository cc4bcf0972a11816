/*
 * Tests the SQLite-backed message history. The status passed to open decides whether earlier rows
 * survive, and the table must have an exact schema. An unopenable file gives no store, and pages
 * come newest first by date and row id in pages of ten, with nothing lost or repeated. Text,
 * picture and voice messages make the round trip, information lines are skipped, undecodable rows
 * still load, and the page query uses the date index even on a file made before that index
 * existed. Each test works in its own task environment, whose documents folder holds Message.db.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <filesystem>
#include <set>
#include <string>

#include "chat/KMMessageStore.h"
#include "platform/base/AppHome.h"
#include "platform/base/Data.h"
#include "tests/support/Pictures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

constexpr std::int64_t kSecond = 1780272000;

std::filesystem::path databasePath() { return base::AppHome::documents() / "Message.db"; }

// Builds a text message; the direction defaults to 1, and one test passes 0 for the other
// direction.
KMMessage textMessage(std::int64_t date, const std::string& text, std::uint64_t direction = 1)
{
    KMMessage message;
    message.messageType = KMMessage::Text;
    message.messageDate = date;
    message.messageDirection = direction;
    message.textMessage = text;
    return message;
}

// Rows written behind the store's back, as another version of the application or a damaged
// file would leave them.
void insertRaw(std::int64_t date, int type, const std::string& content)
{
    // The direction is always 1 here, and the content is written exactly as given, with no
    // encoding, so it can be malformed on purpose.
    SQLite::Database db(databasePath().string(), SQLite::OPEN_READWRITE);
    SQLite::Statement insert(db, "INSERT INTO message_history VALUES (?, ?, 1, ?)");
    insert.bind(1, static_cast<std::int64_t>(date));
    insert.bind(2, type);
    insert.bind(3, content);
    insert.exec();
}

class KMMessageStoreTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

// Each case writes one row with status 2, then reopens with the case's status: 0 empties the
// table, while 1 and 2 keep the row.
TEST_F(KMMessageStoreTest, ANewConversationWipesTheHistoryAndAContinuedOneKeepsIt)
{
    struct Case { const char* name; std::int64_t status; std::size_t rowsLeft; };
    const Case cases[] = {
        {"status 0", 0, 0},
        {"status 2", 2, 1},
        {"status 1", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file each round makes every case start from an empty history.
        std::filesystem::remove(databasePath());
        {
            // This first store is released at the end of the block, before the second open.
            auto store = KMMessageStore::open(2);
            ASSERT_TRUE(store);
            auto message = textMessage(kSecond, "earlier");
            ASSERT_TRUE(store->recordHistoryMessage(message));
        }
        auto store = KMMessageStore::open(c.status);
        ASSERT_TRUE(store);
        // A cursor of kSecond + 1 with no row id takes every row dated before that second, which
        // here is just the one written above.
        EXPECT_EQ(store->messagesBefore(kSecond + 1, std::nullopt).size(), c.rowsLeft);
    }
}

TEST_F(KMMessageStoreTest, TheTableIsMadeAsTheHistoryFormatFixesIt)
{
    ASSERT_TRUE(KMMessageStore::open(0));
    SQLite::Database db(databasePath().string());
    EXPECT_EQ(db.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'message_history'").getString(),
              "CREATE TABLE message_history (messageDate INTEGER, messageType INTEGER, messageDirection INTEGER, "
              "messageContent TEXT)");
}

TEST_F(KMMessageStoreTest, AFileThatCannotBeOpenedGivesNoStore)
{
    // A directory sits at the database path and cannot be opened as a database, so both a keeping
    // and a wiping open fail.
    std::filesystem::create_directories(databasePath());
    EXPECT_FALSE(KMMessageStore::open(2));
    EXPECT_FALSE(KMMessageStore::open(0));
}

// With 25 rows sharing kSecond, the date alone cannot separate pages. Carrying the last row's date
// and row id forward as the cursor gives 10, 10, 5 and then an empty page.
TEST_F(KMMessageStoreTest, RowsOfOneSecondComeBackOverThreePullsWithoutLossOrRepeat)
{
    auto store = KMMessageStore::open(0);
    ASSERT_TRUE(store);
    std::set<std::string> stored;
    for (int i = 0; i < 25; ++i) {
        auto message = textMessage(kSecond, fmt::format("m{}", i));
        ASSERT_TRUE(store->recordHistoryMessage(message));
        stored.insert(message.textMessage);
    }
    auto shown = textMessage(kSecond + 1, "shown");
    ASSERT_TRUE(store->recordHistoryMessage(shown));
    ASSERT_TRUE(shown.historyRowId);

    std::set<std::string> read;
    std::int64_t oldestDate = shown.messageDate;
    // The cursor starts at the newest row, which the first page itself leaves out.
    std::optional<std::int64_t> oldestRow = shown.historyRowId;
    std::vector<std::size_t> pageSizes;
    for (int pull = 0; pull < 4; ++pull) {
        auto page = store->messagesBefore(oldestDate, oldestRow);
        pageSizes.push_back(page.size());
        for (const auto& message : page) {
            EXPECT_TRUE(read.insert(message->textMessage).second) << "repeated " << message->textMessage;
            ASSERT_TRUE(message->historyRowId);
            // Comparing (date, row id) pairs checks strict newest-first order across page
            // boundaries as well as within a page.
            EXPECT_LT(std::make_pair(message->messageDate, *message->historyRowId), std::make_pair(oldestDate, *oldestRow))
                << "pages go back in time, newest first";
            oldestDate = message->messageDate;
            oldestRow = message->historyRowId;
        }
    }
    EXPECT_EQ(pageSizes, (std::vector<std::size_t>{10, 10, 5, 0}));
    EXPECT_EQ(read, stored);
}

// Without a row id the cursor leaves out every row of kSecond, even though two exist, so only the
// earlier second is returned.
TEST_F(KMMessageStoreTest, WithoutARowOnlyEarlierSecondsCount)
{
    auto store = KMMessageStore::open(0);
    ASSERT_TRUE(store);
    for (std::int64_t date : {kSecond - 1, kSecond, kSecond}) {
        auto message = textMessage(date, std::to_string(date));
        store->recordHistoryMessage(message);
    }
    auto page = store->messagesBefore(kSecond, std::nullopt);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->messageDate, kSecond - 1);
}

TEST_F(KMMessageStoreTest, EveryStoredKindComesBackAsItWasWritten)
{
    auto store = KMMessageStore::open(0);
    ASSERT_TRUE(store);

    const std::int64_t after2038 = 4102444800;   // 2100-01-01, beyond 32 bits
    auto text = textMessage(after2038, "第一行<br>第二行", 0);
    KMMessage image;
    image.messageType = KMMessage::Image;
    image.messageDate = kSecond;
    image.messageDirection = 1;
    image.thumbImage = testsupport::blockPicture(40, 60, 20);
    image.imageUrl = "https://img.example/1.jpg";
    KMMessage voice;
    voice.messageType = KMMessage::Voice;
    voice.messageDate = kSecond;
    voice.messageDirection = 1;
    voice.wavAudioData = {'R', 'I', 'F', 'F', 0, 255, 1, 0};
    voice.wavTime = 2;
    // Written as voice, image, text. The page comes back newest first, so the text with the latest
    // date leads, and of the two rows at kSecond the image, written later, comes before the voice.
    for (KMMessage* message : {&voice, &image, &text}) ASSERT_TRUE(store->recordHistoryMessage(*message));

    auto page = store->messagesBefore(after2038 + 1, std::nullopt);
    ASSERT_EQ(page.size(), 3u);

    EXPECT_EQ(page[0]->messageType, KMMessage::Text);
    EXPECT_EQ(page[0]->messageDate, after2038);
    EXPECT_EQ(page[0]->messageDirection, 0u);
    EXPECT_EQ(page[0]->textMessage, text.textMessage);

    EXPECT_EQ(page[1]->messageType, KMMessage::Image);
    ASSERT_TRUE(page[1]->thumbImage);
    EXPECT_EQ(page[1]->thumbImage->size(), image.thumbImage->size());
    // The thumbnail is checked by its size and one sampled block rather than pixel by pixel.
    EXPECT_EQ(testsupport::blockAt(*page[1]->thumbImage, 30, 50), (testsupport::Block{1, 2}));
    EXPECT_EQ(page[1]->imageUrl, "") << "restored pictures show their thumbnail";

    EXPECT_EQ(page[2]->messageType, KMMessage::Voice);
    EXPECT_EQ(page[2]->wavAudioData, voice.wavAudioData);

    // Restored messages carry no sent status and no time string.
    for (const auto& restored : page) {
        EXPECT_EQ(restored->sentStatus, 0u);
        EXPECT_FALSE(restored->timeStr);
    }
}

// Recording an information line reports success, but it assigns no row id and writes nothing.
TEST_F(KMMessageStoreTest, InformationLinesAreNeverStored)
{
    auto store = KMMessageStore::open(0);
    ASSERT_TRUE(store);
    KMMessage line;
    line.messageType = KMMessage::Information;
    line.messageDate = kSecond;
    line.textMessage = "客服已接入";
    EXPECT_TRUE(store->recordHistoryMessage(line));
    EXPECT_FALSE(line.historyRowId);
    EXPECT_TRUE(store->messagesBefore(kSecond + 1, std::nullopt).empty());
}

// Rows with bad Base64, non-JPEG bytes, empty content or undecodable sound still load as messages;
// only their picture or sound stays empty.
TEST_F(KMMessageStoreTest, UndecodableRowsComeBackWithoutPictureOrSound)
{
    ASSERT_TRUE(KMMessageStore::open(0));
    struct Case { const char* name; int type; std::string content; };
    const Case cases[] = {
        {"picture not Base64", KMMessage::Image, "not base64 at all!"},
        {"picture not JPEG", KMMessage::Image, base::data::base64Encode(base::data::bytesOf("GIF89a but not"))},
        {"picture empty", KMMessage::Image, ""},
        {"sound not Base64", KMMessage::Voice, "%%%"},
    };
    for (const auto& c : cases) insertRaw(kSecond, c.type, c.content);

    auto store = KMMessageStore::open(2);
    ASSERT_TRUE(store);
    auto page = store->messagesBefore(kSecond + 1, std::nullopt);
    ASSERT_EQ(page.size(), std::size(cases));
    for (const auto& message : page) {
        SCOPED_TRACE(message->messageType);
        EXPECT_FALSE(message->thumbImage);
        EXPECT_TRUE(message->wavAudioData.empty());
    }
}

// Opening with status 2 on a table made without the date index must add that index. The page
// statement's plan must then search that index, with no temporary sort and no full scan.
TEST_F(KMMessageStoreTest, PagesAreReadThroughTheDateIndexAlsoForAnOlderHistory)
{
    {
        // A history written before the index existed.
        SQLite::Database db(databasePath().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE message_history (messageDate INTEGER, messageType INTEGER, messageDirection INTEGER, "
                "messageContent TEXT)");
    }
    ASSERT_TRUE(KMMessageStore::open(2));

    SQLite::Database db(databasePath().string());
    // The three parameters are the date, the row id and the page limit of 10; column 3 of each
    // plan row is SQLite's detail text.
    SQLite::Statement plan(db, std::string("EXPLAIN QUERY PLAN ") + KMMessageStore::kPageStatement);
    plan.bind(1, static_cast<std::int64_t>(kSecond));
    plan.bind(2, std::int64_t{1});
    plan.bind(3, 10);
    std::string details;
    while (plan.executeStep()) details += plan.getColumn(3).getString() + "\n";
    EXPECT_NE(details.find("USING INDEX message_history_messageDate"), std::string::npos) << details;
    EXPECT_EQ(details.find("TEMP B-TREE"), std::string::npos) << details;
    EXPECT_EQ(details.find("SCAN"), std::string::npos) << details;
}

}  // namespace
