/*
 * Maps one car between server answers and the model through its field table; decdeResponseData
 * takes the car from the answer's "car" object.
 */
#include "KMKit/KMUserCarModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMUserCarModel>& KMUserCarModel::fields()
{
    using M = KMUserCarModel;
    // Built once, on the first call, and shared after that. The answer's "id" fills carId, and
    // carmodelid is read as a 32-bit integer.
    static const KMFieldTable<M> table{{
        {"carId",       "id",          KMKind::text,  &M::carId},
        {"plate",       "plate",       KMKind::text,  &M::plate},
        {"model",       "model",       KMKind::text,  &M::model},
        {"brand",       "brand",       KMKind::text,  &M::brand},
        {"car_desc",    "car_desc",    KMKind::text,  &M::car_desc},
        {"pic",         "pic",         KMKind::text,  &M::pic},
        {"color",       "color",       KMKind::text,  &M::color},
        {"carmodelid",  "carmodelid",  KMKind::int32, &M::carmodelid},
        {"carsizeinfo", "carsizeinfo", KMKind::text,  &M::carsizeinfo},
    }};
    return table;
}

void KMUserCarModel::decdeResponseData(const boost::json::object& answer)
{
    // Without a "car" object in the answer, nothing changes.
    if (const auto* json = KMJSONConvert::objectForKey(answer, "car"))
        KMJSONMapper::fill(*this, *json);
}
