/*
 * Maps the agreement's "url" and "desc" keys to text fields. Keys absent from the JSON keep their
 * values when filled.
 */
#include "KMKit/KMOrderBuyAgrementModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMOrderBuyAgrementModel>& KMOrderBuyAgrementModel::fields()
{
    using M = KMOrderBuyAgrementModel;
    static const KMFieldTable<M> table{{
        {"url",  KMKind::text, &M::url},
        {"desc", KMKind::text, &M::desc},
    }};
    return table;
}
