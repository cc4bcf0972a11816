/*
 * Checks how KMAddOrder turns an order into request forms: the wash-order form with its fixed key
 * order and optional keys, the photo parts named from pic0 on, and the reservation form. wire()
 * flattens a form into key and text pairs as sent, so each expectation also fixes the order of the
 * keys. The last test places a wash order against a loopback server and reads back the multipart
 * request it received.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "KMKit/KMOrderAddModel.h"
#include "KMKit/Network/KMAPISettings.h"
#include "KMKit/Network/KMAddOrder.h"
#include "KMKit/Network/KMJSONText.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/ui/Image.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The form as it goes on the wire: keys in order with their texts.
Pairs wire(const boost::json::object& form) {
    // Each value becomes its text as KMJSONText::scalarText gives it; a value with no scalar text
    // shows as (no text), which no expected form contains.
    Pairs pairs;
    for (const auto& member : form)
        pairs.emplace_back(std::string(member.key()), KMJSONText::scalarText(member.value()).value_or("(no text)"));
    return pairs;
}

std::vector<std::string> names(const KMImages& images) {
    std::vector<std::string> out;
    for (const auto& [name, image] : images) out.push_back(name);
    return out;
}

// A 4 by 2 picture made from 32 bytes, all set to 120.
std::shared_ptr<ui::Image> photo() { return ui::Image::withPixels(4, 2, std::vector<std::uint8_t>(32, 120)); }

TEST(KMAddOrderTest, TheWashOrderFormKeepsItsKeyOrderAndSendsOnlyWhatWasChosen) {
    struct Case {
        const char* name;
        std::function<void(KMAddOrder&)> fill;
        Pairs form;
        std::vector<std::string> photos;
    };
    // The fields every case sets. The expected texts cut 31.2345678 to 31.23456 and -121.4737021
    // to -121.4737: seven significant digits, with nothing rounded up.
    const auto base = [](KMAddOrder& order) {
        order.order_lat = 31.2345678;
        order.order_lon = -121.4737021;
        order.carId = "7";
        order.regionCode = "310106";
    };
    // The keys from order_lat through carid, then remark, region_code and address, are always
    // sent. couponid, valueadds and discounts appear only when chosen, with couponid between
    // remark and region_code.
    const Case cases[] = {
        {"nothing chosen", base,
         {{"order_lat", "31.23456"}, {"order_lon", "-121.4737"}, {"clean_inside", "0"}, {"clean_wheel", "0"},
          {"washcar_use_coupon", "0"}, {"not_disturb", "0"}, {"carid", "7"}, {"remark", ""},
          {"region_code", "310106"}, {"address", ""}},
         {}},
        {"everything chosen",
         [&](KMAddOrder& order) {
             base(order);
             order.clean_inside = order.clean_wheel = order.disturb = true;
             order.couponId = "88";
             order.comment = " 车在 B2 & 靠柱子 ";
             order.address = "静安区 1号";
             // Value-added ids are joined with | into one text.
             order.valueadds = {"12", "15"};
             order.discounts = {"d1"};
             order.photos = {photo(), photo()};
             // The user position, the remark field and the coupon price are set but absent from
             // the expected form. The remark key carries the comment instead, with its spaces and
             // & unchanged.
             order.user_lat = order.user_lon = 1;
             order.remark = "not sent";
             order.couponPrice = 5;
         },
         {{"order_lat", "31.23456"}, {"order_lon", "-121.4737"}, {"clean_inside", "1"}, {"clean_wheel", "1"},
          {"washcar_use_coupon", "1"}, {"not_disturb", "1"}, {"carid", "7"}, {"remark", " 车在 B2 & 靠柱子 "},
          {"couponid", "88"}, {"region_code", "310106"}, {"address", "静安区 1号"}, {"valueadds", "12|15"},
          {"discounts", "d1"}},
         {"pic0", "pic1"}},
        {"cash code still counts as a coupon choice",
         [&](KMAddOrder& order) {
             base(order);
             // Any coupon id, even 0 or -1, sets washcar_use_coupon to 1 and is sent as couponid.
             order.couponId = "0";
         },
         {{"order_lat", "31.23456"}, {"order_lon", "-121.4737"}, {"clean_inside", "0"}, {"clean_wheel", "0"},
          {"washcar_use_coupon", "1"}, {"not_disturb", "0"}, {"carid", "7"}, {"remark", ""}, {"couponid", "0"},
          {"region_code", "310106"}, {"address", ""}},
         {}},
        {"discount code -1 is a coupon choice too",
         [&](KMAddOrder& order) {
             base(order);
             order.couponId = "-1";
             order.photos = {photo()};
         },
         {{"order_lat", "31.23456"}, {"order_lon", "-121.4737"}, {"clean_inside", "0"}, {"clean_wheel", "0"},
          {"washcar_use_coupon", "1"}, {"not_disturb", "0"}, {"carid", "7"}, {"remark", ""}, {"couponid", "-1"},
          {"region_code", "310106"}, {"address", ""}},
         {"pic0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KMAddOrder order;
        c.fill(order);
        // Photos never enter the form; they come back separately as named image parts.
        EXPECT_EQ(wire(order.washOrderParams()), c.form);
        EXPECT_EQ(names(order.washOrderPhotos()), c.photos);
    }
}

TEST(KMAddOrderTest, TwelvePhotosArePartsPic0ToPic11InTheirOrder) {
    KMAddOrder order;
    for (int i = 0; i < 12; ++i) order.photos.push_back(photo());
    // Parts are looked up by name rather than walked in order, so pic10 and pic11 are checked
    // against photos 10 and 11 whatever order the container keeps.
    const KMImages images = order.washOrderPhotos();
    ASSERT_EQ(images.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        const auto it = images.find("pic" + std::to_string(i));
        ASSERT_NE(it, images.end()) << i;
        EXPECT_EQ(std::get<std::shared_ptr<ui::Image>>(it->second), order.photos[i]) << i;
    }
}

TEST(KMAddOrderTest, TheReservationFormSendsEmptyTextsForMissingChoices) {
    struct Case { const char* name; std::function<void(KMAddOrder&)> fill; Pairs form; };
    // Every reservation key is always sent, with missing texts empty and missing numbers as 0.
    // Photos and the coupon id are not part of this form.
    const Case cases[] = {
        {"plain order object", [](KMAddOrder&) {},
         {{"lat", "0"}, {"lon", "0"}, {"vaid", ""}, {"carid", ""}, {"discountid", ""}, {"starttime", "0"},
          {"endtime", "0"}, {"remark", ""}, {"address", ""}, {"referral_code", ""}}},
        {"filled in",
         [](KMAddOrder& order) {
             order.order_lat = 31.2345678;
             order.order_lon = 121.4737021;
             order.vaid = "101";
             order.carId = "7";
             order.discountid = "9";
             // An integral start time is written without a decimal point, while the fractional end
             // time keeps its .5.
             order.starttime = std::int64_t{1780300800};
             order.endtime = 1780304400.5;
             order.comment = "请早点来";
             order.address = "静安区 1号";
             order.referral_code = "AB12";
             order.photos = {photo()};
             order.couponId = "88";
         },
         {{"lat", "31.23456"}, {"lon", "121.4737"}, {"vaid", "101"}, {"carid", "7"}, {"discountid", "9"},
          {"starttime", "1780300800"}, {"endtime", "1780304400.5"}, {"remark", "请早点来"}, {"address", "静安区 1号"},
          {"referral_code", "AB12"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KMAddOrder order;
        c.fill(order);
        EXPECT_EQ(wire(order.reservationParams()), c.form);
    }
}

TEST(KMAddOrderTest, PlacingAWashOrderSendsTheFormAndTwoJPEGPhotosOverTheWire) {
    testsupport::TaskEnvironment env;
    testsupport::LoopbackServer server;
    // Points the API base at the loopback server, so the request reaches its prepared answer for
    // third_party/api/order/add.
    base::Settings::shared().set(KMAPISettings::kBaseURLSetting, server.baseURL() + "slapi/");
    server.answer("third_party/api/order/add", {{"code", 0}});
    KMAddOrder order;
    order.order_lat = 31.2345678;
    order.carId = "7";
    order.regionCode = "310106";
    order.valueadds = {"12", "15"};
    order.photos = {photo(), photo()};

    std::shared_ptr<KMOrderAddModel> placed;
    KMBFRequest::addOrderRequestWithResult(
        [&](auto, const KMRequestError&, std::shared_ptr<KMOrderAddModel> model) { placed = std::move(model); }, order);
    // Photo encoding runs as a background task, so it must run before the main loop can deliver
    // the result.
    env.runBackground();   // the photos are encoded there
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return placed != nullptr; }));

    // The first received request carries the form fields and the two file parts.
    const auto received = server.requests().at(0);
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.path, "/slapi/third_party/api/order/add");
    EXPECT_EQ(received.fieldValue("order_lat"), "31.23456");
    EXPECT_EQ(received.fieldValue("valueadds"), "12|15");
    // No coupon was chosen, so washcar_use_coupon is 0.
    EXPECT_EQ(received.fieldValue("washcar_use_coupon"), "0");
    ASSERT_EQ(received.files.size(), 2u);
    for (const char* name : {"pic0", "pic1"}) {
        const auto* part = received.file(name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_EQ(part->contentType, "image/jpeg");
        // Each part starts with the bytes FF D8, the JPEG start-of-image marker.
        EXPECT_EQ(part->content.substr(0, 2), "\xFF\xD8");
    }
}

}  // namespace
