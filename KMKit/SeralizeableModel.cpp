#include "KMKit/SeralizeableModel.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "platform/base/UserDefaults.h"

bool SeralizeableModel::load() {
    const auto data = base::UserDefaults::standard().dataForKey(storageKey());
    if (!data) return false;
    boost::system::error_code parseError;
    const boost::json::value json =
        boost::json::parse(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), parseError);
    const boost::json::object* object = parseError ? nullptr : json.if_object();
    if (!object) return false;   // an unreadable copy counts as none
    fillFromJSON(*object);
    return true;
}

void SeralizeableModel::commit() const {
    const std::string text = boost::json::serialize(toJSONObject());
    base::UserDefaults::standard().setData(storageKey(), std::vector<unsigned char>(text.begin(), text.end()));
}

void SeralizeableModel::reset() { base::UserDefaults::standard().removeObject(storageKey()); }
