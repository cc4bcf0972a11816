/*
 * Describes how an added service awaiting payment is read from an answer, with the discount chosen
 * for it as a nested discount model.
 */
#include "KMKit/KMValueaddSelectDiscountItemModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMValueaddSelectDiscountItemModel>& KMValueaddSelectDiscountItemModel::fields()
{
    using M = KMValueaddSelectDiscountItemModel;
    // The answer's "id" fills subid. type_id is kept as text, while subid is a 32-bit integer.
    static const KMFieldTable<M> table{{
        {"subid",      "id",         KMKind::int32,                    &M::subid},
        {"price",      "price",      KMKind::float32,                  &M::price},
        {"price_desc", "price_desc", KMKind::text,                     &M::price_desc},
        {"type_id",    "type_id",    KMKind::text,                     &M::type_id},
        {"pictag",     "pictag",     KMKind::text,                     &M::pictag},
        {"desc",       "desc",       KMKind::text,                     &M::desc},
        {"discount",   "discount",   KMKind::modelOf<KMDiscountModel>, &M::discount},
    }};
    return table;
}
