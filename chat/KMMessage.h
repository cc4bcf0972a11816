#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

// One line of the chat: a text, a picture, a voice recording or an information line, sent by
// the user or received from the service. A new message has every field zero or empty.
class KMMessage {
public:
    enum Type : std::int32_t { Text = 1, Image = 2, Voice = 3, Information = 4 };
    enum SentStatus : std::uint64_t { NotSent = 0, Sending = 10, Failed = 20, Sent = 30 };

    std::int32_t messageType = 0;
    std::uint64_t messageDirection = 0;   // 1: sent by this user
    std::uint64_t sentStatus = NotSent;
    std::string textMessage;              // types 1 and 4
    ui::ImagePtr thumbImage;              // type 2
    std::string imageUrl;                 // type 2: remote URL or local file path
    std::int64_t messageDate = 0;         // seconds since 1970
    std::optional<std::string> timeStr;   // present when the message carries a time label
    std::vector<unsigned char> wavAudioData;   // type 3: the WAV file's bytes
    std::int32_t wavTime = 0;                  // type 3: whole seconds

    // The message's row in the chat history; none until it is stored or when read from
    // elsewhere. Older history is paged from the oldest shown stored message.
    std::optional<std::int64_t> historyRowId;
};
