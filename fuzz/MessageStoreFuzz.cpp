// The chat history. The bytes are a list of messages, each: a byte whose low bit chooses text or
// recording and whose next bits the step in seconds from the message before (0 to 3, so that
// many share a second), a byte of direction, a byte of length, then that many bytes of content.
// Beyond not crashing: paging back from the newest message, ten at a time from the oldest shown,
// gives every stored message once, newest first, its content byte for byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chat/KMMessage.h"
#include "chat/KMMessageStore.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzEnvironment.h"
#include "platform/base/Text.h"

namespace {

constexpr std::int64_t kFirstSecond = 1780272000;

struct Written {
    std::int32_t type;
    std::int64_t date;
    std::uint64_t direction;
    std::string content;   // the text, or the recording's bytes
};

std::vector<Written> readMessages(const std::uint8_t* data, std::size_t size) {
    std::vector<Written> messages;
    std::int64_t date = kFirstSecond;
    for (std::size_t i = 0; i + 3 <= size;) {
        const std::uint8_t kind = data[i];
        const std::uint64_t direction = data[i + 1] & 1;
        const std::size_t length = std::min<std::size_t>(data[i + 2], size - i - 3);
        std::string content(reinterpret_cast<const char*>(data) + i + 3, length);
        i += 3 + length;
        date += (kind >> 1) & 3;
        const bool text = (kind & 1) == 0;
        // The messaging service hands over texts as UTF-8.
        messages.push_back({text ? KMMessage::Text : KMMessage::Voice, date, direction,
                            text ? base::text::replacingInvalidUtf8(content) : content});
    }
    return messages;
}

std::string contentOf(const KMMessage& message) {
    return message.messageType == KMMessage::Text
               ? message.textMessage
               : std::string(message.wavAudioData.begin(), message.wavAudioData.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzEnvironment();
    const std::vector<Written> written = readMessages(data, size);
    const auto store = KMMessageStore::open(0);   // a new conversation: an empty history
    FUZZ_CHECK(store != nullptr);
    for (const auto& item : written) {
        KMMessage message;
        message.messageType = item.type;
        message.messageDate = item.date;
        message.messageDirection = item.direction;
        if (item.type == KMMessage::Text) message.textMessage = item.content;
        else message.wavAudioData.assign(item.content.begin(), item.content.end());
        FUZZ_CHECK(store->recordHistoryMessage(message));
        FUZZ_CHECK(message.historyRowId.has_value());
    }

    std::vector<std::shared_ptr<KMMessage>> pagedBack;
    std::int64_t before = kFirstSecond + 4 * static_cast<std::int64_t>(written.size()) + 1;
    std::optional<std::int64_t> row;
    for (;;) {
        const auto page = store->messagesBefore(before, row);
        FUZZ_CHECK(page.size() <= static_cast<std::size_t>(KMMessageStore::kPageSize));
        if (page.empty()) break;
        pagedBack.insert(pagedBack.end(), page.begin(), page.end());
        before = page.back()->messageDate;
        row = page.back()->historyRowId;
        FUZZ_CHECK(row.has_value());
    }

    // Dates never go back as they are written, so newest first is the written order reversed.
    FUZZ_CHECK(pagedBack.size() == written.size());
    for (std::size_t k = 0; k < written.size(); ++k) {
        const Written& expected = written[written.size() - 1 - k];
        const KMMessage& found = *pagedBack[k];
        FUZZ_CHECK(found.messageType == expected.type);
        FUZZ_CHECK(found.messageDate == expected.date);
        FUZZ_CHECK(found.messageDirection == expected.direction);
        FUZZ_CHECK(contentOf(found) == expected.content);
    }
    return 0;
}
