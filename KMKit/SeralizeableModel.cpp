#include "KMKit/SeralizeableModel.h"

#include "KMKit/KMJSONMapper.h"
#include "platform/base/Data.h"
#include "platform/base/UserDefaults.h"

bool SeralizeableModel::load() {
    const auto data = base::UserDefaults::standard().dataForKey(storageKey());
    if (!data) return false;
    const auto object = KMJSONMapper::parseObject(base::data::textOf(*data));
    if (!object) return false;   // an unreadable copy counts as none
    fillFromJSON(*object);
    return true;
}

void SeralizeableModel::commit() const {
    base::UserDefaults::standard().setData(storageKey(), base::data::bytesOf(KMJSONMapper::serialize(toJSONObject())));
}

void SeralizeableModel::reset() { base::UserDefaults::standard().removeObject(storageKey()); }
