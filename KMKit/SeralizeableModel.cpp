/*
 * Persists a model as JSON text in the standard user defaults under storageKey(): load parses the
 * text and overlays it on the model, commit serializes the sanitized JSON form, and reset deletes
 * the entry.
 */
#include "KMKit/SeralizeableModel.h"

#include "KMKit/KMJSONMapper.h"
#include "platform/base/Data.h"
#include "platform/base/JsonCodec.h"
#include "platform/base/UserDefaults.h"

bool SeralizeableModel::load() {
    const auto data = base::UserDefaults::standard().dataForKey(storageKey());
    if (!data) return false;
    const auto object = KMJSONMapper::parseObject(base::data::textOf(*data));
    if (!object) return false;   // an unreadable copy counts as none
    fillFromJSON(*object);
    return true;
}

bool SeralizeableModel::commit() const {
    const auto text = base::jsoncodec::serialize(base::jsoncodec::sanitized(toJSONObject()));
    // When serializing fails, setData is never called and the stored copy stays untouched.
    return text && base::UserDefaults::standard().setData(storageKey(), base::data::bytesOf(*text));
}

void SeralizeableModel::reset() { base::UserDefaults::standard().removeObject(storageKey()); }
