/*
 * Decodes the reservation time answer into its car, default and start-now slots, discount,
 * bookable days, service item and ad_sale text.
 */
#include "KMKit/KMReserveOrderTimeModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMReserveOrderTimeModel>& KMReserveOrderTimeModel::fields()
{
    using M = KMReserveOrderTimeModel;
    // Nested objects and lists are each built by the named model's own table, so a change to a day
    // or slot layout belongs in those tables, not here.
    static const KMFieldTable<M> table{{
        {"car",                KMKind::modelOf<KMUserCarModel>,            &M::car},
        {"default_time_pair",  KMKind::modelOf<KMReserveTimeItemModel>,    &M::default_time_pair},
        {"startnow_time_pair", KMKind::modelOf<KMReserveTimeItemModel>,    &M::startnow_time_pair},
        {"discount",           KMKind::modelOf<KMDiscountModel>,           &M::discount},
        {"time_pairs",         KMKind::listOf<KMReserveDateTimeItemModel>, &M::time_pairs},
        {"va",                 KMKind::modelOf<KMVasItem>,                 &M::va},
        {"ad_sale",            KMKind::text,                               &M::ad_sale},
    }};
    return table;
}

void KMReserveOrderTimeModel::decdeResponseData(const boost::json::object& answer)
{
    KMJSONMapper::fill(*this, answer);
}
