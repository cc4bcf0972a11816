/*
 * Maps one reservation slot onto KMReserveTimeItemModel using keys named like its members.
 */
#include "KMKit/KMReserveTimeItemModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMReserveTimeItemModel>& KMReserveTimeItemModel::fields()
{
    using M = KMReserveTimeItemModel;
    // The slot's times and date are read as KMNumber rather than a fixed integer type. The price
    // and messages are text, canorder and recommend are flags, and timpid and workernum are 32-bit
    // numbers.
    static const KMFieldTable<M> table{{
        {"canorder",   KMKind::flag,   &M::canorder},
        {"start_time", KMKind::number, &M::start_time},
        {"end_time",   KMKind::number, &M::end_time},
        {"date",       KMKind::number, &M::date},
        {"datemsg",    KMKind::text,   &M::datemsg},
        {"timemsg",    KMKind::text,   &M::timemsg},
        {"price",      KMKind::text,   &M::price},
        {"taxmsg",     KMKind::text,   &M::taxmsg},
        {"fullmsg",    KMKind::text,   &M::fullmsg},
        {"recommend",  KMKind::flag,   &M::recommend},
        {"sale",       KMKind::text,   &M::sale},
        {"timpid",     KMKind::int32,  &M::timpid},
        {"workernum",  KMKind::int32,  &M::workernum},
    }};
    return table;
}
