// The endpoints of start-up, account, cars, cities and messages.
#include <boost/json.hpp>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMBannerModel.h"
#include "KMKit/KMCityListModel.h"
#include "KMKit/KMServerAddressModel.h"
#include "KMKit/KMSplashModel.h"
#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/KMVcodeLoginModel.h"
#include "KMKit/Network/KMAPISettings.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/ui/Image.h"
#include "tests/KMKit/JPEGSize.h"
#include "tests/KMKit/KMBFRequestEndpointsCases.h"
#include "tests/support/LoopbackServer.h"

namespace endpointtest {

using R = KMBFRequest;
using O = std::shared_ptr<Outcome>;

// Builds the table that the first test walks through. Each entry holds a case name, the endpoint's
// signature, a call that sends the outcome into its target, the expected HTTP method, the expected
// path or absolute URL, the expected text parameters, the names of the expected file parts, and
// the kind of target: shared<T> for a shared model, fresh<T> for a new model, or rawAnswer().
// Where a nullopt argument appears, the expected parameters show how far the list gets: the voice
// code without a number expects none, and the number change without a new number expects only
// origin_mobile.
std::vector<EndpointCase> startUpAccountAndCarCases() {
    // This reason has leading and trailing spaces, CJK text, an ampersand, an equals sign and a
    // newline. Each of these can be altered by form or query encoding, and the case expects the
    // same string back under "reason".
    const std::string awkwardReason = " 旧号码 停用 & 不再使用=1\n";
    return {
        {"configuration", "appInitRequestWithResult()",
         [](O o) { R::appInitRequestWithResult(into<KMAppInitModel>(o)); },
         "GET", "app/init", {}, {}, shared<KMAppInitModel>()},
        {"ping goes to the production host over https", "appMiscPingRequestWithResult()",
         [](O o) { R::appMiscPingRequestWithResult(intoAnswer(o)); },
         "GET", "https://api.kamuro.cn/slapi/misc/ping", {}, {}, rawAnswer()},
        {"push token", "regTokenRequestWithResult(token)",
         [](O o) { R::regTokenRequestWithResult(intoAnswer(o), "0a1bff"); },
         "GET", "user/bind/token", {{"token", "0a1bff"}, {"platform", "2"}}, {}, rawAnswer()},
        {"start-up picture", "firstJumpPageRequestWithResult()",
         [](O o) { R::firstJumpPageRequestWithResult(into<KMSplashModel>(o)); },
         "GET", "app/first_jump_page", {}, {}, fresh<KMSplashModel>()},
        {"start-up picture statistics", "statisJumpPageRequestWithResult(jumpId, display, click, skip)",
         [](O o) { R::statisJumpPageRequestWithResult(intoAnswer(o), "J7", 3, 1, 0); },
         "GET", "app/first_jump_statis", {{"id", "J7"}, {"num_display", "3"}, {"num_click", "1"}, {"num_skip", "0"}},
         {}, rawAnswer()},
        {"banners", "bannerRequestWithResult()",
         [](O o) { R::bannerRequestWithResult(into<KMBannerModel>(o)); },
         "GET", "app/app_message", {}, {}, fresh<KMBannerModel>()},
        {"cities", "cityListRequestWithResult()",
         [](O o) { R::cityListRequestWithResult(into<KMCityListModel>(o)); },
         "GET", "user/city/list", {}, {}, fresh<KMCityListModel>()},
        {"code of type 0 sends no type", "vCodeRequestWithResult(mobile, type, originMobile)",
         [](O o) { R::vCodeRequestWithResult(into<KMVcodeLoginModel>(o), "13800000000", 0, std::nullopt); },
         "POST", "third_party/api/vcode/send", {{"mobile", "13800000000"}}, {}, fresh<KMVcodeLoginModel>()},
        {"code for a number change", "vCodeRequestWithResult(mobile, type, originMobile)",
         [](O o) { R::vCodeRequestWithResult(into<KMVcodeLoginModel>(o), "13900000000", 2, "13800000000"); },
         "POST", "third_party/api/vcode/send",
         {{"mobile", "13900000000"}, {"type", "2"}, {"origin_mobile", "13800000000"}}, {}, fresh<KMVcodeLoginModel>()},
        {"voice code", "vCodeRequestWithResult(mobile, excode)",
         [](O o) { R::vCodeRequestWithResult(intoAnswer(o), "13800000000", 5); },
         "GET", "third_party/api/vcode/send_yy", {{"mobile", "13800000000"}, {"excode", "5"}}, {}, rawAnswer()},
        {"voice code without a number stops the list", "vCodeRequestWithResult(mobile, excode)",
         [](O o) { R::vCodeRequestWithResult(intoAnswer(o), std::nullopt, 5); },
         "GET", "third_party/api/vcode/send_yy", {}, {}, rawAnswer()},
        {"log-in", "loginRequestWithResult(mobile, code)",
         [](O o) { R::loginRequestWithResult(into<KMUserProfileModel>(o), "13800000000", "1234"); },
         "POST", "third_party/api/vcode/validate", {{"mobile", "13800000000"}, {"vc", "1234"}}, {},
         shared<KMUserProfileModel>()},
        {"log-in without a code", "loginRequestWithResult(mobile, code)",
         [](O o) { R::loginRequestWithResult(into<KMUserProfileModel>(o), "13800000000", std::nullopt); },
         "POST", "third_party/api/vcode/validate", {{"mobile", "13800000000"}}, {}, shared<KMUserProfileModel>()},
        {"log-in without a number sends nothing of its own", "loginRequestWithResult(mobile, code)",
         [](O o) { R::loginRequestWithResult(into<KMUserProfileModel>(o), std::nullopt, "1234"); },
         "POST", "third_party/api/vcode/validate", {}, {}, shared<KMUserProfileModel>()},
        {"log-out", "logoutRequestWithResult()",
         [](O o) { R::logoutRequestWithResult(intoAnswer(o)); },
         "GET", "third_party/api/user/logout", {}, {}, rawAnswer()},
        {"profile", "userProfileRequestWithResult()",
         [](O o) { R::userProfileRequestWithResult(into<KMUserProfileModel>(o)); },
         "POST", "third_party/api/user/profile", {}, {}, shared<KMUserProfileModel>()},
        {"profile change sends the gender as text", "fixUserInformationRequestWithResult(userName, userGender, userAgeGroup)",
         [](O o) { R::fixUserInformationRequestWithResult(into<KMUserProfileModel>(o), "小王", 2, "80后"); },
         "GET", "third_party/api/user/profile_modify", {{"name", "小王"}, {"gender", "2"}, {"age_group", "80后"}}, {},
         shared<KMUserProfileModel>()},
        {"number change", "changeUserMobileRequestWithResult(moblie, newMobile, code)",
         [](O o) { R::changeUserMobileRequestWithResult(into<KMUserProfileModel>(o), "13800000000", "13900000000", "1234"); },
         "GET", "third_party/api/modify/mobile/authed",
         {{"origin_mobile", "13800000000"}, {"new_mobile", "13900000000"}, {"vc", "1234"}}, {},
         shared<KMUserProfileModel>()},
        {"number change without a new number stops after the old one",
         "changeUserMobileRequestWithResult(moblie, newMobile, code)",
         [](O o) { R::changeUserMobileRequestWithResult(into<KMUserProfileModel>(o), "13800000000", std::nullopt, "1234"); },
         "GET", "third_party/api/modify/mobile/authed", {{"origin_mobile", "13800000000"}}, {},
         shared<KMUserProfileModel>()},
        {"number change without the old number", "changeUserMobileRequestWithResult(moblie, newMobile, code)",
         [](O o) { R::changeUserMobileRequestWithResult(into<KMUserProfileModel>(o), std::nullopt, "13900000000", "1234"); },
         "GET", "third_party/api/modify/mobile/authed", {}, {}, shared<KMUserProfileModel>()},
        {"number change without log-in, with the licence and a reason sent unchanged",
         "changeUserMobileNotLoginRequestWithResult(moblie, plate, color, brand, washAddress, reason, newMobile, "
         "drivingBookPic, consumePrice, consumeMonth, consumePayType)",
         [awkwardReason](O o) {
             // The licence picture is the eighth argument. It is expected only as the file part
             // driving_book_pic and never among the ten text parameters.
             R::changeUserMobileNotLoginRequestWithResult(intoAnswer(o), "13800000000", "沪A12345", "白", "大众",
                                                          "静安区 1号", awkwardReason, "13900000000", picture(), "35",
                                                          "201805", "1");
         },
         "POST", "third_party/api/modify/mobile/no/auth",
         {{"origin_mobile", "13800000000"}, {"plate", "沪A12345"}, {"color", "白"}, {"brand", "大众"},
          {"wash_address", "静安区 1号"}, {"reason", awkwardReason}, {"new_mobile", "13900000000"},
          {"consume_price", "35"}, {"consume_month_code", "201805"}, {"consume_paytype", "1"}},
         {"driving_book_pic"}, rawAnswer()},
        {"number change without log-in and without the licence",
         "changeUserMobileNotLoginRequestWithResult(moblie, plate, color, brand, washAddress, reason, newMobile, "
         "drivingBookPic, consumePrice, consumeMonth, consumePayType)",
         [](O o) {
             // With nullopt in place of the picture, the expected file parts are empty, but all
             // ten text fields are still expected, down to the three consumption values passed as
             // "0".
             R::changeUserMobileNotLoginRequestWithResult(intoAnswer(o), "1", "p", "c", "b", "w", "r", "2",
                                                          std::nullopt, "0", "0", "0");
         },
         "POST", "third_party/api/modify/mobile/no/auth",
         {{"origin_mobile", "1"}, {"plate", "p"}, {"color", "c"}, {"brand", "b"}, {"wash_address", "w"},
          {"reason", "r"}, {"new_mobile", "2"}, {"consume_price", "0"}, {"consume_month_code", "0"},
          {"consume_paytype", "0"}},
         {}, rawAnswer()},
        {"car list", "carListRequestWithResult(orderby)",
         [](O o) { R::carListRequestWithResult(into<KMUserProfileModel>(o), 1); },
         "GET", "third_party/api/car/list", {{"order", "1"}}, {}, shared<KMUserProfileModel>()},
        {"car models", "carModelsRequestWithResult()",
         [](O o) { R::carModelsRequestWithResult(intoAnswer(o)); },
         "GET", "third_party/api/car/models", {}, {}, rawAnswer()},
        {"car detail", "carDetailRequestWithResult(carid)",
         [](O o) { R::carDetailRequestWithResult(into<KMUserCarModel>(o), 42); },
         "GET", "third_party/api/car/detail", {{"id", "42"}}, {}, fresh<KMUserCarModel>()},
        {"car save with the owner's name and a picture",
         "addUserCarRequestWithResult(carid, carmodelid, color, plate, carImage, withName, name, gender, ageGroup)",
         [](O o) {
             // A withName of 1 makes name, gender and age_group expected next to the car fields.
             // The gender 0 is expected as the text "0", and the picture is expected as the file
             // part "pic".
             R::addUserCarRequestWithResult(into<KMUserProfileModel>(o), 42, 7, "白", "沪A12345", picture(), 1, "小王",
                                            0, "90后");
         },
         "POST", "third_party/api/car/save",
         {{"id", "42"}, {"carmodelid", "7"}, {"color", "白"}, {"plate", "沪A12345"}, {"withname", "1"},
          {"name", "小王"}, {"gender", "0"}, {"age_group", "90后"}},
         {"pic"}, shared<KMUserProfileModel>()},
        {"car save without the name leaves the given name out, and without a picture stays multipart",
         "addUserCarRequestWithResult(carid, carmodelid, color, plate, carImage, withName, name, gender, ageGroup)",
         [](O o) {
             // With withName 0, the name, gender and age group are given but not expected in the
             // parameters. The missing picture leaves the file parts empty, and the case name says
             // the request should still go as multipart.
             R::addUserCarRequestWithResult(into<KMUserProfileModel>(o), 0, 7, "白", "沪A12345", std::nullopt, 0, "小王",
                                            1, "90后");
         },
         "POST", "third_party/api/car/save",
         {{"id", "0"}, {"carmodelid", "7"}, {"color", "白"}, {"plate", "沪A12345"}, {"withname", "0"}}, {},
         shared<KMUserProfileModel>()},
        {"car delete", "deleteCarRequestWithResult(carid)",
         [](O o) { R::deleteCarRequestWithResult(intoAnswer(o), 42); },
         "GET", "third_party/api/car/delete", {{"id", "42"}}, {}, rawAnswer()},
    };
}

namespace {

using KMBFRequestStartUpAccountEndpointsTest = EndpointTableTest;

// Every table entry runs through the fixture's expectCase inside one loop. SCOPED_TRACE attaches
// the signature and case name to any failure, so a failing entry can be told apart from the
// others.
TEST_F(KMBFRequestStartUpAccountEndpointsTest, EveryEndpointSendsItsOwnParametersAndDecodesIntoItsTarget) {
    for (const auto& c : startUpAccountAndCarCases()) {
        SCOPED_TRACE(std::string(c.endpoint) + ": " + c.name);
        expectCase(c);
    }
}

TEST_F(KMBFRequestStartUpAccountEndpointsTest, ThePingFollowsAConfiguredBaseURLAndOtherwiseProduction) {
    struct Case { const char* baseURL; const char* pinged; };
    const Case cases[] = {
        {"", "https://api.kamuro.cn/slapi/misc/ping"},
        {"http://127.0.0.1:8123/slapi/", "http://127.0.0.1:8123/slapi/misc/ping"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pinged);
        base::Settings::shared().set(KMAPISettings::kBaseURLSetting, c.baseURL);
        // Passing nullptr as the result handler still sends the request. The check needs only the
        // URL the fake recorded, not an answer.
        R::appMiscPingRequestWithResult(nullptr);
        // Settings are shared across the process and each pass overwrites them. Reading back()
        // checks the request made in this pass, not an earlier one.
        ASSERT_FALSE(fake->requests().empty());
        EXPECT_EQ(fake->requests().back().request.url, c.pinged) << "the active staging host never takes the ping";
    }
}

TEST_F(KMBFRequestStartUpAccountEndpointsTest, APingWithoutAUsableProductionHostFailsAndNeverReachesTheActiveHost) {
    // The server address list is set to a single test host. The ping must not fall back to it when
    // the configured production host cannot be used.
    auto model = KMServerAddressModel::sharedModel();
    model->serverAddress = {"t1.test.kamuro.cn"};
    // The request manager is obtained with true after the address list changes and before the host
    // values are tried.
    KMBFRequest::sharedRequestManager(true);
    // None of these three host values is a bare host name: one ends in a slash and contains
    // spaces, one carries a user part before "@", and one is a single blank.
    const char* unusable[] = {"not a host/", "user@api.kamuro.cn", " "};
    for (const char* host : unusable) {
        SCOPED_TRACE(host);
        base::Settings::shared().set(KMAPISettings::kHostSetting, host);
        // The count before the call lets the check after it see whether this pass recorded
        // anything new, whatever earlier passes left behind.
        const std::size_t sent = fake->requests().size();
        std::vector<KMRequestError> reports;
        R::appMiscPingRequestWithResult(
            [&](auto, const KMRequestError& error, const KMResponseData&) { reports.push_back(error); });
        // The handler runs only once the environment has drained its queued work, so the report
        // count is read after this.
        env.runUntilIdle();
        EXPECT_EQ(fake->requests().size(), sent) << "nothing goes to the test host";
        // The failure must be reported exactly once per call, with error code -1 and the fixed
        // network-error message checked below.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports.front().errorCode, -1);
        EXPECT_EQ(reports.front().errorMessage, "网络错误");
    }
}

// The calls over the wire: libcurl against the loopback server.
class KMBFRequestStartUpAccountWireTest : public ::testing::Test {
protected:
    // The member initializers have built the server before this body runs, so baseURL() is
    // available. The "slapi/" suffix is why the expected path further down begins with "/slapi/".
    KMBFRequestStartUpAccountWireTest() {
        base::Settings::shared().set(KMAPISettings::kBaseURLSetting, server.baseURL() + "slapi/");
    }
    // The members are built in declaration order, environment first and server second, and are
    // torn down in reverse.
    testsupport::TaskEnvironment env;
    testsupport::LoopbackServer server;
};

TEST_F(KMBFRequestStartUpAccountWireTest, TheProfileChangeIsAGetWhoseAnswerFillsTheSharedProfile) {
    // The loopback server replies to this path with code 0 and a profile object. The name in it
    // contains a space and an ampersand, so it round-trips only if both the query and the reply
    // keep it intact.
    server.answer("third_party/api/user/profile_modify",
                  {{"code", 0}, {"profile", {{"name", "小王 & 小李"}, {"age_group", "80后"}}}});
    std::shared_ptr<KMUserProfileModel> received;
    int calls = 0;
    R::fixUserInformationRequestWithResult(
        [&](auto, const KMRequestError& error, std::shared_ptr<KMUserProfileModel> profile) {
            ++calls;
            EXPECT_EQ(error.errorCode, 0);
            received = std::move(profile);
        },
        "小王 & 小李", 2, "80后");
    // ASSERT_TRUE stops the test if the main loop returns without the handler having been called.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return calls > 0; }));

    const auto requests = server.requests();
    // Exactly one request is expected, so the profile change must not trigger a second call such
    // as a profile reload.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/slapi/third_party/api/user/profile_modify");
    // queryValue gives the decoded value. Matching "小王 & 小李" shows the space and ampersand were
    // encoded and did not split the query.
    EXPECT_EQ(requests[0].queryValue("name"), "小王 & 小李");
    EXPECT_EQ(requests[0].queryValue("gender"), "2");
    EXPECT_EQ(requests[0].queryValue("age_group"), "80后");
    // The handler must receive the shared profile instance itself, not a separate copy, and the
    // answer's name must already be stored in it.
    EXPECT_EQ(received, KMUserProfileModel::sharedModel());
    EXPECT_EQ(received->name, "小王 & 小李");
}

TEST_F(KMBFRequestStartUpAccountWireTest, TheCarSaveIsAMultipartPostWithTheCarPictureAsJPEG) {
    // The reply carries only code 0. This test checks what was sent, not what the answer decodes
    // to.
    server.answer("third_party/api/car/save", {{"code", 0}});
    int calls = 0;
    R::addUserCarRequestWithResult([&](auto, const KMRequestError&, auto) { ++calls; }, 42, 7, "白", "沪A12345",
                                   picture(), 1, "小王", 1, "90后");
    env.runBackground();   // the pictures are encoded there
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return calls > 0; }));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& received = requests[0];
    EXPECT_EQ(received.method, "POST");
    // rfind with position 0 checks only the prefix, because a multipart content type also carries
    // a boundary parameter after the media type.
    EXPECT_EQ(received.contentType.rfind("multipart/form-data", 0), 0u) << received.contentType;
    EXPECT_EQ(received.fieldValue("plate"), "沪A12345");
    // withname 1 is sent as an ordinary form field next to plate and age_group, not as a file
    // part.
    EXPECT_EQ(received.fieldValue("withname"), "1");
    EXPECT_EQ(received.fieldValue("age_group"), "90后");
    // Exactly one file part is expected, so no text field may arrive as a file.
    ASSERT_EQ(received.files.size(), 1u);
    const auto* part = received.file("pic");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->contentType, "image/jpeg");
    // jpegSize reads the dimensions from the received bytes. The part must be a real JPEG that
    // decodes to 2 by 2 pixels, not just a label saying image/jpeg.
    EXPECT_EQ(testjpeg::jpegSize(part->content), std::make_optional(std::pair{2, 2}));
}

}  // namespace

}  // namespace endpointtest
