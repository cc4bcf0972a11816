/*
 * Builders for the wash order page's pre-order JSON: discounts, coupons, service levels and
 * value-added types, assembled by Estimate::json into one answer. WashOrderTest marks the shared
 * user profile logged in, then open builds the page's KMPreOrderModel from that same JSON and
 * pushes the page; openAndLoad also answers the car list and the pre-order. The offer helpers
 * answer the marketing request and its use request in the order the page sends them. The readers
 * take the page's row labels, total and the parameters of the latest request to a route.
 */
#include "tests/ordering/WashOrderFixture.h"

#include "KMKit/KMPreOrderModel.h"
#include "KMKit/KMUserProfileModel.h"

namespace washtest {

// type_id 1 marks an amount off; rateDiscount uses 2 for a rate, with the same shape otherwise.
boost::json::object amountDiscount(const char* id, double value, const char* typeId) {
    return {{"id", id},
            {"type_id", 1},
            {"value", value},
            {"type", "抵用券"},
            {"value_added_type_id", typeId},
            {"value_added_type_name", "洗车"},
            {"name_desc", "立减券"}};
}

boost::json::object rateDiscount(const char* id, double value, const char* typeId) {
    return {{"id", id},
            {"type_id", 2},
            {"value", value},
            {"type", "折扣券"},
            {"value_added_type_id", typeId},
            {"value_added_type_name", "洗车"},
            {"name_desc", "折扣券"}};
}

boost::json::object coupon(const char* id, const char* typeName) {
    return {{"id", id}, {"typename", typeName}, {"exp_days", 7}, {"cityname", "北京"}};
}

// The discount and coupon keys appear only when given; level_desc ends in the id, so level(3, ...)
// gets a description distinct from level(4, ...).
boost::json::object level(int id, double price, int sort, std::optional<boost::json::object> discount,
                          std::optional<boost::json::object> coupon) {
    boost::json::object made{{"id", id},
                             {"price", price},
                             {"sort", sort},
                             {"level_desc", "等级" + std::to_string(id)},
                             {"alone_price_desc", "单价"}};
    if (discount) made["discount"] = *discount;
    if (coupon) made["coupon"] = *coupon;
    return made;
}

// The name is a fixed prefix followed by typeId, and the levels are moved into "sub".
boost::json::object valueAdded(const char* typeId, boost::json::array levels, std::int64_t eta, int needTime) {
    return {{"type_id", typeId},        {"name", std::string("服务") + typeId},
            {"desc", "说明"},           {"descurl", "https://m.example/va"},
            {"pictag", "wax"},          {"badge", 20},
            {"eta", eta},               {"need_time", needTime},
            {"sub", std::move(levels)}};
}

// A missing endWorkTime drops that key; a missing washLevel leaves the "-1" wash type with an
// empty sub array, so the page gets a wash item with no levels.
boost::json::object Estimate::json() const {
    boost::json::object eta{{"needReserve", needReserve}, {"valueAddeds", valueAddeds}};
    if (endWorkTime) eta["endWorkTime"] = *endWorkTime;
    boost::json::array washLevels;
    if (washLevel) washLevels.push_back(*washLevel);
    eta["washcarValueadds"] = boost::json::object{{"-1", {{"type_id", "-1"}, {"name", "洗车"}, {"sub", washLevels}}}};
    // va_wash_car_price always follows realWashPrice minus 5: the default 25 gives 20.
    boost::json::object price{{"real_wash_car_price", realWashPrice}, {"va_wash_car_price", realWashPrice - 5},
                              {"wheel_need_price", wheelNeed},        {"wheel_original_price", wheelOriginal},
                              {"inside_need_price", insideNeed},      {"inside_original_price", insideOriginal},
                              {"recommend_name", "月卡"},             {"recommend_price_precent", 0.8}};
    // Without recommendUrl the key is left out.
    if (recommendUrl) price["recommend_url"] = *recommendUrl;
    return {{"code", 0},           {"message", ""},         {"user", "CarOwner"}, {"region_code", "110105"},
            {"clean_inside_on", cleanInsideOn}, {"eta", eta}, {"price", price}};
}

boost::json::object carJSON(const char* id, const char* plate, const char* desc) {
    return {{"id", id}, {"plate", plate}, {"car_desc", desc}, {"model", "A4L"}, {"color", "白色"}, {"pic", ""}};
}

// Set on the shared profile model when the fixture is built, before any page opens, so the page
// sees a logged-in user.
WashOrderTest::WashOrderTest() { KMUserProfileModel::sharedModel()->isLogin = true; }

std::shared_ptr<KMWashOrderViewController> WashOrderTest::open(
    const Estimate& estimate, const std::function<void(KMWashOrderViewController&)>& prepare) {
    // Each call replaces page, so the readers below always look at the newest page.
    page = KMWashOrderViewController::create();
    auto model = std::make_shared<KMPreOrderModel>();
    // The model is decoded from the same JSON answerPreorder later sends, so the opened and loaded
    // states agree.
    model->decdeResponseData(estimate.json());
    page->orderInfo = model;
    page->addressString = "朝阳区建国路";
    page->coord = {39.9168469, 116.3969709};
    // prepare runs before the push, so its inputs are in place when the page first appears.
    if (prepare) prepare(*page);
    push(page);
    return page;
}

std::shared_ptr<KMWashOrderViewController> WashOrderTest::openAndLoad(
    const Estimate& estimate, const std::function<void(KMWashOrderViewController&)>& prepare) {
    open(estimate, prepare);
    // The car list is answered before the pre-order, with one car whose id is "8".
    answer("car/list", {{"code", 0}, {"cars", {carJSON("8", "京A12345", "京A12345 奥迪A4L 白色")}}});
    answerPreorder(estimate);
    return page;
}

void WashOrderTest::answerPreorder(const Estimate& estimate) { answer("order/preorder", estimate.json()); }

void WashOrderTest::showOffer() {
    answer("user/marketing", {{"code", 0},
                              {"data",
                               {{"marketingid", "m1"},
                                {"display_content", "送您一张洗车券"},
                                {"accept_name", "接受"},
                                {"cancel_name", "不要"},
                                {"display_seconds", 10}}}});
}

void WashOrderTest::acceptOffer(const boost::json::array& actions) {
    showOffer();
    ASSERT_TRUE(tester.tap(harness::text("接受")));
    // One second after the tap lets the use request go out before it is answered.
    env.advance(1);
    answer("marketing/use", {{"code", 0}, {"actions", actions}});
}

std::string WashOrderTest::contentOf(int tag) const {
    const auto row = page->getActionViewByTag(tag);
    // Both the row and its content label may be missing; either gives "<no row>".
    return row && row->contentLabel() ? row->contentLabel()->text() : "<no row>";
}

std::string WashOrderTest::titleOf(int tag) const {
    const auto row = page->getActionViewByTag(tag);
    return row ? row->mainLabel->text() : "<no row>";
}

std::optional<std::string> WashOrderTest::sent(const std::string& route, const std::string& key) const {
    // Only the latest request to the route is searched, and the first parameter with that name
    // wins.
    for (const auto& [name, value] : lastParams(route)) {
        if (name == key) return value;
    }
    return std::nullopt;
}

}  // namespace washtest
