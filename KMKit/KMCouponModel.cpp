/*
 * Maps a coupon's members to the server's keys. The expiration row has the date kind, which the
 * mapper skips, so the table's extra steps handle it: readExpiration runs after the rows are read,
 * and writeExpiration runs after they are written.
 */
#include "KMKit/KMCouponModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONConvert.h"

const KMFieldTable<KMCouponModel>& KMCouponModel::fields()
{
    using M = KMCouponModel;
    static const KMFieldTable<M> table{
        {
            {"couponId",   "id",         KMKind::text,  &M::couponId},
            {"invalid",    "invalid",    KMKind::flag,  &M::invalid},
            {"special",    "special",    KMKind::flag,  &M::special},
            {"exp_days",   "exp_days",   KMKind::int32, &M::exp_days},
            {"expiration", "expiration", KMKind::date,  &M::expiration},
            {"typeName",   "typename",   KMKind::text,  &M::typeName},
            {"cityname",   "cityname",   KMKind::text,  &M::cityname},
            {"desc",       "desc",       KMKind::text,  &M::desc},
        },
        &M::readExpiration,
        &M::writeExpiration,
    };
    return table;
}

// The server sends the end of validity as seconds since 1970.
void KMCouponModel::readExpiration(const boost::json::object& json)
{
    // Only a JSON number sets expiration; a missing key, text or null leaves the previous value in
    // place.
    KMJSONConvert::readDate(expiration, json, "expiration");
}

void KMCouponModel::writeExpiration(boost::json::object& json) const
{
    // Nothing is written while expiration is none, so a coupon without a date produces no
    // "expiration" key.
    KMJSONConvert::writeDate(expiration, json, "expiration");
}
