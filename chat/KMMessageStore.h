#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chat/KMMessage.h"

namespace SQLite {
class Database;
}

// The chat's local history: the table message_history in "Message.db" in the documents
// directory, one file for every user of the device. Texts, pictures (thumbnail as Base64 JPEG)
// and recordings (Base64 WAV) are kept; information lines never. Older messages are read back
// ten at a time, ordered by time and then by row, so that rows sharing a second are neither
// lost nor repeated across pages.
class KMMessageStore {
public:
    // Opens or creates the file and the table. A conversation whose status is 0 starts a new
    // history: the old table is dropped and made again (a failed drop keeps it). nullptr when
    // the file or the table cannot be opened or made.
    static std::unique_ptr<KMMessageStore> open(std::int64_t conversationStatus);
    ~KMMessageStore();

    // Stores a text, picture or voice message and gives it its row; any other type is not
    // stored. False when the insert fails.
    bool recordHistoryMessage(KMMessage& message);

    // Up to `limit` stored messages older than the given one, newest first. Older means an
    // earlier second, or the same second and an earlier row; without a row, only earlier
    // seconds count. A row that cannot be decoded comes back without its picture or sound.
    std::vector<std::shared_ptr<KMMessage>> messagesBefore(std::int64_t messageDate,
                                                           std::optional<std::int64_t> rowId,
                                                           int limit = kPageSize) const;

    static constexpr int kPageSize = 10;
    // The statement that reads a page (its parameters: second, row, limit); tests check its plan.
    static const char* const kPageStatement;

private:
    explicit KMMessageStore(std::unique_ptr<SQLite::Database> db);
    std::unique_ptr<SQLite::Database> db_;
};
