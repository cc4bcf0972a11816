/*
 * Builds the JSON answers that the model tests decode. Shared text fragments for a car, discount,
 * coupon, time slot, value-added item and order are joined by string concatenation and then parsed
 * into boost::json objects. parse is the common entry: text that is not valid JSON, or whose top
 * value is not an object, fails the running test without stopping it and yields an empty object.
 * storedCopy reads a model's persisted JSON back from user defaults, and at walks a dotted path
 * through a parsed answer. Several answers embed the same fragments, so editing one fragment
 * changes every answer built from it.
 */
#include "tests/KMKit/ModelFixtures.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>
#include <string>

#include "platform/base/Data.h"
#include "platform/base/Text.h"
#include "platform/base/UserDefaults.h"

namespace fixtures {

namespace {

// The full car, embedded in the profile, car detail, time and order answers. id is text while
// carmodelid is a number, and the profile test expects c-88 and 5021 from it.
const std::string kCar = R"({"id": "c-88", "plate": "沪A12345", "model": "卡罗拉", "brand": "丰田",
    "car_desc": "白色 丰田卡罗拉", "pic": "https://img.example/car.jpg", "color": "白色",
    "carmodelid": 5021, "carsizeinfo": "小型车"})";

// Discount fragment, embedded in the time, pre-order, coupon, pay and marketing answers. type_id
// is a number but value_added_type_id is text, and value is fractional.
const std::string kDiscount = R"({"id": "d-7", "type_id": 2, "value": 8.5, "type": "折扣券",
    "value_added_type_id": "3", "value_added_type_name": "打蜡", "name_desc": "打蜡8.5折",
    "exp_days": 30, "cityname": "上海", "expiration": 1782864000, "isexpire": false,
    "use_desc": "限打蜡使用"})";

// Coupon fragment; preOrderAnswer nests it in each level, and couponListAnswer lists it twice
// around a null.
const std::string kCoupon = R"({"id": "q-1", "invalid": false, "special": true, "exp_days": 12,
    "expiration": 1781308800, "typename": "洗车券", "cityname": "上海", "desc": "全城通用"})";

// One time slot, used as both the default and the start-now pair and twice inside the pairs of the
// single day in kTimeAnswer. price is text while the times are numbers.
const std::string kSlot = R"({"canorder": true, "start_time": 1780369200, "end_time": 1780372800,
    "date": 20260602, "datemsg": "明天", "timemsg": "10:00-11:00", "price": "35.00", "taxmsg": "+5",
    "fullmsg": "已约满", "recommend": true, "sale": "特惠", "timpid": 4, "workernum": 2})";

// Value-added item with a nested type object whose id is text. It is the va of the time answer and
// the only entry of the reserve pre-order vas list.
const std::string kVasItem = R"({"id": "va-3", "level": 1, "level_desc": "标准洗", "price": "30.00",
    "valueadded_type": {"id": "1", "name": "洗车", "desc": "外观清洗", "descurl": "https://m.example/wash"}})";

// A full order that embeds kCar. Its pic_list has the number 5 between two picture objects, an
// entry that is no object. Both the order detail and order add answers use it.
const std::string kOrder = R"({"id": "o-501", "ordernum": "20260601000501", "server_items_desc": "洗车+打蜡",
    "location": "徐汇区漕溪北路88号", "remark": "车在B2", "worker_mobile": "13900001111",
    "eta": 1780302667, "eta_begin": 1780302000, "reserve_time_begin": 1780369200,
    "reserve_time_end": 1780372800, "order_status": 20, "va_needpay": true, "order_type": 10,
    "show_remind": 1, "share": {"btn": "分享", "msg": "我刚洗了车", "url": "https://m.example/s/501"},
    "comment": {"comment": "很干净", "ratingName": "满意", "ratingSwiftName": "很快",
                "ratingAttitudeName": "热情"},
    "rating": {"comment_label": "准时", "comment_text": "不错", "created": 1780310000, "level": 5},
    "car": )" + kCar + R"(,
    "order_status_list": [{"name": "已下单", "time": 1780300801}, {"name": "已接单", "time": 1780300933}],
    "pic_list": [{"name": "洗前", "url": "https://img.example/1.jpg"}, 5,
                 {"name": "洗后", "url": "https://img.example/2.jpg"}],
    "complaint": false, "complaint_texts": "态度|速度|质量"})";

