/*
 * Provides the process's start-up configuration. sharedModel's factory creates one model and loads
 * the stored copy; when load reports failure, it fills built-in defaults instead, and those
 * defaults are not stored. The field table maps each member to its own JSON key for the mapper.
 * decdeResponseData overlays the answer's "appinfo" object through that table and then calls
 * commit to store the merged result. Both default web URLs are built by webSiteURL from the host
 * setting, falling back to the built-in host.
 */
#include "KMKit/KMAppInitModel.h"

#include "KMKit/KMFieldTable.h"
#include "KMKit/KMJSONConvert.h"
#include "KMKit/KMJSONMapper.h"
#include "KMKit/Network/KMAPISettings.h"
#include "platform/base/Settings.h"
#include "platform/base/SharedInstance.h"

#include <string_view>

namespace {

// Default for both service_phone and service_extend, so the two fields start equal until an answer
// sends its own values.
constexpr const char* kHotline = "4006005566";

// The service's mobile web site when the setting names no host.
constexpr const char* kBuiltInWebHost = "m.kamuro.cn";

// Default for avaliable_car_instruction; the heading ends in CRLF, while the other lines end in LF
// only.
constexpr const char* kCarInstruction =
    "服务车型说明:\r\n"
    "由于洗车工具和设备限制，洁途洗车服务只针对小型乘用车，具体要求如下：\n"
    "1. 符合国家上路标准的7座以内家用乘用车\n"
    "2. 车长5米以内，车高1.7米以下\n"
    "4. 车辆悬挂合法有效的蓝色号牌，类型为小型汽车\n"
    "5. 车辆外观及车窗玻璃等良好无破损\n"
    "\n"
    "除以上要求外，以下车型明确不在洁途洗车服务范围内：\n"
    "皮卡系列，五菱面包系列，长安面包系列，金杯系列，江淮瑞风系列，GMC系列，丰田阿尔法，奔驰唯雅诺";

// https://<web host><path>: the service's pages are only reached over https; the built-in host
// when the setting names no host.
std::string webSiteURL(std::string_view path)
{
    // The host comes from the settings each time this is called, so changing the setting affects
    // defaults built later.
    const std::string setting = base::Settings::shared().value(KMAppInitModel::kWebHostSetting);
    // If httpsURL yields nothing for the setting, the built-in host is tried; if that also yields
    // nothing, the result is empty text, not an error.
    if (auto url = KMAPISettings::httpsURL(setting, path))
        return *url;
    return KMAPISettings::httpsURL(kBuiltInWebHost, path).value_or(std::string());
}

}  // namespace

std::shared_ptr<KMAppInitModel> KMAppInitModel::sharedModel()
{
    // The factory runs in the static's initialiser. Stored values win, and the defaults apply only
    // when nothing could be loaded.
    static base::SharedInstance<KMAppInitModel> shared([] {
        auto model = std::make_shared<KMAppInitModel>();
        if (!model->load())
            model->applyBuiltInDefaults();
        return model;
    });
    return shared.get();
}

// One static table serves every instance. Row order is the order in which the mapper reads and
// writes the fields.
const KMFieldTable<KMAppInitModel>& KMAppInitModel::fields()
{
    using M = KMAppInitModel;
    // Kinds pick the readers. Text fields also take numbers as their string form. clean_inside and
    // switch_city take numbers, booleans or words such as "yes". marketing_req_time takes a number
    // or numeric text, and falls to 0 when the value is unreadable.
    static const KMFieldTable<M> table{{
        {"service_phone",                    KMKind::text,       &M::service_phone},
        {"service_extend",                   KMKind::text,       &M::service_extend},
        {"service_area_url",                 KMKind::text,       &M::service_area_url},
        {"weixin_share_msg",                 KMKind::text,       &M::weixin_share_msg},
        {"weixin_share_url",                 KMKind::text,       &M::weixin_share_url},
        {"coupon_buy_msg",                   KMKind::text,       &M::coupon_buy_msg},
        {"avaliable_car_instruction",        KMKind::text,       &M::avaliable_car_instruction},
        {"buy_coupon_warn",                  KMKind::text,       &M::buy_coupon_warn},
        {"cancel_order_reason_list",         KMKind::text,       &M::cancel_order_reason_list},
        {"cancel_reserve_order_reason_list", KMKind::text,       &M::cancel_reserve_order_reason_list},
        {"h5_base_url",                      KMKind::text,       &M::h5_base_url},
        {"citymsg",                          KMKind::dictionary, &M::citymsg},
        {"clean_inside",                     KMKind::flag,       &M::clean_inside},
        {"switch_city",                      KMKind::flag,       &M::switch_city},
        {"ios_app_ver",                      KMKind::text,       &M::ios_app_ver},
        {"ios_app_des",                      KMKind::text,       &M::ios_app_des},
        {"ios_app_url",                      KMKind::text,       &M::ios_app_url},
        {"marketing_req_time",               KMKind::int64,      &M::marketing_req_time},
    }};
    return table;
}

void KMAppInitModel::decdeResponseData(const boost::json::object& answer)
{
    // objectForKey returns null both when "appinfo" is absent and when it is not an object, so
    // either case leaves the model and the store untouched.
    const auto* appInfo = KMJSONConvert::objectForKey(answer, "appinfo");
    if (!appInfo)
        return;
    // fill is an overlay, so keys missing from appinfo keep their current stored or default
    // values.
    KMJSONMapper::fill(*this, *appInfo);
    // Storing happens only after a successful overlay, so the store always holds a full, merged
    // model.
    commit();
}

void KMAppInitModel::applyBuiltInDefaults()
{
    // cancel_reserve_order_reason_list, citymsg and the ios_app_* fields are left unset here and
    // stay none until an answer fills them.
    service_phone = kHotline;
    service_extend = kHotline;
    service_area_url = "";
    weixin_share_msg = "小伙伴们速来抢免费上门洗车券，以后躺在家里就能洗车啦";
    weixin_share_url = webSiteURL("/");
    coupon_buy_msg = "";
    avaliable_car_instruction = kCarInstruction;
    buy_coupon_warn = "";
    // Three reasons, separated by commas in the form the header's field comment gives.
    cancel_order_reason_list = "临时有事不洗了,等待时间过长,下错单了";
    // Built from the same host choice as weixin_share_url, with "/appv2/" as the path instead of
    // "/".
    h5_base_url = webSiteURL("/appv2/");
    clean_inside = true;
    switch_city = false;
    // Gives the offer request five seconds before it gives up, the unit the header states.
    marketing_req_time = 5;
}
