/*
 * Maps a reservable service item. Its "valueadded_type" object becomes a nested service-type
 * model, read through that model's own table.
 */
#include "KMKit/KMVasItem.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMVasItem>& KMVasItem::fields()
{
    using M = KMVasItem;
    // price is read as text, not as a number, and "id" fills vasId.
    static const KMFieldTable<M> table{{
        {"vasId",          "id",              KMKind::text,                      &M::vasId},
        {"level",          "level",           KMKind::int32,                     &M::level},
        {"level_desc",     "level_desc",      KMKind::text,                      &M::level_desc},
        {"price",          "price",           KMKind::text,                      &M::price},
        {"valueAddedType", "valueadded_type", KMKind::modelOf<KMValueaddedType>, &M::valueAddedType},
    }};
    return table;
}
