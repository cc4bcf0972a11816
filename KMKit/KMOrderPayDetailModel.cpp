/*
 * Maps the payment-detail JSON onto KMOrderPayDetailModel key by key, with each key spelled as the
 * member it fills.
 */
#include "KMKit/KMOrderPayDetailModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMOrderPayDetailModel>& KMOrderPayDetailModel::fields()
{
    using M = KMOrderPayDetailModel;
    // Only orderid is read as a number. The money fields stay text, and buy_agrement is built from
    // its nested object by KMOrderBuyAgrementModel's table.
    static const KMFieldTable<M> table{{
        {"orderid",           KMKind::int32,                            &M::orderid},
        {"despoite_money",    KMKind::text,                             &M::despoite_money},
        {"price",             KMKind::text,                             &M::price},
        {"buy_agrement",      KMKind::modelOf<KMOrderBuyAgrementModel>, &M::buy_agrement},
        {"ordernum",          KMKind::text,                             &M::ordernum},
        {"server_items_desc", KMKind::text,                             &M::server_items_desc},
        {"wallet",            KMKind::text,                             &M::wallet},
        {"use_wallet",        KMKind::text,                             &M::use_wallet},
    }};
    return table;
}
