/*
 * Describes how one kind of added service is read from an answer; its "sub" array becomes the list
 * of level models in itemArray.
 */
#include "KMKit/KMValueAddedModel.h"

#include "KMKit/KMFieldTable.h"

const KMFieldTable<KMValueAddedModel>& KMValueAddedModel::fields()
{
    using M = KMValueAddedModel;
    // eta is read as a 64-bit integer and need_time as a 32-bit one. type_id stays text, so the
    // plain wash's "-1" arrives as a string.
    static const KMFieldTable<M> table{{
        {"type_id",   "type_id",   KMKind::text,                          &M::type_id},
        {"name",      "name",      KMKind::text,                          &M::name},
        {"desc",      "desc",      KMKind::text,                          &M::desc},
        {"descurl",   "descurl",   KMKind::text,                          &M::descurl},
        {"pictag",    "pictag",    KMKind::text,                          &M::pictag},
        {"badge",     "badge",     KMKind::int32,                         &M::badge},
        {"eta",       "eta",       KMKind::int64,                         &M::eta},
        {"need_time", "need_time", KMKind::int32,                         &M::need_time},
        {"itemArray", "sub",       KMKind::listOf<KMValueAddedItemModel>, &M::itemArray},
    }};
    return table;
}
