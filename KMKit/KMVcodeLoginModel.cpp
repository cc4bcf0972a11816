/*
 * Reads the answer to a verification-code request straight from its top level, not from a nested
 * object.
 */
#include "KMKit/KMVcodeLoginModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMVcodeLoginModel>& KMVcodeLoginModel::fields()
{
    using M = KMVcodeLoginModel;
    // Each entry gives one name, where the other tables give both a property name and an answer
    // key.
    static const KMFieldTable<M> table{{
        {"excode",      KMKind::int64, &M::excode},
        {"long_code",   KMKind::text,  &M::long_code},
        {"ttl",         KMKind::int64, &M::ttl},
        {"sms_num",     KMKind::text,  &M::sms_num},
        {"sms_content", KMKind::text,  &M::sms_content},
    }};
    return table;
}

void KMVcodeLoginModel::decdeResponseData(const boost::json::object& answer)
{
    KMJSONMapper::fill(*this, answer);
}
