#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

namespace sdk {

// What one message of the messaging service carries. The service's own kinds are below; an
// application registers kinds of its own with the client (MessagingClient::registerMessageType),
// which then encodes and decodes them under their object names.
class MessageContent {
public:
    virtual ~MessageContent() = default;
    // The name the service knows the kind by.
    virtual std::string objectName() const = 0;
    // The content as it travels.
    virtual std::string encode() const = 0;

protected:
    MessageContent() = default;
    MessageContent(const MessageContent&) = default;
    MessageContent& operator=(const MessageContent&) = default;
};

// A plain text.
class TextMessageContent : public MessageContent {
public:
    static std::shared_ptr<TextMessageContent> messageWithContent(std::string text);
    std::string objectName() const override { return "RC:TxtMsg"; }
    std::string encode() const override;

    std::string content;
};

// A picture: the address of the full picture (a remote URL, or a local file once the client has
// saved a picture it sends) and a small thumbnail.
class ImageMessageContent : public MessageContent {
public:
    // The picture as taken or picked; the client makes the thumbnail and the file when it sends.
    static std::shared_ptr<ImageMessageContent> messageWithImage(ui::ImagePtr image);
    std::string objectName() const override { return "RC:ImgMsg"; }
    std::string encode() const override;

    std::string imageUri;
    ui::ImagePtr thumbnailImage;
    ui::ImagePtr originalImage;   // what was handed to messageWithImage; not sent as such
};

// A recording: WAV file bytes and a duration in whole seconds.
class VoiceMessageContent : public MessageContent {
public:
    static std::shared_ptr<VoiceMessageContent> messageWithAudio(std::vector<unsigned char> wavAudioData,
                                                                 long duration);
    std::string objectName() const override { return "RC:VcMsg"; }
    std::string encode() const override;

    std::vector<unsigned char> wavAudioData;
    long duration = 0;
};

// A command between the two ends of a conversation: a name and a data text. Not shown.
class CommandNotificationContent : public MessageContent {
public:
    static std::shared_ptr<CommandNotificationContent> notificationWithName(std::string name, std::string data);
    std::string objectName() const override { return "RC:CmdNtf"; }
    std::string encode() const override;

    std::string name;
    std::string data;
};

// A line of information from the service (for example that an agent joined).
class InformationNotificationContent : public MessageContent {
public:
    static std::shared_ptr<InformationNotificationContent> notificationWithMessage(std::string message);
    std::string objectName() const override { return "RC:InfoNtf"; }
    std::string encode() const override;

    std::string message;
};

// A kind the client has no decoder for: its name and its data as they came.
class UnknownMessageContent : public MessageContent {
public:
    UnknownMessageContent(std::string name, std::string data) : name_(std::move(name)), data_(std::move(data)) {}
    std::string objectName() const override { return name_; }
    std::string encode() const override { return data_; }

private:
    std::string name_;
    std::string data_;
};

}  // namespace sdk
