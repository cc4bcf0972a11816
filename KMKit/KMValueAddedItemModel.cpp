/*
 * Describes how one level of an added service is read from an answer. Its field table maps the
 * keys to members and turns "discount" and "coupon" into nested discount and coupon models.
 */
#include "KMKit/KMValueAddedItemModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMValueAddedItemModel>& KMValueAddedItemModel::fields()
{
    using M = KMValueAddedItemModel;
    // The answer's "id" fills subid. Price is read as a 32-bit float, and sort and badge as 32-bit
    // integers.
    static const KMFieldTable<M> table{{
        {"subid",            "id",               KMKind::int32,                    &M::subid},
        {"price",            "price",            KMKind::float32,                  &M::price},
        {"alone_price_desc", "alone_price_desc", KMKind::text,                     &M::alone_price_desc},
        {"level_desc",       "level_desc",       KMKind::text,                     &M::level_desc},
        {"price_desc",       "price_desc",       KMKind::text,                     &M::price_desc},
        {"sort",             "sort",             KMKind::int32,                    &M::sort},
        {"badge",            "badge",            KMKind::int32,                    &M::badge},
        {"discount",         "discount",         KMKind::modelOf<KMDiscountModel>, &M::discount},
        {"coupon",           "coupon",           KMKind::modelOf<KMCouponModel>,   &M::coupon},
    }};
    return table;
}
