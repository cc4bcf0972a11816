/*
 * Maps an order photo's "name" and "url" keys onto the members of the same names.
 */
#include "KMKit/KMOrderPicModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMOrderPicModel>& KMOrderPicModel::fields()
{
    using M = KMOrderPicModel;
    static const KMFieldTable<M> table{{
        {"name", KMKind::text, &M::name},
        {"url",  KMKind::text, &M::url},
    }};
    return table;
}
