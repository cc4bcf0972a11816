/*
 * Maps every discount member to the server key of the same name, except discountId, which comes
 * from "id".
 */
#include "KMKit/KMDiscountModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMDiscountModel>& KMDiscountModel::fields()
{
    using M = KMDiscountModel;
    // value uses the float reader, so both 8.5 and "8.5" are read, and unreadable values become 0.
    // Unlike the coupon's, expiration here is a plain int64, so the mapper reads and writes it
    // directly without extra steps. Both isexpire and type_id fall back to false and 0 when
    // missing values are sent as null.
    static const KMFieldTable<M> table{{
        {"discountId",            "id",                    KMKind::text,    &M::discountId},
        {"type_id",               "type_id",               KMKind::int32,   &M::type_id},
        {"value",                 "value",                 KMKind::float32, &M::value},
        {"type",                  "type",                  KMKind::text,    &M::type},
        {"value_added_type_id",   "value_added_type_id",   KMKind::text,    &M::value_added_type_id},
        {"value_added_type_name", "value_added_type_name", KMKind::text,    &M::value_added_type_name},
        {"name_desc",             "name_desc",             KMKind::text,    &M::name_desc},
        {"exp_days",              "exp_days",              KMKind::int32,   &M::exp_days},
        {"cityname",              "cityname",              KMKind::text,    &M::cityname},
        {"expiration",            "expiration",            KMKind::int64,   &M::expiration},
        {"isexpire",              "isexpire",              KMKind::flag,    &M::isexpire},
        {"use_desc",              "use_desc",              KMKind::text,    &M::use_desc},
    }};
    return table;
}
