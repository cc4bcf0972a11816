/*
 * Maps the reservation offer, using keys named like the members: its name and link as text and
 * "recommend_price_precent" as a 32-bit float.
 */
#include "KMKit/KMReservePriceModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMReservePriceModel>& KMReservePriceModel::fields()
{
    using M = KMReservePriceModel;
    static const KMFieldTable<M> table{{
        {"recommend_name",          KMKind::text,    &M::recommend_name},
        {"recommend_price_precent", KMKind::float32, &M::recommend_price_precent},
        {"recommend_url",           KMKind::text,    &M::recommend_url},
    }};
    return table;
}
