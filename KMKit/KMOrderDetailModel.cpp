/*
 * Maps an order's JSON onto KMOrderDetailModel. A static field table pairs each member with two
 * names and a conversion kind. decdeResponseData hands the answer's "order" object to
 * KMJSONMapper, which overlays it by that table.
 */
#include "KMKit/KMOrderDetailModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMJSONMapper.h"

// The function-local static is built once on the first call, safely across threads in C++11 and
// later, and returned by reference, so every fill shares one table.
const KMFieldTable<KMOrderDetailModel>& KMOrderDetailModel::fields()
{
    using M = KMOrderDetailModel;
    // Each row carries two names. The second differs from the member's own name for some fields:
    // id, ordernum, location, order_status, order_status_list and pic_list. Filling is an overlay,
    // so refilling an existing model keeps the fields that a newer answer omits.
    static const KMFieldTable<M> table{{
        {"orderId",            "id",                 KMKind::text,                         &M::orderId},
        {"orderNum",           "ordernum",           KMKind::text,                         &M::orderNum},
        {"server_items_desc",  "server_items_desc",  KMKind::text,                         &M::server_items_desc},
        {"address",            "location",           KMKind::text,                         &M::address},
        {"remark",             "remark",             KMKind::text,                         &M::remark},
        {"worker_mobile",      "worker_mobile",      KMKind::text,                         &M::worker_mobile},
        {"eta",                "eta",                KMKind::float64,                      &M::eta},
        {"eta_begin",          "eta_begin",          KMKind::float64,                      &M::eta_begin},
        {"reserve_time_begin", "reserve_time_begin", KMKind::float64,                      &M::reserve_time_begin},
        {"reserve_time_end",   "reserve_time_end",   KMKind::float64,                      &M::reserve_time_end},
        {"stateCode",          "order_status",       KMKind::int32,                        &M::stateCode},
        {"va_needpay",         "va_needpay",         KMKind::flag,                         &M::va_needpay},
        {"orderType",          "order_type",         KMKind::int32,                        &M::orderType},
        {"show_remind",        "show_remind",        KMKind::int32,                        &M::show_remind},
        {"share",              "share",              KMKind::modelOf<KMOrderShareModel>,   &M::share},
        {"comment",            "comment",            KMKind::modelOf<KMOrderCommentModel>, &M::comment},
        {"rating",             "rating",             KMKind::modelOf<KMRatingModel>,       &M::rating},
        {"car",                "car",                KMKind::modelOf<KMUserCarModel>,      &M::car},
        {"stateList",          "order_status_list",  KMKind::listOf<KMOrderStateModel>,    &M::stateList},
        {"picList",            "pic_list",           KMKind::listOf<KMOrderPicModel>,      &M::picList},
        {"complaint",          "complaint",          KMKind::flag,                         &M::complaint},
        {"complaint_texts",    "complaint_texts",    KMKind::text,                         &M::complaint_texts},
    }};
    return table;
}

void KMOrderDetailModel::decdeResponseData(const boost::json::object& answer)
{
    // Only the object under "order" is read. If that key is missing or holds no object,
    // objectForKey gives nullptr and the model stays as it was.
    if (const auto* json = KMJSONConvert::objectForKey(answer, "order"))
        KMJSONMapper::fill(*this, *json);
}
