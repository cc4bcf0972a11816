/*
 * Decodes the banner answer: its single table row turns the answer's top-level "banner" array into
 * new item models.
 */
#include "KMKit/KMBannerModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMBannerModel>& KMBannerModel::fields()
{
    using M = KMBannerModel;
    static const KMFieldTable<M> table{{
        {"banner", KMKind::listOf<KMBannerItemModel>, &M::banner},
    }};
    return table;
}

void KMBannerModel::decdeResponseData(const boost::json::object& answer)
{
    // When "banner" is absent, the previous list stays; when it is null, the list is emptied.
    KMJSONMapper::fill(*this, answer);
}
