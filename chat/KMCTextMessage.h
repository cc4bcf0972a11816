#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "KMKit/KMFieldTable.h"
#include "platform/sdk/MessageContent.h"

// The service's own chat content type, "KMC:TextMessage": a text that the service side sends
// and the chat shows like an ordinary text message. It travels as the JSON object
// {"content": text}.
class KMCTextMessage : public sdk::MessageContent {
public:
    static std::string getObjectName() { return "KMC:TextMessage"; }
    static std::int32_t persistentFlag() { return 3; }
    static const KMFieldTable<KMCTextMessage>& fields();
    std::string objectName() const override { return getObjectName(); }

    // The UTF-8 JSON text of the object.
    std::string encode() const override;
    // Fills `content` from the JSON object's "content" member; anything else leaves it as it is.
    void decodeWithData(std::string_view jsonData);

    std::optional<std::string> content;
};
