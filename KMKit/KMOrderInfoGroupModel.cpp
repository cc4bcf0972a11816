/*
 * Decodes one page of the order list: the answer's "orders" array becomes the orders vector, and
 * each element is filled by KMOrderInfoModel's own field table.
 */
#include "KMKit/KMOrderInfoGroupModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMOrderInfoGroupModel>& KMOrderInfoGroupModel::fields()
{
    using M = KMOrderInfoGroupModel;
    static const KMFieldTable<M> table{{
        {"orders", KMKind::listOf<KMOrderInfoModel>, &M::orders},
    }};
    return table;
}

void KMOrderInfoGroupModel::decdeResponseData(const boost::json::object& answer)
{
    KMJSONMapper::fill(*this, answer);
}
