/*
 * Describes how one order-list row maps to JSON. KMPersistedModel uses this same table both to
 * store a row and to fill it back.
 */
#include "KMKit/KMOrderInfoModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMOrderInfoModel>& KMOrderInfoModel::fields()
{
    using M = KMOrderInfoModel;
    // Each entry gives a name matching the member, the key path read from the answer, the kind and
    // the member. For example, "id" and "order_status" land in orderId and stateCode, and
    // "car.plate" reaches into the nested car object.
    static const KMFieldTable<M> table{{
        {"orderId",           "id",                KMKind::text,                         &M::orderId},
        {"orderNum",          "ordernum",          KMKind::text,                         &M::orderNum},
        {"server_items_desc", "server_items_desc", KMKind::text,                         &M::server_items_desc},
        {"stateDescript",     "order_status_name", KMKind::text,                         &M::stateDescript},
        {"address",           "location",          KMKind::text,                         &M::address},
        {"plate",             "car.plate",         KMKind::text,                         &M::plate},
        {"eta",               "eta",               KMKind::float64,                      &M::eta},
        {"stateCode",         "order_status",      KMKind::int32,                        &M::stateCode},
        {"comment",           "comment",           KMKind::modelOf<KMOrderCommentModel>, &M::comment},
        {"rating",            "rating",            KMKind::modelOf<KMRatingModel>,       &M::rating},
    }};
    return table;
}
