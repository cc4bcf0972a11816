/*
 * Declares the JSON keys and kinds of a marketing offer's fields, and decodes an answer by
 * overlaying its "data" object onto the model through KMJSONMapper.
 */
#include "KMKit/KMMarketingModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMJSONMapper.h"

const KMFieldTable<KMMarketingModel>& KMMarketingModel::fields()
{
    using M = KMMarketingModel;
    static const KMFieldTable<M> table{{
        {"marketingid",     KMKind::text,  &M::marketingid},
        {"display_content", KMKind::text,  &M::display_content},
        {"accept_name",     KMKind::text,  &M::accept_name},
        {"cancel_name",     KMKind::text,  &M::cancel_name},
        {"display_seconds", KMKind::int64, &M::display_seconds},
        {"display_img",     KMKind::text,  &M::display_img},
    }};
    return table;
}

void KMMarketingModel::decdeResponseData(const boost::json::object& answer)
{
    // A missing "data" key, or one that holds no object, leaves every field as it was rather than
    // clearing it.
    if (const auto* json = KMJSONConvert::objectForKey(answer, "data"))
        KMJSONMapper::fill(*this, *json);
}
