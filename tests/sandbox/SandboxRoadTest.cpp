// A user's road through the application's request layer against the sandbox: log in with the
// issued code, keep the profile across a restart, add a car with its picture and list it.
#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>

#include <boost/json/serialize.hpp>

#include "KMKit/KMCouponListModel.h"
#include "KMKit/KMCouponModel.h"
#include "KMKit/KMOrderAddModel.h"
#include "KMKit/KMOrderDetailModel.h"
#include "KMKit/KMOrderStateModel.h"
#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/KMVcodeLoginModel.h"
#include "KMKit/Network/KMAPISettings.h"
#include "KMKit/Network/KMAddOrder.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "tests/sandbox/SandboxClient.h"
#include "tests/sandbox/SandboxFixture.h"

namespace sandboxtest {
namespace {

using endpointtest::into;
using endpointtest::intoAnswer;
using endpointtest::Outcome;
using R = KMBFRequest;

// Fixture for the request-layer road tests, adding only the `profileCall` helper on top of
// `SandboxFixture`'s sandbox, `logIn`, `answered` and `options`.
class SandboxRoadTest : public SandboxFixture {
protected:
    // Sends a profile request whose result fills a fresh `Outcome` through
    // `into<KMUserProfileModel>`, lets `answered` wait for it, and hands the `Outcome` back
    // without checking what `answered` returned. Callers then read `error.errorCode`, for example
    // 60001 when no session is open.
    std::shared_ptr<Outcome> profileCall() {
        auto outcome = std::make_shared<Outcome>();
        R::userProfileRequestWithResult(into<KMUserProfileModel>(outcome));
        answered(outcome);
        return outcome;
    }
};

// The road runs in this order: a profile refused while logged out, a refused code, a second code
// request, a log-in with the issued code, a profile edit and a car, a restart, and finally the
// profile, the car list and the car's picture read back.
TEST_F(SandboxRoadTest, ALoggedInUserKeepsProfileAndCarsAcrossARestart) {
    ASSERT_TRUE(server);
    EXPECT_EQ(profileCall()->error.errorCode, 60001) << "nobody is logged in yet";

    auto wrong = std::make_shared<Outcome>();
    R::vCodeRequestWithResult(into<KMVcodeLoginModel>(wrong), kMobile, 0, std::nullopt);
    ASSERT_TRUE(answered(wrong));
    // The assignment inside the argument rebinds `wrong` to a new `Outcome` before `into` sees it.
    // The code request's answer is dropped, and `answered(wrong)` on the next line waits on the
    // log-in's answer alone.
    R::loginRequestWithResult(into<KMUserProfileModel>(wrong = std::make_shared<Outcome>()), kMobile, "000000x");
    ASSERT_TRUE(answered(wrong));
    EXPECT_EQ(wrong->error.errorCode, 60002) << "a code the sandbox did not issue logs nobody in";

    auto again = std::make_shared<Outcome>();
    R::vCodeRequestWithResult(into<KMVcodeLoginModel>(again), kMobile, 0, std::nullopt);
    ASSERT_TRUE(answered(again));
    // The second code request comes while the first code is still out, so the sandbox sends
    // nothing new. `lastCode()` below therefore still returns the code issued by the first
    // request.
    EXPECT_EQ(again->error.errorCode, 60004) << "a fresh code is not sent twice; the answer still counts as sent";
    auto login = std::make_shared<Outcome>();
    R::loginRequestWithResult(into<KMUserProfileModel>(login), kMobile, server->lastCode());
    ASSERT_TRUE(answered(login));
    ASSERT_EQ(login->error.errorCode, 0) << login->error.errorMessage;

    auto saved = std::make_shared<Outcome>();
    // The arguments are name, gender 2 and age group. After the restart the test expects gender
    // back as `KMNumber` 2.
    R::fixUserInformationRequestWithResult(into<KMUserProfileModel>(saved), "王五", 2, "90后");
    ASSERT_TRUE(answered(saved));
    auto car = std::make_shared<Outcome>();
    // The first argument is -1, the same id the serving test posts to car/save for a new car, and
    // 201 is the car model id. The list later reports brand 本田 and model 雅阁, so the sandbox
    // derives both from 201.
    R::addUserCarRequestWithResult(into<KMUserProfileModel>(car), -1, 201, "银色", "沪D54321",
                                   KMImageValue(endpointtest::picture()), 0, std::nullopt, 0, std::nullopt);
    ASSERT_TRUE(answered(car));
    ASSERT_EQ(car->error.errorCode, 0) << car->error.errorMessage;

    // The process ends and starts again on the same home: the session cookie is still there.
    env.restart();
    // The base URL is set again after the restart, so the request layer sends to this sandbox's
    // `apiBase`.
    base::Settings::shared().set(KMAPISettings::kBaseURLSetting, server->apiBase());
    // Clearing the shared name first means the check on 王五 can only pass if the profile answer
    // after the restart filled it in.
    KMUserProfileModel::sharedModel()->name.reset();
    const auto profile = profileCall();
    ASSERT_EQ(profile->error.errorCode, 0) << profile->error.errorMessage;
    EXPECT_EQ(KMUserProfileModel::sharedModel()->name, "王五");
    EXPECT_EQ(KMUserProfileModel::sharedModel()->gender, KMNumber(std::int64_t{2}));

    auto cars = std::make_shared<Outcome>();
    R::carListRequestWithResult(into<KMUserProfileModel>(cars), 0);
    ASSERT_TRUE(answered(cars));
    // The car list call fills the shared model's `userCarArray`, and the checks read that array
    // rather than the `Outcome`.
    const auto& list = KMUserProfileModel::sharedModel()->userCarArray;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front()->plate, "沪D54321");
    EXPECT_EQ(list.front()->brand, "本田");
    EXPECT_EQ(list.front()->model, "雅阁");

