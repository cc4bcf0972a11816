/*
 * Maps a city's members to the server's keys. The id and the centre use different names: "id",
 * "center_lat" and "center_lon".
 */
#include "KMKit/KMCityModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMCityModel>& KMCityModel::fields()
{
    using M = KMCityModel;
    // Writing uses the same key paths, so the output carries the server's names rather than the
    // member names.
    static const KMFieldTable<M> table{{
        {"cityId", "id",         KMKind::int32,   &M::cityId},
        {"name",   "name",       KMKind::text,    &M::name},
        {"lat",    "center_lat", KMKind::float64, &M::lat},
        {"lon",    "center_lon", KMKind::float64, &M::lon},
    }};
    return table;
}