// Kept without code and message because it is both the top level of reserveTimeAnswer and the
// nested time_ret of orderAddAnswer.
const std::string kTimeAnswer = R"({"car": )" + kCar + R"(, "default_time_pair": )" + kSlot
    + R"(, "startnow_time_pair": )" + kSlot + R"(, "discount": )" + kDiscount + R"(,
    "time_pairs": [{"canorder": true, "date": 20260602, "datemsg": "明天", "desc": "6月2日",
                    "name": "周二", "pairs": [)" + kSlot + "," + kSlot + R"(]}],
    "va": )" + kVasItem + R"(, "ad_sale": "预约立减5元"})";

}  // namespace

// Parses text into an object. On a syntax error, or when the top value is an array or a scalar,
// ADD_FAILURE marks the test failed but lets it continue, and an empty object is returned. On
// success the object is moved out of the parsed value.
boost::json::object parse(std::string_view json)
{
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(json, error);
    auto* object = value.if_object();
    if (error || !object) {
        ADD_FAILURE() << "fixture is no JSON object: " << error.message();
        return {};
    }
    return std::move(*object);
}

// Reads the bytes stored under key, turns them into text and parses them. A missing key gives an
// empty object without any test failure, while stored bytes that are not a JSON object fail the
// test through parse.
boost::json::object storedCopy(const std::string& key)
{
    auto data = base::UserDefaults::standard().dataForKey(key);
    if (!data)
        return {};
    return parse(base::data::textOf(*data));
}

// Follows a dot-separated path: each segment names a member in an object or is read as an index in
// an array. A missing member, an index past the end, a step into a scalar or a path ending on a
// non-object all yield an empty object. For example, order.pic_list.0 on orderDetailAnswer() gives
// the first picture object, while order.pic_list.1 reaches the number 5 and gives {}.
boost::json::object at(const boost::json::object& json, std::string_view path)
{
    // The walk works on a copy, so the caller's object is left as it is and the result is returned
    // by value.
    boost::json::value current = json;
    for (const auto& segment : base::text::split(path, ".")) {
        if (auto* object = current.if_object()) {
            auto* next = object->if_contains(segment);
            current = next ? *next : boost::json::value();
        } else if (auto* array = current.if_array()) {
            std::size_t index = static_cast<std::size_t>(base::text::integerValue(segment));
            current = index < array->size() ? (*array)[index] : boost::json::value();
        } else {
            return {};
        }
    }
    auto* object = current.if_object();
    return object ? *object : boost::json::object();
}

// A nonzero code with a message; the profile test expects decoding it to leave every model field
// as it was.
boost::json::object errorAnswer()
{
    return parse(R"({"code": 1001, "message": "服务器繁忙"})");
}

// App settings answer. citymsg is an object keyed by a city id given as text, and each
// cancel-reason list is a single comma-separated string.
boost::json::object appInitAnswer()
{
    return parse(R"({"code": 0, "message": "", "appinfo": {
        "service_phone": "4001234567", "service_extend": "https://m.example/cs",
        "service_area_url": "https://m.example/area", "weixin_share_msg": "上门洗车",
        "weixin_share_url": "https://m.example/", "coupon_buy_msg": "买券更划算",
        "avaliable_car_instruction": "仅限小型车", "buy_coupon_warn": "不退不换",
        "cancel_order_reason_list": "不洗了,太慢", "cancel_reserve_order_reason_list": "改天,临时有事",
        "h5_base_url": "https://m.example/appv3/", "citymsg": {"21": "上海暴雨暂停服务"},
        "clean_inside": false, "switch_city": true, "ios_app_ver": "3.2.0",
        "ios_app_des": "新版本", "ios_app_url": "https://apps.example/kamuro",
        "marketing_req_time": 8}})");
}

// mobile is the unmasked eleven digits the profile test expects masked, gender is a number and
// uuid is text. The cars list holds the full car, a string and a car with only id and plate, so
// two cars are decoded.
boost::json::object profileAnswer()
{
    return parse(R"({"code": 0, "message": "", "profile": {"mobile": "13812345678", "name": "王先生",
        "uuid": "100086", "user_code": "U-9", "age_group": "30-40", "gender": 1, "cash": 12.5,
        "wallet": 3.25}, "cars": [)" + kCar + R"(, "not a car", {"id": "c-89", "plate": "沪B54321"}]})");
}

// Wraps the full car under the car key, with a success code.
boost::json::object carDetailAnswer()
{
    return parse(R"({"code": 0, "message": "", "car": )" + kCar + "}");
}

