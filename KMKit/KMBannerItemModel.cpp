/*
 * Maps each banner item's members to JSON keys of the same names, so the banner list can build new
 * items from its array and write them back.
 */
#include "KMKit/KMBannerItemModel.h"

#include "KMKit/KMFieldTable.h"

// uid is int64, so both numeric and text uids are read, and unreadable ones become 0. A numeric
// value for any text field is kept as its string form.
const KMFieldTable<KMBannerItemModel>& KMBannerItemModel::fields()
{
    using M = KMBannerItemModel;
    static const KMFieldTable<M> table{{
        {"uid",        KMKind::int64, &M::uid},
        {"message_id", KMKind::text,  &M::message_id},
        {"img_big",    KMKind::text,  &M::img_big},
        {"url",        KMKind::text,  &M::url},
        {"title",      KMKind::text,  &M::title},
        {"img_small",  KMKind::text,  &M::img_small},
        {"img_desc",   KMKind::text,  &M::img_desc},
        {"pub_date",   KMKind::text,  &M::pub_date},
    }};
    return table;
}
