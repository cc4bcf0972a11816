#include "KMKit/KMPreOrderModel.h"

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/LocationCacheManager.h"

const KMFieldTable<KMPreOrderModel>& KMPreOrderModel::fields()
{
    using M = KMPreOrderModel;
    static const KMFieldTable<M> table{{
        {"region_code",     "region_code",             KMKind::text,                       &M::region_code},
        {"eta",             "eta",                     KMKind::modelOf<KMEtaModel>,        &M::eta},
        {"mycity",          "mycity",                  KMKind::modelOf<KMCityModel>,       &M::mycity},
        {"price",           "price",                   KMKind::modelOf<KMPriceModel>,      &M::price},
        {"valueAddeds",     "eta.valueAddeds",         KMKind::listOf<KMValueAddedModel>,  &M::valueAddeds},
        {"visibleVAs",      "valueadd_list",           KMKind::listOf<KMVisibleVAModel>,   &M::visibleVAs},
        {"washCar",         "eta.washcarValueadds.-1", KMKind::modelOf<KMValueAddedModel>, &M::washCar},
        {"select_va",       "select_va",               KMKind::int64,                      &M::select_va},
        {"clean_inside_on", "clean_inside_on",         KMKind::int32,                      &M::clean_inside_on},
        {"stopDescription", "stopDescription",         KMKind::text,                       &M::stopDescription},
        {"reserve",         "reserve",                 KMKind::modelOf<KMVisibleVAModel>,  &M::reserve},
    }};
    return table;
}

void KMPreOrderModel::decdeResponseData(const boost::json::object& answer)
{
    KMJSONMapper::fill(*this, answer);

    // Interior cleaning is offered where the position is; the configuration is not stored here.
    if (answer.contains("clean_inside_on"))
        KMAppInitModel::sharedModel()->clean_inside = clean_inside_on == 1;

    // The server tells whether it knows the user as a car owner; the profile is not stored here.
    const auto* user = answer.if_contains("user");
    const auto* userText = user ? user->if_string() : nullptr;
    KMUserProfileModel::sharedModel()->isLogin = userText && *userText == "CarOwner";

    // The position's city becomes the current one; without a city (or its name) the location
    // cache ignores the call.
    LocationCacheManager::changeCityWithCityId(mycity ? mycity->cityId : 0, mycity ? mycity->name : std::nullopt);
}
