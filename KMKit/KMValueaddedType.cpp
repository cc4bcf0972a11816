/*
 * Maps a service type's four text keys to its members; the answer's "id" fills typeId, and the
 * rest keep their names.
 */
#include "KMKit/KMValueaddedType.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMValueaddedType>& KMValueaddedType::fields()
{
    using M = KMValueaddedType;
    static const KMFieldTable<M> table{{
        {"typeId",  "id",      KMKind::text, &M::typeId},
        {"name",    "name",    KMKind::text, &M::name},
        {"desc",    "desc",    KMKind::text, &M::desc},
        {"descurl", "descurl", KMKind::text, &M::descurl},
    }};
    return table;
}
