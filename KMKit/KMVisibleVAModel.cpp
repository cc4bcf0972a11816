/*
 * Maps one item of the service slider. The answer's "id" fills vaId as a 64-bit integer, and the
 * other keys are read as text.
 */
#include "KMKit/KMVisibleVAModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMVisibleVAModel>& KMVisibleVAModel::fields()
{
    using M = KMVisibleVAModel;
    static const KMFieldTable<M> table{{
        {"vaId",     "id",       KMKind::int64, &M::vaId},
        {"btn_desc", "btn_desc", KMKind::text,  &M::btn_desc},
        {"name",     "name",     KMKind::text,  &M::name},
        {"pictag",   "pictag",   KMKind::text,  &M::pictag},
    }};
    return table;
}
