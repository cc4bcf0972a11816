/*
 * Decodes what an accepted offer changes as a list of KMMarketingUseItemModel actions.
 */
#include "KMKit/KMMarketingUseModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMMarketingUseModel>& KMMarketingUseModel::fields()
{
    using M = KMMarketingUseModel;
    static const KMFieldTable<M> table{{
        {"actions", KMKind::listOf<KMMarketingUseItemModel>, &M::actions},
    }};
    return table;
}

void KMMarketingUseModel::decdeResponseData(const boost::json::object& answer)
{
    // "actions" is read from the answer's top level, not from a "data" object.
    KMJSONMapper::fill(*this, answer);
}
