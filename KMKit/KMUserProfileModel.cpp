#include "KMKit/KMUserProfileModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMJSONMapper.h"
#include "platform/base/AppHome.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/Text.h"

#include <filesystem>
#include <limits>
#include <system_error>

namespace {

// The chat keeps its message history in this file of the documents folder.
constexpr const char* kChatDatabase = "Message.db";

}  // namespace

std::shared_ptr<KMUserProfileModel> KMUserProfileModel::sharedModel()
{
    static base::SharedInstance<KMUserProfileModel> shared([] {
        auto model = std::make_shared<KMUserProfileModel>();
        model->load();
        return model;
    });
    return shared.get();
}

const KMFieldTable<KMUserProfileModel>& KMUserProfileModel::fields()
{
    using M = KMUserProfileModel;
    static const KMFieldTable<M> table{{
        {"mobile",       "mobile",    KMKind::text,                   &M::mobile},
        {"name",         "name",      KMKind::text,                   &M::name},
        {"uuid",         "uuid",      KMKind::text,                   &M::uuid},
        {"user_code",    "user_code", KMKind::text,                   &M::user_code},
        {"age_group",    "age_group", KMKind::text,                   &M::age_group},
        {"gender",       "gender",    KMKind::number,                 &M::gender},
        {"cash",         "cash",      KMKind::float32,                &M::cash},
        {"wallet",       "wallet",    KMKind::float32,                &M::wallet},
        {"userCarArray", "cars",      KMKind::listOf<KMUserCarModel>, &M::userCarArray},
        {"isLogin",      "isLogin",   KMKind::flag,                   &M::isLogin},
    }};
    return table;
}

void KMUserProfileModel::decdeResponseData(const boost::json::object& answer)
{
    if (const auto* profile = KMJSONConvert::objectForKey(answer, "profile"))
        KMJSONMapper::fill(*this, *profile);
    // The car answers carry the list at the top level, beside other profile keys.
    if (answer.contains("cars"))
        KMJSONMapper::fill(*this, answer);
    maskMobile();
    commit();
}

void KMUserProfileModel::reset()
{
    SeralizeableModel::reset();
    isLogin = false;
    userCarArray.clear();
    mobile.reset();
    name.reset();
    // The chat history belongs to the user who leaves; a missing file is fine.
    std::error_code ignored;
    std::filesystem::remove(base::AppHome::documents() / kChatDatabase, ignored);
}

// A number of ten or more characters keeps its first three and the characters from the eighth
// on, with four asterisks between: "13812345678" -> "138****5678". Masking twice changes nothing.
void KMUserProfileModel::maskMobile()
{
    if (!mobile || base::text::utf16Length(*mobile) <= 9)
        return;
    mobile = base::text::utf16Substring(*mobile, 0, 3) + "****"
        + base::text::utf16Substring(*mobile, 7, std::numeric_limits<std::size_t>::max());
}
