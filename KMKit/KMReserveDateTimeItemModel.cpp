/*
 * Maps one bookable day: "canorder" as a flag, "date" as a KMNumber, three texts, and "pairs" as a
 * list of slots each filled by KMReserveTimeItemModel's table.
 */
#include "KMKit/KMReserveDateTimeItemModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMReserveDateTimeItemModel>& KMReserveDateTimeItemModel::fields()
{
    using M = KMReserveDateTimeItemModel;
    static const KMFieldTable<M> table{{
        {"canorder", KMKind::flag,                           &M::canorder},
        {"date",     KMKind::number,                         &M::date},
        {"datemsg",  KMKind::text,                           &M::datemsg},
        {"desc",     KMKind::text,                           &M::desc},
        {"name",     KMKind::text,                           &M::name},
        {"pairs",    KMKind::listOf<KMReserveTimeItemModel>, &M::pairs},
    }};
    return table;
}
