/*
 * Maps a rating object onto KMRatingModel: the label and text as strings, "created" as a 64-bit
 * number and "level" as a 32-bit one.
 */
#include "KMKit/KMRatingModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMRatingModel>& KMRatingModel::fields()
{
    using M = KMRatingModel;
    static const KMFieldTable<M> table{{
        {"comment_label", KMKind::text,  &M::comment_label},
        {"comment_text",  KMKind::text,  &M::comment_text},
        {"created",       KMKind::int64, &M::created},
        {"level",         KMKind::int32, &M::level},
    }};
    return table;
}
