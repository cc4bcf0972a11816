/*
 * Maps one state-history entry, reading "name" as text and "time" as a 64-bit whole number.
 */
#include "KMKit/KMOrderStateModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMOrderStateModel>& KMOrderStateModel::fields()
{
    using M = KMOrderStateModel;
    static const KMFieldTable<M> table{{
        {"name", KMKind::text,  &M::name},
        {"time", KMKind::int64, &M::time},
    }};
    return table;
}