// excode is a number while long_code is text.
boost::json::object vcodeAnswer()
{
    return parse(R"({"code": 0, "message": "", "excode": 7788, "long_code": "5531", "ttl": 60,
        "sms_num": "10690000", "sms_content": "DL5531"})");
}

// A null sits between the two city objects in city_list, and mycity repeats the first city.
boost::json::object cityListAnswer()
{
    return parse(R"({"code": 0, "message": "", "city_msg": "更多城市即将开通",
        "city_list": [{"id": 21, "name": "上海", "center_lat": 31.23, "center_lon": 121.47}, null,
                      {"id": 10, "name": "北京", "center_lat": 39.9, "center_lon": 116.4}],
        "mycity": {"id": 21, "name": "上海", "center_lat": 31.23, "center_lon": 121.47}})");
}

boost::json::object preOrderAnswer()
{
    // level and wax are built first because they recur. level is the only sub entry of each
    // value-added. wax appears twice in valueAddeds around the number 7, and again under key 3 of
    // washcarValueadds.
    const std::string level = R"({"id": 11, "price": 25.5, "alone_price_desc": "单洗25.5元",
        "level_desc": "标准", "price_desc": "25.5元/次", "sort": 2, "badge": 10, "discount": )"
        + kDiscount + R"(, "coupon": )" + kCoupon + "}";
    const std::string wax = R"({"type_id": "3", "name": "打蜡", "desc": "镀膜打蜡", "descurl": "https://m.example/wax",
        "pictag": "wax", "badge": 20, "eta": 1780303000, "need_time": 40, "sub": [)" + level + "]}";
    // beginWorkTime is fractional, the reserve entry has the negative id -100, and
    // washcarValueadds is an object keyed by type ids given as text.
    return parse(R"({"code": 0, "message": "", "user": "CarOwner", "region_code": "310104",
        "clean_inside_on": 1, "select_va": 3, "stopDescription": "夜间暂停接单",
        "eta": {"orderDate": 1780300800, "beginWorkTime": 1780302600.5, "endWorkTime": 1780306200,
                "prompt": "约30分钟后开工", "needReserve": false, "reserveMsg": "当前只能预约",
                "valueAddeds": [)" + wax + R"(, 7, )" + wax + R"(],
                "washcarValueadds": {"-1": {"type_id": "-1", "name": "洗车", "desc": "外观清洗",
                    "descurl": "https://m.example/wash", "pictag": "wash", "badge": 0,
                    "eta": 1780302600, "need_time": 30, "sub": [)" + level + R"(]}, "3": )" + wax + R"(}},
        "mycity": {"id": 21, "name": "上海", "center_lat": 31.23, "center_lon": 121.47},
        "price": {"va_wash_car_price": 20.5, "real_wash_car_price": 25.5, "wheel_need_price": 5,
                  "wheel_original_price": 10, "inside_need_price": 15, "inside_original_price": 20,
                  "recommend_name": "洗车月卡", "recommend_price_precent": 0.75,
                  "recommend_url": "kamuro://gotourl?url=card"},
        "valueadd_list": [{"id": 1, "btn_desc": "外观", "name": "洗车", "pictag": "wash"},
                          {"id": 3, "btn_desc": "镀膜", "name": "打蜡", "pictag": "wax"},
                          {"id": 4, "btn_desc": "内饰", "name": "内饰", "pictag": "inside"}],
        "reserve": {"id": -100, "btn_desc": "提前预约", "name": "预约", "pictag": "reserve"}})");
}

// Reserve variant: a one-item vas list, agreement texts, and a price object holding only the
// recommendation fields.
boost::json::object reservePreOrderAnswer()
{
    return parse(R"({"code": 0, "message": "", "car": )" + kCar + R"(, "vas": [)" + kVasItem + R"(],
        "ad_sale": "预约立减", "agreement_msg": "预约须知", "agreement_url": "https://m.example/agree",
        "price": {"recommend_name": "预约月卡", "recommend_price_precent": 0.5,
                  "recommend_url": "kamuro://gotourl?url=card"}})");
}

boost::json::object reserveTimeAnswer()
{
    // code and message are added at the top level only; the copy nested under time_ret in
    // orderAddAnswer stays without them.
    auto answer = parse(kTimeAnswer);
    answer["code"] = 0;
    answer["message"] = "";
    return answer;
}

