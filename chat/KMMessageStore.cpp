/*
 * Keeps the chat history in one SQLite table in the app's documents folder. open creates the table
 * and its time index, or starts over for a new conversation. recordHistoryMessage writes one
 * message and stores its row id back into it, and messagesBefore reads a page of older messages,
 * newest first. Pictures are stored as base64 JPEG of the thumbnail and recordings as base64 WAV
 * bytes. Database failures become a null store, a false or a short list rather than an exception.
 */
#include "chat/KMMessageStore.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <limits>

#include "platform/base/AppHome.h"
#include "platform/base/Data.h"
#include "platform/ui/ImageJPEG.h"
#include "platform/ui/ImageOps.h"

namespace {

constexpr const char* kFileName = "Message.db";
constexpr const char* kCreateTable =
    "CREATE TABLE message_history (messageDate INTEGER, messageType INTEGER, messageDirection INTEGER, "
    "messageContent TEXT)";
// Paging walks the history by time; without this index every page would sort the whole table.
constexpr const char* kCreateIndex =
    "CREATE INDEX IF NOT EXISTS message_history_messageDate ON message_history (messageDate)";
constexpr const char* kInsert =
    "INSERT INTO message_history (messageDate, messageType, messageDirection, messageContent) VALUES (?, ?, ?, ?)";
}  // namespace

// The index on messageDate carries the rowid, so the row-value comparison and the order both
// follow it.
const char* const KMMessageStore::kPageStatement =
    "SELECT rowid, messageDate, messageType, messageDirection, messageContent FROM message_history "
    "WHERE (messageDate, rowid) < (?, ?) ORDER BY messageDate DESC, rowid DESC LIMIT ?";

namespace {

bool createTable(SQLite::Database& db)
{
    try {
        // The table and index are created in one transaction, so a failure leaves neither; an
        // uncommitted transaction rolls back when it goes out of scope.
        SQLite::Transaction transaction(db);
        db.exec(kCreateTable);
        db.exec(kCreateIndex);
        transaction.commit();
        return true;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

std::shared_ptr<KMMessage> messageFromRow(const SQLite::Statement& row)
{
    auto message = std::make_shared<KMMessage>();
    // Columns follow kPageStatement's order: rowid, date, type, direction, content.
    message->historyRowId = row.getColumn(0).getInt64();
    message->messageDate = row.getColumn(1).getInt64();
    message->messageType = row.getColumn(2).getInt();
    message->messageDirection = static_cast<std::uint64_t>(row.getColumn(3).getInt64());
    const std::string content = row.getColumn(4).getString();
    switch (message->messageType) {
    case KMMessage::Text:
        message->textMessage = content;
        break;
    case KMMessage::Image:
        // Content that is not valid base64 leaves the thumbnail or audio empty; other types keep
        // only their date, type and direction.
        if (auto jpeg = base::data::base64Decode(content))
            message->thumbImage = ui::decodeImage(std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
        break;
    case KMMessage::Voice:
        if (auto wav = base::data::base64Decode(content)) message->wavAudioData = std::move(*wav);
        break;
    default:
        break;
    }
    return message;
}

}  // namespace

KMMessageStore::KMMessageStore(std::unique_ptr<SQLite::Database> db) : db_(std::move(db)) {}

KMMessageStore::~KMMessageStore() = default;

std::unique_ptr<KMMessageStore> KMMessageStore::open(std::int64_t conversationStatus)
{
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>((base::AppHome::documents() / kFileName).string(),
                                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // On first start the table is created; an existing table is kept unless conversationStatus
        // is 0.
        if (!db->tableExists("message_history")) {
            if (!createTable(*db)) return nullptr;
        } else if (conversationStatus == 0) {
            // A new conversation starts a new history; a failed drop keeps the old one.
            bool dropped = true;
            try {
                db->exec("DROP TABLE message_history");
            } catch (const SQLite::Exception&) {
                dropped = false;
            }
            // After a successful drop, a failed re-create yields no store.
            if (dropped && !createTable(*db)) return nullptr;
        }
        // Histories written before the index existed get it now; without it they still work.
        try {
            db->exec(kCreateIndex);
        } catch (const SQLite::Exception&) {
            // Paging then scans the table: slower, the same rows.
        }
    } catch (const SQLite::Exception&) {
        return nullptr;
    }
    return std::unique_ptr<KMMessageStore>(new KMMessageStore(std::move(db)));
}

bool KMMessageStore::recordHistoryMessage(KMMessage& message)
{
    std::string content;
    switch (message.messageType) {
    case KMMessage::Text:
        content = message.textMessage;
        break;
    case KMMessage::Image:
        // The thumbnail is encoded as JPEG at full quality; a picture message without a thumbnail
        // is stored with empty content.
        if (message.thumbImage) content = base::data::base64Encode(ui::jpegRepresentation(*message.thumbImage, 1.0));
        break;
    case KMMessage::Voice:
        content = base::data::base64Encode(message.wavAudioData);
        break;
    default:
        // Types other than text, picture and voice are not stored and count as success, leaving
        // historyRowId empty.
        return true;
    }
    try {
        SQLite::Statement insert(*db_, kInsert);
        insert.bind(1, static_cast<std::int64_t>(message.messageDate));
        insert.bind(2, message.messageType);
        insert.bind(3, static_cast<std::int64_t>(message.messageDirection));
        insert.bind(4, content);
        insert.exec();
        // The new row's id lets later paging start from this message.
        message.historyRowId = db_->getLastInsertRowid();
        return true;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

std::vector<std::shared_ptr<KMMessage>> KMMessageStore::messagesBefore(std::int64_t messageDate,
                                                                       std::optional<std::int64_t> rowId,
                                                                       int limit) const
{
    std::vector<std::shared_ptr<KMMessage>> messages;
    try {
        SQLite::Statement page(*db_, kPageStatement);
        page.bind(1, static_cast<std::int64_t>(messageDate));
        // Without a row only earlier seconds count: no row of the same second is below the
        // smallest rowid.
        page.bind(2, static_cast<std::int64_t>(rowId.value_or(std::numeric_limits<std::int64_t>::min())));
        // limit caps the page; in SQLite a negative limit means no cap.
        page.bind(3, limit);
        while (page.executeStep()) messages.push_back(messageFromRow(page));
    } catch (const SQLite::Exception&) {
        // A history that cannot be read shows what came back before the failure.
    }
    return messages;
}
