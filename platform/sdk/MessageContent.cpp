/*
 * Factory functions and JSON encoders for the service's built-in message kinds. Each factory makes
 * a shared object and moves its arguments into the public fields. Each encode serialises a one- or
 * two-key JSON object with boost::json, which escapes the strings.
 */
#include "platform/sdk/MessageContent.h"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include "platform/base/Data.h"

namespace sdk {

std::shared_ptr<TextMessageContent> TextMessageContent::messageWithContent(std::string text) {
    auto content = std::make_shared<TextMessageContent>();
    content->content = std::move(text);
    return content;
}

// The text travels under the key "content".
std::string TextMessageContent::encode() const { return boost::json::serialize(boost::json::object{{"content", content}}); }

std::shared_ptr<ImageMessageContent> ImageMessageContent::messageWithImage(ui::ImagePtr image) {
    auto content = std::make_shared<ImageMessageContent>();
    content->originalImage = std::move(image);
    return content;
}

std::string ImageMessageContent::encode() const {
    // Only the image address is encoded; the thumbnail and the original picture stay local, and an
    // empty imageUri encodes as an empty string.
    return boost::json::serialize(boost::json::object{{"imageUri", imageUri}});
}

std::shared_ptr<VoiceMessageContent> VoiceMessageContent::messageWithAudio(std::vector<unsigned char> wavAudioData,
                                                                           long duration) {
    auto content = std::make_shared<VoiceMessageContent>();
    content->wavAudioData = std::move(wavAudioData);
    content->duration = duration;
    return content;
}

std::string VoiceMessageContent::encode() const {
    // The WAV bytes travel base64-encoded under "content", with the duration as a JSON number.
    return boost::json::serialize(
        boost::json::object{{"content", base::data::base64Encode(wavAudioData)}, {"duration", duration}});
}

std::shared_ptr<CommandNotificationContent> CommandNotificationContent::notificationWithName(std::string name,
                                                                                            std::string data) {
    auto content = std::make_shared<CommandNotificationContent>();
    content->name = std::move(name);
    content->data = std::move(data);
    return content;
}

std::string CommandNotificationContent::encode() const {
    return boost::json::serialize(boost::json::object{{"name", name}, {"data", data}});
}

std::shared_ptr<InformationNotificationContent> InformationNotificationContent::notificationWithMessage(
    std::string message) {
    auto content = std::make_shared<InformationNotificationContent>();
    content->message = std::move(message);
    return content;
}

std::string InformationNotificationContent::encode() const {
    return boost::json::serialize(boost::json::object{{"message", message}});
}

}  // namespace sdk