// The first order carries a car object with only plate and brand. The second has only id, status
// and a car given as a plain string.
boost::json::object orderListAnswer()
{
    return parse(R"({"code": 0, "message": "", "orders": [{"id": "o-501", "ordernum": "20260601000501",
        "server_items_desc": "洗车", "order_status_name": "待支付", "location": "徐汇区漕溪北路88号",
        "car": {"plate": "沪A12345", "brand": "丰田"}, "eta": 1780302667, "order_status": 20,
        "comment": {"comment": "很干净", "ratingName": "满意", "ratingSwiftName": "很快",
                    "ratingAttitudeName": "热情"},
        "rating": {"comment_label": "准时", "comment_text": "不错", "created": 1780310000, "level": 5}},
        {"id": "o-502", "order_status": 70, "car": "沪C11111"}]})");
}

boost::json::object orderDetailAnswer()
{
    return parse(R"({"code": 0, "message": "", "order": )" + kOrder + "}");
}

// Combines pay details with money amounts as text, the full order, and the whole time answer under
// time_ret. alipay is one string with escaped quotes inside.
boost::json::object orderAddAnswer()
{
    return parse(R"({"code": 0, "message": "", "platformid": 1, "alipay": "partner=\"2088\"&sign=\"x\"",
        "pay_detail": {"orderid": 501, "despoite_money": "10.00", "price": "35.50",
                       "buy_agrement": {"url": "https://m.example/buy", "desc": "购买协议"},
                       "ordernum": "20260601000501", "server_items_desc": "洗车+打蜡", "wallet": "2.00",
                       "use_wallet": "1.50"},
        "order": )" + kOrder + R"(, "time_ret": )" + kTimeAnswer + "}");
}

boost::json::object couponListAnswer()
{
    // Two copies of the same coupon around a null, plus one discount.
    return parse(R"({"code": 0, "message": "", "coupons": [)" + kCoupon + R"(, null, )" + kCoupon + R"(],
        "discounts": [)" + kDiscount + R"(], "coupons_desc": "使用说明",
        "service_area_url": "https://m.example/area", "coupon_buy_msg": "买券"})");
}

boost::json::object discountListAnswer()
{
    return parse(R"({"code": 0, "message": "", "discounts": [)" + kDiscount + R"(],
        "discounts_desc": "折扣说明"})");
}

boost::json::object valueaddPayAnswer()
{
    // Each added value carries a discount. orderid is text here, while pay_detail in
    // orderAddAnswer has a numeric orderid.
    return parse(R"({"code": 0, "message": "", "added_values": [{"id": 31, "price": 18.5,
        "price_desc": "18.5元", "type_id": "3", "pictag": "wax", "desc": "打蜡", "discount": )" + kDiscount + R"(}],
        "remain_seconds": 900, "orderid": "o-501", "ordernum": "20260601000501", "ordercar": "沪A12345",
        "value_adds_name": "打蜡", "value_adds_price": "18.50", "cash_balance_total": "6.00",
        "value_adds_id": "vb-2", "state": 10})");
}

boost::json::object marketingAnswer()
{
    // display_content holds HTML markup as plain text, and display_seconds is a number.
    return parse(R"({"code": 0, "message": "", "data": {"marketingid": "m-3",
        "display_content": "<p>打蜡立减<b>10</b>元</p>", "accept_name": "立即使用", "cancel_name": "不需要",
        "display_seconds": 8, "display_img": "https://img.example/m.png"}})");
}

boost::json::object marketingUseAnswer()
{
    // Two actions: only the first carries a discount, and use is 1 for it and 0 for the other.
    return parse(R"({"code": 0, "message": "", "actions": [{"type_id": "-1", "sub_id": 11, "use": 1,
        "discount": )" + kDiscount + R"(}, {"type_id": "3", "sub_id": 12, "use": 0}]})");
}

boost::json::object bannerAnswer()
{
    // One banner entry whose pub_date is text, not a number.
    return parse(R"({"code": 0, "message": "", "banner": [{"uid": 41, "message_id": "msg-41",
        "img_big": "https://img.example/b.png", "url": "https://m.example/news/41", "title": "新品",
        "img_small": "https://img.example/s.png", "img_desc": "图", "pub_date": "2026-05-30"}]})");
}

boost::json::object splashAnswer()
{
    // is_allow_skip is a boolean and keep_sec a number inside jump_data.
    return parse(R"({"code": 0, "message": "", "jump_data": {"id": "sp-9",
        "pic_url": "https://img.example/splash.jpg", "jump_url": "https://m.example/act/9",
        "end_date": "2026-06-30", "keep_sec": 3, "is_allow_skip": true, "from_type": 2}})");
}

}  // namespace fixtures
