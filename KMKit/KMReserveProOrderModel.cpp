/*
 * Decodes the reservation pre-order answer; decdeResponseData only runs the mapper over the field
 * table below.
 */
#include "KMKit/KMReserveProOrderModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMReserveProOrderModel>& KMReserveProOrderModel::fields()
{
    using M = KMReserveProOrderModel;
    // Entries carry a name and a key path, and these match except for vasArray, which is read from
    // the answer's "vas" array with each element built as a KMVasItem. "price" becomes a
    // KMReservePriceModel.
    static const KMFieldTable<M> table{{
        {"car",           "car",           KMKind::modelOf<KMUserCarModel>,      &M::car},
        {"vasArray",      "vas",           KMKind::listOf<KMVasItem>,            &M::vasArray},
        {"ad_sale",       "ad_sale",       KMKind::text,                         &M::ad_sale},
        {"agreement_msg", "agreement_msg", KMKind::text,                         &M::agreement_msg},
        {"agreement_url", "agreement_url", KMKind::text,                         &M::agreement_url},
        {"price",         "price",         KMKind::modelOf<KMReservePriceModel>, &M::price},
    }};
    return table;
}

void KMReserveProOrderModel::decdeResponseData(const boost::json::object& answer)
{
    KMJSONMapper::fill(*this, answer);
}
