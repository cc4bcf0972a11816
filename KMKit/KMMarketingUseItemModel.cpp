/*
 * Declares how one offer action's JSON keys fill its fields, with "discount" decoded as a nested
 * KMDiscountModel.
 */
#include "KMKit/KMMarketingUseItemModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMMarketingUseItemModel>& KMMarketingUseItemModel::fields()
{
    using M = KMMarketingUseItemModel;
    // Built once on the first call and shared by every later fill.
    static const KMFieldTable<M> table{{
        {"type_id",  KMKind::text,                     &M::type_id},
        {"sub_id",   KMKind::int32,                    &M::sub_id},
        {"use",      KMKind::int32,                    &M::use},
        {"discount", KMKind::modelOf<KMDiscountModel>, &M::discount},
    }};
    return table;
}
