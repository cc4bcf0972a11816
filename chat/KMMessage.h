#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

class KMMessageCell;
class LProgressView;

// One line of the chat: a text, a picture, a voice recording or an information line, sent by
// the user or received from the service. It is also the sender of what the user sends: it
// fills itself, hands the content to the messaging client, follows the outcome in its sent
// status and shows an upload indicator on its bubble while a picture or a recording goes out.
// A new message has every field zero or empty. Made with std::make_shared; UI thread only.
class KMMessage : public std::enable_shared_from_this<KMMessage> {
public:
    enum Type : std::int32_t { Text = 1, Image = 2, Voice = 3, Information = 4 };
    enum SentStatus : std::uint64_t { NotSent = 0, Sending = 10, Failed = 20, Sent = 30 };

    ~KMMessage();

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

    // The bubble that shows this message now.
    std::weak_ptr<KMMessageCell> cell;
    // The upload indicator while one exists.
    std::shared_ptr<LProgressView> progressView;

    // Sends to the group conversation of the identifier. Outcomes set the sent status on the UI
    // thread. A text or a recording keeps the message alive until its outcome; a picture does not.
    void sendTextMessage(const std::string& text, const std::string& groupId);
    void sendImageMessage(const ui::ImagePtr& image, const std::string& groupId);
    void sendVoiceMessage(const std::vector<unsigned char>& wavData, std::int32_t duration, const std::string& groupId);

    // Shows the indicator (made when there is none) on the bubble, when the bubble shows this message.
    void showProgressView();
    // Takes the indicator off its bubble and keeps it.
    void removeProgressView();
    // Takes the indicator off its bubble and drops it.
    void clearProgressView();

    static constexpr int kConversationType = 3;   // a group conversation
    static constexpr double kProgressSide = 40;
};
