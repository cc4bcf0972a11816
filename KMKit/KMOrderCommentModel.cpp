/*
 * Maps an order's comment key and three rating-name keys, each read as text, onto
 * KMOrderCommentModel.
 */
#include "KMKit/KMOrderCommentModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMOrderCommentModel>& KMOrderCommentModel::fields()
{
    using M = KMOrderCommentModel;
    // Each key name matches its member name exactly.
    static const KMFieldTable<M> table{{
        {"comment",            KMKind::text, &M::comment},
        {"ratingName",         KMKind::text, &M::ratingName},
        {"ratingSwiftName",    KMKind::text, &M::ratingSwiftName},
        {"ratingAttitudeName", KMKind::text, &M::ratingAttitudeName},
    }};
    return table;
}
