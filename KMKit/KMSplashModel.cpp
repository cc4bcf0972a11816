/*
 * Maps the start-up picture between the server's answer, the model and its cached JSON form. The
 * field table in fields() drives all three paths: decdeResponseData fills the model from the
 * answer's "jump_data", while getSplashData and setSplashDataWith write and read the cached bytes.
 */
#include "KMKit/KMSplashModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMSplashModel>& KMSplashModel::fields()
{
    using M = KMSplashModel;
    // Built once, on the first call, and shared after that. The answer's "id" fills jumpId, and
    // every other key matches its member.
    static const KMFieldTable<M> table{{
        {"jumpId",        "id",            KMKind::text,  &M::jumpId},
        {"pic_url",       "pic_url",       KMKind::text,  &M::pic_url},
        {"jump_url",      "jump_url",      KMKind::text,  &M::jump_url},
        {"end_date",      "end_date",      KMKind::text,  &M::end_date},
        {"keep_sec",      "keep_sec",      KMKind::int32, &M::keep_sec},
        {"is_allow_skip", "is_allow_skip", KMKind::flag,  &M::is_allow_skip},
        {"from_type",     "from_type",     KMKind::int32, &M::from_type},
    }};
    return table;
}

void KMSplashModel::decdeResponseData(const boost::json::object& answer)
{
    // An answer without a "jump_data" object leaves the model as it was.
    if (const auto* json = KMJSONConvert::objectForKey(answer, "jump_data"))
        KMJSONMapper::fill(*this, *json);
}

base::data::Bytes KMSplashModel::getSplashData() const
{
    return base::data::bytesOf(KMJSONMapper::toJSONData(*this));
}

void KMSplashModel::setSplashDataWith(const base::data::Bytes& data)
{
    KMJSONMapper::fillFromData(*this, base::data::textOf(data));
}
