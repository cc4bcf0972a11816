#include "KMKit/KMCityListModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONMapper.h"
#include "KMKit/LocationCacheManager.h"

const KMFieldTable<KMCityListModel>& KMCityListModel::fields()
{
    using M = KMCityListModel;
    static const KMFieldTable<M> table{{
        {"city_msg",  KMKind::text,                 &M::city_msg},
        {"city_list", KMKind::listOf<KMCityModel>,  &M::city_list},
        {"mycity",    KMKind::modelOf<KMCityModel>, &M::mycity},
    }};
    return table;
}

void KMCityListModel::decdeResponseData(const boost::json::object& answer)
{
    KMJSONMapper::fill(*this, answer);
    // The server places the user in a city: make it the current one (the location cache ignores a
    // city without a name and announces only a change).
    if (mycity)
        LocationCacheManager::changeCityWithCityId(mycity->cityId, mycity->name);
}
