#include "KMKit/KMOrderAddModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMOrderAddModel>& KMOrderAddModel::fields()
{
    using M = KMOrderAddModel;
    static const KMFieldTable<M> table{{
        {"pay_detail", KMKind::modelOf<KMOrderPayDetailModel>,   &M::pay_detail},
        {"order",      KMKind::modelOf<KMOrderDetailModel>,      &M::order},
        {"paySumInfo", KMKind::dictionary,                       &M::paySumInfo},
        {"time_ret",   KMKind::modelOf<KMReserveOrderTimeModel>, &M::time_ret},
    }};
    return table;
}

void KMOrderAddModel::decdeResponseData(const boost::json::object& answer)
{
    KMJSONMapper::fill(*this, answer);

    // The prepared payment for the platform that the server names. Without that platform's
    // data nothing is built: a summary that names a platform always carries its "info".
    const auto* platformId = answer.if_contains("platformid");
    if (!platformId)
        return;
    switch (KMJSONConvert::integerFrom(*platformId)) {
    case 1:
        setPaySumInfo("ali", answer.if_contains("alipay"));
        break;
    case 2:
        setPaySumInfo("wx", answer.if_contains("weixin"));
        break;
    default:
        break;
    }
}

void KMOrderAddModel::setPaySumInfo(const char* platform, const boost::json::value* info)
{
    if (!info || info->is_null())
        return;
    paySumInfo = boost::json::object{{"platform", platform}, {"info", *info}};
}
