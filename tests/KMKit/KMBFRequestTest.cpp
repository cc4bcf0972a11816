/*
 * Exercises KMBFRequest end to end against a loopback HTTP server: the fixture points the base URL
 * setting at the server and fixes the bundle version, send() wraps requestWithParams and copies
 * whatever the result block reports into a shared Report, and arrived() drains the background
 * queue, then pumps the main run loop until that report has a call. The tests cover the common
 * envelope parameters and their order, GET encoding, multipart POSTs with image and file parts,
 * decoding whatever the code, network errors, cancel and time-out each reporting exactly once, and
 * upload parts built off the UI thread. The last test installs a FakeTransport to inspect requests
 * before they are answered.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <boost/url/parse.hpp>
#include <fstream>
#include <functional>
#include <regex>

#include "KMKit/LocationCacheManager.h"
#include "KMKit/Network/KMAPISettings.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/UIDevice+VersionCompare.h"
#include "platform/base/AppHome.h"
#include "platform/base/BackgroundQueue.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Operation.h"
#include "platform/ui/Image.h"
#include "tests/KMKit/JPEGSize.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using testsupport::LoopbackServer;

// A model that remembers what the answer said and how often it was filled.
class EchoModel : public IResponseModel {
public:
    // Counts each fill and keeps "name" only when it is a string; a missing or non-string value
    // leaves name as it was.
    void decdeResponseData(const boost::json::object& answer) override {
        ++fills;
        const boost::json::value* value = answer.if_contains("name");
        if (const auto* text = value ? value->if_string() : nullptr) name = std::string(*text);
    }
    int fills = 0;
    std::string name;
};

// Everything one request reported to its result block.
struct Report {
    std::shared_ptr<net::Operation> sent;   // what requestWithParams returned
    // Counts result-block calls, so tests can prove a request reported exactly once.
    int calls = 0;
    // The operation handed to the result block; it stays null when the report came from a
    // time-out.
    std::shared_ptr<net::Operation> operation;
    KMRequestError error;
    KMResponseData data;
};

// Parses an origin-form target (path plus query) and returns the keys in wire order, duplicates
// included; an unparsable target gives an empty list.
std::vector<std::string> queryKeysInOrder(const std::string& target) {
    std::vector<std::string> keys;
    auto parsed = boost::urls::parse_origin_form(target);
    if (!parsed) return keys;
    for (const auto& param : parsed->params()) keys.push_back(param.key);
    return keys;
}

class KMBFRequestTest : public ::testing::Test {
protected:
    // The base URL ends in "slapi/", so paths such as "app/init" land under "/slapi/" on the
    // server; "345" is the value every envelope's version key must carry.
    KMBFRequestTest() {
        base::Settings::shared().set(KMAPISettings::kBaseURLSetting, server.baseURL() + "slapi/");
        base::Bundle::main().bundleVersion = "345";
    }

    std::shared_ptr<Report> send(boost::json::object params, const std::string& path, bool post = false,
                                 KMImages images = {}, KMBFRequest::DecodeBlock decode = {}, std::uint64_t timeout = 0) {
        // Shared and captured by value in the result block, so the report outlives the call and
        // late or repeated calls stay observable.
        auto report = std::make_shared<Report>();
        report->sent = KMBFRequest::requestWithParams(
            std::move(params), images, path, post,
            [report](std::shared_ptr<net::Operation> operation, const KMRequestError& error, const KMResponseData& data) {
                ++report->calls;
                report->operation = std::move(operation);
                report->error = error;
                report->data = data;
            },
            std::move(decode), timeout);
        return report;
    }

    // Makes the parts of uploads (on the background queue), then pumps completions from the
    // transport's thread until the request has reported.
    bool arrived(const std::shared_ptr<Report>& report) {
        // Upload parts are built on the background queue, so without this a POST with images is
        // never sent and the wait below cannot succeed.
        env.runBackground();
        return base::RunLoop::main().runUntil([&] { return report->calls > 0; });
    }

    // Expects exactly one request; when there is none it returns an empty record, so the test
    // fails on the expectation instead of crashing on front().
    LoopbackServer::Received onlyRequest() {
        const auto received = server.requests();
        EXPECT_EQ(received.size(), 1u);
        return received.empty() ? LoopbackServer::Received{} : received.front();
    }

    testsupport::TaskEnvironment env;
    testsupport::LoopbackServer server;
};

TEST_F(KMBFRequestTest, EveryCallCarriesTheEnvelopeForThePositionItKnows) {
    struct Case {
        const char* name;
        std::optional<device::Location> location;
        const char* lat;
        const char* lon;
        const char* accuracy;
        const char* source;
    };
    // course -1 and altitude 0 are the values the coarse cases use to say "missing".
    const auto at = [](double lat, double lon, double accuracy, double course, double altitude) {
        device::Location location;
        location.coordinate = {lat, lon};
        location.horizontalAccuracy = accuracy;
        location.course = course;
        location.altitude = altitude;
        return location;
    };
    // Traced: no position gives source "10"; accuracy 65 gives "20" even without course or
    // altitude; accuracy 200 gives "30" if course is -1 or altitude is 0, and "20" with both; a
    // zero latitude or longitude still sends both values but source "10"; 31.2345678 is truncated
    // to "31.23456", not rounded.
    const Case cases[] = {
        {"no position", std::nullopt, "0", "0", "0", "10"},
        {"zero latitude", at(0, 121.5, 65, 90, 12), "0", "121.5", "65", "10"},
        {"zero longitude", at(31.2, 0, 65, 90, 12), "31.2", "0", "65", "10"},
        {"fine fix", at(31.2345678, 121.4737021, 65, -1, 0), "31.2345678", "121.4737021", "65", "20"},
        {"coarse without course", at(31.2, 121.5, 200, -1, 12), "31.2", "121.5", "200", "30"},
        {"coarse at altitude 0", at(31.2, 121.5, 200, 90, 0), "31.2", "121.5", "200", "30"},
        {"coarse with course and altitude", at(31.2, 121.5, 200, 90, 12), "31.2", "121.5", "200", "20"},
        {"accuracy truncated to five decimals", at(31.2, 121.5, 31.2345678, 90, 12), "31.2", "121.5", "31.23456", "20"},
    };
    server.answer("app/init", {{"code", 0}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The envelope reads the cached position when each request is built.
        LocationCacheManager::shareInstance()->lastLocation = c.location;
        // The server keeps every request, so each case reads the one at its own index.
        const std::size_t before = server.requestCount();
        ASSERT_TRUE(arrived(send({}, "app/init")));
        const auto received = server.requests().at(before);
        EXPECT_EQ(received.queryValue("user_lat"), c.lat);
        EXPECT_EQ(received.queryValue("user_lon"), c.lon);
        EXPECT_EQ(received.queryValue("user_pos_accuracy"), c.accuracy);
        EXPECT_EQ(received.queryValue("user_pos_source"), c.source);
        EXPECT_EQ(received.queryValue("apikey"), "kmwqak");
        EXPECT_EQ(received.queryValue("channel"), "appstore");
        EXPECT_EQ(received.queryValue("ostype"), "2");
        EXPECT_EQ(received.queryValue("version"), "345");
        EXPECT_EQ(received.queryValue("random"), "1780272000000");
        EXPECT_EQ(received.queryValue("deviceid"), VersionCompare::deviceUuid());
        // No city is stored in this test, so the envelope adds no city key.
        EXPECT_EQ(received.queryValue("mycity_id"), std::nullopt);
    }
}

TEST_F(KMBFRequestTest, TheEnvelopeReplacesCallerKeysAndFollowsTheCallersParametersInItsOrder) {
    server.answer("user/info", {{"code", 0}});
    // The key setting replaces the default apikey.
    base::Settings::shared().set(KMAPISettings::kKeySetting, "abcdef");
    LocationCacheManager::changeCityWithCityId(310100, "上海");

    // The caller's version, random and mycity_id are all overwritten by the envelope.
    ASSERT_TRUE(arrived(send({{"phone", "13800000000"}, {"version", "9"}, {"random", "7"}, {"mycity_id", "1"}}, "user/info")));

    const auto received = onlyRequest();
    EXPECT_EQ(received.queryValue("phone"), "13800000000");
    EXPECT_EQ(received.queryValue("version"), "345");
    EXPECT_EQ(received.queryValue("random"), "1780272000000");
    EXPECT_EQ(received.queryValue("mycity_id"), "310100");
    EXPECT_EQ(received.queryValue("apikey"), "abcdef");
    // Caller keys come first; overwritten keys take the envelope's position, not the caller's, and
    // the envelope keeps its fixed order.
    const std::vector<std::string> order{"phone", "apikey", "channel", "ostype", "version", "user_lat", "user_lon",
                                         "user_pos_accuracy", "user_pos_source", "mycity_id", "random", "deviceid"};
    EXPECT_EQ(queryKeysInOrder(received.target), order) << received.target;
}

TEST_F(KMBFRequestTest, ACallerCityIsDroppedWhenNoCityIsStored) {
    server.answer("user/info", {{"code", 0}});
    // With no stored city, the caller's mycity_id is removed rather than passed through.
    ASSERT_TRUE(arrived(send({{"mycity_id", "1"}}, "user/info")));
    EXPECT_EQ(onlyRequest().queryValue("mycity_id"), std::nullopt);
}

TEST_F(KMBFRequestTest, AGetPercentEncodesEveryKeyAndValueAndExtendsAnExistingQuery) {
    server.answer("city/search", {{"code", 0}});
    const std::string awkward = "a b&c=d+e/?#中";

    // Traced: a space becomes %20, '+' becomes %2B, '&', '=', '/', '?' and '#' are escaped, the
    // Chinese character becomes its UTF-8 bytes, 12 and 0.5 stay as written, and true becomes "1".
    ASSERT_TRUE(arrived(send({{"q", awkward}, {"k&=", "1"}, {"n", 12}, {"d", 0.5}, {"flag", true}},
                             "city/search?from=map")));

    const auto received = onlyRequest();
    EXPECT_EQ(received.method, "GET");
    EXPECT_EQ(received.path, "/slapi/city/search");
    // The existing "?from=map" is extended with '&', never with a second '?'.
    EXPECT_EQ(received.target.find('?'), received.target.rfind('?')) << received.target;
    // The caller's parameters follow the path's own query, and the envelope starts after the
    // trailing '&'.
    EXPECT_EQ(received.target.rfind("/slapi/city/search?from=map&q=a%20b%26c%3Dd%2Be%2F%3F%23%E4%B8%AD&k%26%3D=1&n=12&d=0.5&flag=1&", 0), 0u)
        << received.target;
    EXPECT_EQ(received.queryValue("from"), "map");
    EXPECT_EQ(received.queryValue("q"), awkward);
    EXPECT_EQ(received.queryValue("k&="), "1");
    // A GET carries nothing in a form body.
    EXPECT_TRUE(received.fields.empty());
}

TEST_F(KMBFRequestTest, APostIsAlwaysAMultipartFormWithImagesAndReadableFilesAsFileParts) {
    server.answer("car/add", {{"code", 0}});
    const auto scan = base::AppHome::tmp() / "licence scan.png";
    { std::ofstream(scan, std::ios::binary) << "PNGDATA"; }
    // A 4-by-2 RGBA buffer of 32 bytes; setting the red and alpha byte of every pixel makes it
    // opaque red.
    std::vector<std::uint8_t> red(4 * 2 * 4, 0);
    for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    // A pixel image is encoded as a JPEG part, a file URL has %20 decoded back to a space, and the
    // missing file and the plain path are skipped, which leaves 2 file parts.
    const KMImages images{
        {"carImage", ui::Image::withPixels(4, 2, red)},
        {"drivingBookPic", "file://" + std::regex_replace(scan.string(), std::regex(" "), "%20")},
        {"missing", "file://" + (base::AppHome::tmp() / "gone.jpg").string()},
        {"notAFileURL", scan.string()},
    };

    struct Case { const char* name; KMImages images; std::size_t files; };
    // Even without images a POST is a multipart form.
    const Case cases[] = {{"without images", {}, 0}, {"with images and files", images, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = server.requestCount();
        ASSERT_TRUE(arrived(send({{"plate", "沪A12345"}}, "car/add", true, c.images)));
        const auto received = server.requests().at(before);
        EXPECT_EQ(received.method, "POST");
        EXPECT_EQ(received.contentType.rfind("multipart/form-data", 0), 0u) << received.contentType;
        // The envelope travels as form fields, so the query stays empty.
        EXPECT_EQ(received.query.size(), 0u);
        EXPECT_EQ(received.fieldValue("plate"), "沪A12345");
        EXPECT_EQ(received.fieldValue("ostype"), "2");
        EXPECT_EQ(received.files.size(), c.files);
    }

    // The last request is the one from the case with images.
    const auto received = server.requests().back();
    const auto* car = received.file("carImage");
    ASSERT_NE(car, nullptr);
    // Pixel images get the fixed name "img.jpg", while file parts keep their file name and get a
    // content type from the extension.
    EXPECT_EQ(car->filename, "img.jpg");
    EXPECT_EQ(car->contentType, "image/jpeg");
    // The encoded JPEG keeps the 4-by-2 size.
    EXPECT_EQ(testjpeg::jpegSize(car->content), std::make_optional(std::pair{4, 2}));
    const auto* licence = received.file("drivingBookPic");
    ASSERT_NE(licence, nullptr);
    EXPECT_EQ(licence->filename, "licence scan.png");
    EXPECT_EQ(licence->contentType, "image/png");
    EXPECT_EQ(licence->content, "PNGDATA");
}

TEST_F(KMBFRequestTest, AnswersAreDecodedWhateverTheirCode) {
    struct Case { const char* name; const char* body; std::int64_t code; const char* message; };
    // A non-zero code, a code given as text and a missing code are all decoded; a leading
    // byte-order mark is stripped before parsing.
    const Case cases[] = {
        {"success", R"({"code":0,"message":"ok","name":"a"})", 0, "ok"},
        {"code as text", R"({"code":"1001","message":"手机号错误","name":"a"})", 1001, "手机号错误"},
        {"no code", R"({"name":"a"})", 0, ""},
        {"server error code", R"({"code":2001,"message":"busy","name":"a"})", 2001, "busy"},
        {"byte-order mark before the answer", "\xEF\xBB\xBF" R"({"code":0,"message":"ok","name":"a"})", 0, "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answerRaw("order/detail", c.body);
        auto model = std::make_shared<EchoModel>();
        // The decode block returns this same model, so the test can check that the result carries
        // it.
        const auto report = send({}, "order/detail", false, {}, [model] { return model; });
        ASSERT_TRUE(arrived(report));
        EXPECT_EQ(report->error.errorCode, c.code);
        EXPECT_EQ(report->error.errorMessage, c.message);
        // Exactly one fill per answer, and the report carries the very model the block returned.
        EXPECT_EQ(report->data.model(), model);
        EXPECT_EQ(model->fills, 1);
        EXPECT_EQ(model->name, "a");
        ASSERT_NE(report->operation, nullptr);
        EXPECT_EQ(report->operation->statusCode(), 200);
    }
}

TEST_F(KMBFRequestTest, WithoutADecodeBlockTheResultGetsTheAnswerItself) {
    server.answer("app/init", {{"code", 0}, {"h5_base_url", "https://h5.example/"}});
    const auto report = send({}, "app/init");
    ASSERT_TRUE(arrived(report));
    ASSERT_NE(report->data.answer(), nullptr);
    // The answer is handed over whole, code included.
    EXPECT_EQ(*report->data.answer(), (boost::json::object{{"code", 0}, {"h5_base_url", "https://h5.example/"}}));
    EXPECT_EQ(report->data.model(), nullptr);
}

TEST_F(KMBFRequestTest, TheTypedRequestHandsBackItsOwnModel) {
    server.answer("user/profile", {{"code", 3}, {"name", "小王"}});
    int calls = 0;
    std::shared_ptr<EchoModel> received;
    // The typed variant builds its model through the factory and hands it back already typed, even
    // when the code is 3.
    KMBFRequest::requestModelWithParams<EchoModel>(
        {}, {}, "user/profile", false,
        [&](std::shared_ptr<net::Operation>, const KMRequestError& error, std::shared_ptr<EchoModel> model) {
            ++calls;
            EXPECT_EQ(error.errorCode, 3);
            received = std::move(model);
        },
        [] { return std::make_shared<EchoModel>(); });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return calls > 0; }));
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->name, "小王");
}

TEST_F(KMBFRequestTest, UnusableAnswersAndLostConnectionsAreNetworkErrorsWithoutDecoding) {
    struct Case { const char* name; int status; const char* body; };
    // A status other than 200, a body that is no JSON object, an empty body, a lone byte-order
    // mark, or two marks (only one is stripped) are all treated alike.
    const Case cases[] = {
        {"server error status", 500, R"({"code":0})"},
        {"not JSON", 200, "<html>busy</html>"},
        {"JSON but not an object", 200, "[1,2]"},
        {"empty body", 200, ""},
        {"a byte-order mark alone", 200, "\xEF\xBB\xBF"},
        {"two byte-order marks", 200, "\xEF\xBB\xBF\xEF\xBB\xBF" R"({"code":0})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answerRaw("order/list", c.body, c.status);
        int decodes = 0;
        const auto report = send({}, "order/list", false, {}, [&decodes] {
            ++decodes;
            return std::make_shared<EchoModel>();
        });
        ASSERT_TRUE(arrived(report));
        EXPECT_EQ(report->error.errorCode, -1);
        EXPECT_EQ(report->error.errorMessage, "网络错误");
        // No data, and the decode block is never called.
        EXPECT_TRUE(report->data.isEmpty());
        EXPECT_EQ(decodes, 0);
        ASSERT_NE(report->operation, nullptr);
        // The operation still reports the server's real status.
        EXPECT_EQ(report->operation->statusCode(), c.status);
    }

    // With the server stopped the connection is refused, which gives the same network error.
    server.stop();
    const auto refused = send({}, "order/list");
    ASSERT_TRUE(arrived(refused));
    EXPECT_EQ(refused->error.errorCode, -1);
    EXPECT_EQ(refused->error.errorMessage, "网络错误");
}

TEST_F(KMBFRequestTest, ACancelledRequestReportsANetworkErrorOnce) {
    // The held answer keeps the request in flight, so cancel() happens before any answer.
    server.hold("order/preorder");
    server.answer("order/preorder", {{"code", 0}});
    int decodes = 0;
    const auto report = send({}, "order/preorder", false, {}, [&decodes] {
        ++decodes;
        return std::make_shared<EchoModel>();
    });
    // Cancels only once the server has the request.
    ASSERT_TRUE(server.waitForRequests(1));

    report->sent->cancel();
    ASSERT_TRUE(arrived(report));
    // Releasing the held answer and waiting 60 seconds must not produce a second report.
    server.release("order/preorder");
    env.advance(60);

    EXPECT_EQ(report->calls, 1);
    EXPECT_EQ(report->error.errorCode, -1);
    EXPECT_EQ(report->error.errorMessage, "网络错误");
    // The result block gets the same operation the call returned.
    EXPECT_EQ(report->operation, report->sent);
    EXPECT_TRUE(report->sent->isCancelled());
    EXPECT_EQ(decodes, 0);
}

TEST_F(KMBFRequestTest, ATimeOutReportsOnceAndTheHeldAnswerChangesNothing) {
    server.hold("user/marketing");
    server.answer("user/marketing", {{"code", 0}});
    // A 3-second time-out is counted from the call.
    const auto report = send({}, "user/marketing", false, {}, {}, 3);
    ASSERT_TRUE(server.waitForRequests(1));

    // At 2.9 seconds nothing has reported; at 3.0 the time-out reports with a null operation and
    // cancels the sent one.
    env.advance(2.9);
    EXPECT_EQ(report->calls, 0);
    env.advance(0.1);
    EXPECT_EQ(report->calls, 1);
    EXPECT_EQ(report->error.errorCode, -1);
    EXPECT_EQ(report->error.errorMessage, "网络超时");
    EXPECT_EQ(report->operation, nullptr);
    EXPECT_TRUE(report->sent->isCancelled());

    // The answer released afterwards causes no second report.
    server.release("user/marketing");
    env.advance(60);
    EXPECT_EQ(report->calls, 1);
}

TEST_F(KMBFRequestTest, AnAnswerThatArrivedButWasNotDeliveredBeforeTheTimeOutIsDropped) {
    server.answer("user/marketing", {{"code", 0}});
    const auto report = send({}, "user/marketing", false, {}, {}, 3);
    // The transport has finished, but delivering the answer still waits on the main run loop.
    ASSERT_TRUE(report->sent->waitUntilFinished(5));   // the answer waits in the run loop

    // The stall makes the time-out come due before the queued answer is delivered, so the time-out
    // wins even though the status was 200.
    base::RunLoop::main().stall(3);   // the UI thread was busy until the time-out was due
    env.runUntilIdle();

    EXPECT_EQ(report->calls, 1);
    EXPECT_EQ(report->error.errorMessage, "网络超时");
    EXPECT_EQ(report->sent->statusCode(), 200);
}

TEST_F(KMBFRequestTest, AnAnswerBeforeTheTimeOutReportsOnceAndATimeOutOfZeroSchedulesNothing) {
    server.answer("user/marketing", {{"code", 0}});
    // With 3 seconds, one timer task waits on the main run loop; with 0, none does.
    for (const std::uint64_t timeout : {std::uint64_t{3}, std::uint64_t{0}}) {
        SCOPED_TRACE(timeout);
        server.hold("user/marketing");
        const auto report = send({}, "user/marketing", false, {}, {}, timeout);
        EXPECT_EQ(base::RunLoop::main().pendingCount(), timeout ? 1u : 0u);
        server.release("user/marketing");
        ASSERT_TRUE(arrived(report));
        // After an answer, a later timer causes no second report.
        env.advance(60);
        EXPECT_EQ(report->calls, 1);
        EXPECT_EQ(report->error.errorCode, 0);
    }
}

TEST_F(KMBFRequestTest, UploadPartsAreMadeOffTheUIThreadAndTheRequestWaitsForThemInPartOrder) {
    struct Case {
        const char* name;
        std::function<void(net::Operation&)> beforeThePartsAreMade;
        bool sent;
        std::int64_t code;
        const char* message;
    };
    // Cancelling, or letting the 5-second time-out pass, before the background job runs means
    // nothing is sent and the matching error is reported once.
    const Case cases[] = {
        {"made, then sent and answered", [](net::Operation&) {}, true, 0, ""},
        {"cancelled first: nothing is sent", [](net::Operation& op) { op.cancel(); }, false, -1, kKMNetworkErrorMessage},
        {"timed out first: the time-out runs from the call", [this](net::Operation&) { env.advance(5); }, false, -1,
         kKMTimeoutMessage},
    };
    const auto scan = base::AppHome::tmp() / "scan.png";
    { std::ofstream(scan, std::ios::binary) << "PNGDATA"; }
    const auto photo = ui::Image::withPixels(4, 2, std::vector<std::uint8_t>(32, 90));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake per case, so each case counts only its own requests.
        auto fake = net::FakeTransport::install();
        // The null image pic3 is dropped; the rest are ordered pic1, pic2, pic10 by their numbers,
        // not as text, which would put pic10 before pic2.
        const KMImages images{{"pic10", photo},
                              {"pic2", photo},
                              {"pic1", "file://" + scan.string()},
                              {"pic3", std::shared_ptr<ui::Image>()}};
        const auto report = send({{"plate", "沪A12345"}}, "car/add", true, images, {}, 5);
        EXPECT_TRUE(fake->requests().empty()) << "the call returns before the pictures are encoded";
        // All parts are built in one background job, and the request is not sent until it has run.
        EXPECT_EQ(base::BackgroundQueue::global().pendingCount(), 1u);

        c.beforeThePartsAreMade(*report->sent);
        env.runBackground();
        env.runUntilIdle();
        ASSERT_EQ(fake->requests().size(), c.sent ? 1u : 0u);
        if (c.sent) {
            std::vector<std::string> parts;
            for (const auto& part : fake->requests().front().request.fileParts) parts.push_back(part.name);
            EXPECT_EQ(parts, (std::vector<std::string>{"pic1", "pic2", "pic10"}));
            EXPECT_TRUE(fake->answer("car/add", {{"code", 0}}));
            env.runUntilIdle();
            EXPECT_EQ(report->operation, report->sent) << "the result block gets the operation the call returned";
        }
        // Ten more seconds confirm there is still exactly one report.
        env.advance(10);
        EXPECT_EQ(report->calls, 1);
        EXPECT_EQ(report->error.errorCode, c.code);
        EXPECT_EQ(report->error.errorMessage, c.message);
    }
}

}  // namespace
