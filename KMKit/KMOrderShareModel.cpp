/*
 * Maps the share object's "btn", "msg" and "url" keys, all read as text, onto the members of the
 * same names.
 */
#include "KMKit/KMOrderShareModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMOrderShareModel>& KMOrderShareModel::fields()
{
    using M = KMOrderShareModel;
    static const KMFieldTable<M> table{{
        {"btn", KMKind::text, &M::btn},
        {"msg", KMKind::text, &M::msg},
        {"url", KMKind::text, &M::url},
    }};
    return table;
}
