/*
 * Decodes a discount list answer: the top-level "discounts" array becomes new discount models, and
 * "discounts_desc" overlays its text.
 */
#include "KMKit/KMDiscountListModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMDiscountListModel>& KMDiscountListModel::fields()
{
    using M = KMDiscountListModel;
    static const KMFieldTable<M> table{{
        {"discounts",      KMKind::listOf<KMDiscountModel>, &M::discounts},
        {"discounts_desc", KMKind::text,                    &M::discounts_desc},
    }};
    return table;
}

void KMDiscountListModel::decdeResponseData(const boost::json::object& answer)
{
    // Absent keys keep their values, so decoding a second answer into the same model merges with
    // the first.
    KMJSONMapper::fill(*this, answer);
}
