/*
 * Declares the single optional member that maps to the JSON key "content" in a field table built
 * once, and encodes and decodes through the shared JSON mapper.
 */
#include "chat/KMCTextMessage.h"

#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMCTextMessage>& KMCTextMessage::fields()
{
    using M = KMCTextMessage;
    static const KMFieldTable<M> table{{
        {"content", "content", KMKind::text, &M::content},
    }};
    return table;
}

std::string KMCTextMessage::encode() const { return KMJSONMapper::toJSONData(*this); }

void KMCTextMessage::decodeWithData(std::string_view jsonData) { KMJSONMapper::fillFromData(*this, jsonData); }
