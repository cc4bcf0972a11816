#pragma once

#include "KMKit/IResponseModel.h"
#include "KMKit/KMPersistedModel.h"

#include <boost/json/object.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The start-up configuration from "app/init": customer service, share texts, the web pages'
// base URL, cancel reasons, the update prompt and city notices. One shared, stored instance.
class KMAppInitModel : public KMPersistedModel<KMAppInitModel>, public IResponseModel {
public:
    // The configuration of the process: the stored copy, or the built-in defaults while nothing
    // is stored (they are not stored themselves).
    static std::shared_ptr<KMAppInitModel> sharedModel();
    static const KMFieldTable<KMAppInitModel>& fields();
    std::string className() const override { return "KMAppInitModel"; }
    // The host of the service's mobile web site, a setting so that another deployment can
    // point elsewhere.
    static constexpr const char* kWebHostSetting = "web_host";
    // Overlays the answer's "appinfo" and stores the result; without "appinfo" nothing changes.
    void decdeResponseData(const boost::json::object& answer) override;

    std::optional<std::string> service_phone;              // customer-service hotline
    std::optional<std::string> service_extend;             // none or empty: the chat; http: a web page
    std::optional<std::string> service_area_url;
    std::optional<std::string> weixin_share_msg;
    std::optional<std::string> weixin_share_url;
    std::optional<std::string> coupon_buy_msg;
    std::optional<std::string> avaliable_car_instruction;  // the car types that the service washes
    std::optional<std::string> buy_coupon_warn;
    std::optional<std::string> cancel_order_reason_list;   // separated by ","
    std::optional<std::string> cancel_reserve_order_reason_list;
    std::optional<std::string> h5_base_url;                // base URL of the service's web pages
    std::optional<boost::json::object> citymsg;            // notice text by city id as decimal text
    bool clean_inside = false;
    bool switch_city = false;
    std::optional<std::string> ios_app_ver;                // newest version the server offers
    std::optional<std::string> ios_app_des;
    std::optional<std::string> ios_app_url;
    std::int64_t marketing_req_time = 0;                   // seconds before the offer request gives up

private:
    void applyBuiltInDefaults();
};