    // The car's picture is served back at the address the answer gave.
    const std::string url = list.front()->pic.value_or("");
    // `rfind(origin, 0) == 0` is a starts-with test: the address must lie on the sandbox's own
    // host.
    ASSERT_EQ(url.rfind(server->origin(), 0), 0u) << url;
    httplib::Client web("127.0.0.1", server->port());
    const auto picture = web.Get(("/" + url.substr(server->origin().size())).c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/jpeg");
    // The first two bytes are the JPEG start bytes that the serving test also checks for.
    EXPECT_EQ(picture->body.substr(0, 2), "\xFF\xD8");
}

// Logging in twice in a row leaves the second user's session in force. Logging out then makes the
// profile request refused again with 60001.
TEST_F(SandboxRoadTest, ANewLogInReplacesTheSessionAndLogOutEndsIt) {
    ASSERT_TRUE(server);
    logIn();
    logIn("13900139000");
    auto profile = profileCall();
    ASSERT_EQ(profile->error.errorCode, 0);
    // The mobile comes back masked, with the middle four digits hidden.
    EXPECT_EQ(KMUserProfileModel::sharedModel()->mobile, "139****9000") << "the second log-in's user";

    auto out = std::make_shared<Outcome>();
    R::logoutRequestWithResult(intoAnswer(out));
    ASSERT_TRUE(answered(out));
    EXPECT_EQ(out->error.errorCode, 0);
    EXPECT_EQ(profileCall()->error.errorCode, 60001);
}

TEST_F(SandboxRoadTest, StateInADataFolderOutlivesTheSandbox) {
    auto kept = options();
    // Putting the sandbox's data folder under the test home keeps its store on disk, so the second
    // `startSandbox` can reopen it.
    kept.dataDir = env.home() / "sandbox-data";
    startSandbox(kept);
    ASSERT_TRUE(server);
    logIn();
    auto car = std::make_shared<Outcome>();
    R::addUserCarRequestWithResult(into<KMUserProfileModel>(car), -1, 301, "黑色", "沪E11111", std::nullopt, 0,
                                   std::nullopt, 0, std::nullopt);
    ASSERT_TRUE(answered(car));

    // The same port is reused because the request layer keeps the base it has already sent to.
    kept.port = server->port();
    startSandbox(kept);   // stopped, and started again on the same folder and port
    ASSERT_TRUE(server);
    // Emptying the shared array first makes the count of 1 below prove that the list answer after
    // the restart refilled it.
    KMUserProfileModel::sharedModel()->userCarArray.clear();
    auto cars = std::make_shared<Outcome>();
    R::carListRequestWithResult(into<KMUserProfileModel>(cars), 0);
    ASSERT_TRUE(answered(cars));
    EXPECT_EQ(cars->error.errorCode, 0) << "the session is still known";
    ASSERT_EQ(KMUserProfileModel::sharedModel()->userCarArray.size(), 1u);
    EXPECT_EQ(KMUserProfileModel::sharedModel()->userCarArray.front()->plate, "沪E11111");
}

// The last code the sandbox issued is kept with its state, as the code's validity is: after a
// restart on the same folder its control still tells it, and it still logs in. A state an older
// sandbox kept, without a last code of its own, tells the newest code it issued.
TEST_F(SandboxRoadTest, TheLastCodeIssuedOutlivesTheSandbox) {
    struct Case { const char* name; bool keptByAnOlderSandbox; };
    const Case cases[] = {{"kept by this sandbox", false}, {"kept by an older sandbox", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto kept = options();
        // Each case gets its own folder, named after the case, so the two stores never mix.
        kept.dataDir = env.home() / c.name;
        // The port is 0 when no sandbox is running yet.
        kept.port = server ? server->port() : 0;   // the request layer keeps its base once it has sent
        startSandbox(kept);
        ASSERT_TRUE(server);
        auto code = std::make_shared<Outcome>();
        R::vCodeRequestWithResult(into<KMVcodeLoginModel>(code), kMobile, 0, std::nullopt);
        ASSERT_TRUE(answered(code));
        // The control answer carries `code`, which must be 0, and `vc`, the code that was issued;
        // the whole answer is kept to compare after the restart.
        const auto issued = SandboxClient(*server).getJSON("/sandbox/last_code");
        ASSERT_EQ(issued.at("code"), 0) << issued;
        if (c.keptByAnOlderSandbox) {
            // The store file is opened directly in the data folder, and its `last_code` rows are
            // emptied to make it look like a store an older sandbox kept.
            SQLite::Database((kept.dataDir / "sandbox.db").string(), SQLite::OPEN_READWRITE).exec("DELETE FROM last_code");
        }

        kept.port = server->port();
        startSandbox(kept);   // stopped, and started again on the same folder and port
        ASSERT_TRUE(server);
        // Serializing both answers compares the whole control answer, `code` and `vc` together.
        EXPECT_EQ(boost::json::serialize(SandboxClient(*server).getJSON("/sandbox/last_code")), boost::json::serialize(issued));
        auto login = std::make_shared<Outcome>();
        R::loginRequestWithResult(into<KMUserProfileModel>(login), kMobile, std::string(issued.at("vc").as_string()));
        ASSERT_TRUE(answered(login));
        EXPECT_EQ(login->error.errorCode, 0) << login->error.errorMessage;
    }
}

// Placed orders move through their states by themselves when the sandbox is asked to.
class SandboxOrderTimerTest : public SandboxRoadTest {
protected:
    // This restarts the fixture's sandbox with orders advancing every 0.05 seconds, so each test
    // in this class starts with orders that move by themselves.
    SandboxOrderTimerTest() {
        auto moving = options();
        moving.advanceEverySeconds = 0.05;
        startSandbox(moving);
    }
};

TEST_F(SandboxOrderTimerTest, APlacedOrderMovesOnToFinishedWithItsHistory) {
    ASSERT_TRUE(server);
    logIn();
    auto car = std::make_shared<Outcome>();
    R::addUserCarRequestWithResult(into<KMUserProfileModel>(car), -1, 301, "黑色", "沪E22222", std::nullopt, 0,
                                   std::nullopt, 0, std::nullopt);
    ASSERT_TRUE(answered(car));
    auto coupons = std::make_shared<Outcome>();
    R::couponListRequestWithResult(into<KMCouponListModel>(coupons), std::nullopt);
    ASSERT_TRUE(answered(coupons));
    // The cast yields null if the model is not a coupon list, so the assertion covers both a wrong
    // type and a count other than one.
    const auto couponList = std::dynamic_pointer_cast<KMCouponListModel>(coupons->model);
    ASSERT_TRUE(couponList && couponList->coupons.size() == 1);

    KMAddOrder info;
    info.order_lat = kCityLat;
    info.order_lon = kCityLon;
    info.carId = KMUserProfileModel::sharedModel()->userCarArray.front()->carId;
    info.couponId = couponList->coupons.front()->couponId;   // the new-user coupon pays the wash
    info.address = "静安寺";
    auto placed = std::make_shared<Outcome>();
    R::addOrderRequestWithResult(into<KMOrderAddModel>(placed), info);
    ASSERT_TRUE(answered(placed));
    const auto order = std::dynamic_pointer_cast<KMOrderAddModel>(placed->model);
    ASSERT_TRUE(order && order->order) << placed->error.errorMessage;
    EXPECT_EQ(order->order->stateCode, 30) << "paid by the coupon, nothing is due";

    std::shared_ptr<KMOrderDetailModel> detail;
    // Each poll sends a fresh detail request, for up to 10 seconds. An unanswered request returns
    // true and ends the wait with `detail` left as it was, possibly null, which
    // `ASSERT_TRUE(detail)` then catches.
    base::RunLoop::main().runUntil([&] {
        auto outcome = std::make_shared<Outcome>();
        R::orderDetailRequestWithResult(into<KMOrderDetailModel>(outcome), order->order->orderId.value_or(""));
        if (!answered(outcome)) return true;
        detail = std::dynamic_pointer_cast<KMOrderDetailModel>(outcome->model);
        return detail && detail->stateCode == 70;
    }, 10.0);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->stateCode, 70);
    std::vector<std::string> names;
    // States without a name count as "" in the compared history.
    for (const auto& state : detail->stateList) names.push_back(state->name.value_or(""));
    EXPECT_EQ(names, (std::vector<std::string>{"已下单", "已派单", "技师已出发", "洗车中", "已完成"}));
}

}  // namespace
}  // namespace sandboxtest
