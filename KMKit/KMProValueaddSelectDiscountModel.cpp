/*
 * Decodes the added-service payment answer. fields() lists its keys, and decdeResponseData hands
 * the whole answer to the mapper, which fills each listed member.
 */
#include "KMKit/KMProValueaddSelectDiscountModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMProValueaddSelectDiscountModel>& KMProValueaddSelectDiscountModel::fields()
{
    using M = KMProValueaddSelectDiscountModel;
    // The ids, the order and car texts and all amounts are read as text, while only remain_seconds
    // and state are numbers. Each element of "added_values" is built by
    // KMValueaddSelectDiscountItemModel's table.
    static const KMFieldTable<M> table{{
        {"added_values",       KMKind::listOf<KMValueaddSelectDiscountItemModel>, &M::added_values},
        {"remain_seconds",     KMKind::int32,                                     &M::remain_seconds},
        {"orderid",            KMKind::text,                                      &M::orderid},
        {"ordernum",           KMKind::text,                                      &M::ordernum},
        {"ordercar",           KMKind::text,                                      &M::ordercar},
        {"value_adds_name",    KMKind::text,                                      &M::value_adds_name},
        {"value_adds_price",   KMKind::text,                                      &M::value_adds_price},
        {"cash_balance_total", KMKind::text,                                      &M::cash_balance_total},
        {"value_adds_id",      KMKind::text,                                      &M::value_adds_id},
        {"state",              KMKind::int32,                                     &M::state},
    }};
    return table;
}

void KMProValueaddSelectDiscountModel::decdeResponseData(const boost::json::object& answer)
{
    // No step follows the fill, so decoding this answer changes no shared state.
    KMJSONMapper::fill(*this, answer);
}
