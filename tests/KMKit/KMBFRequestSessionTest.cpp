/*
 * Tests how the shared request session picks its base URL, how a call that cannot be sent fails,
 * and how KMRequestError reads a status from an answer. The fixture installs a fake transport that
 * records requests instead of sending them, and urlOfNextCall issues one GET and returns the URL
 * the fake recorded. Most tests change a setting or the server-address model's host list and
 * active index, then rebuild the shared session with sharedRequestManager(true) before checking.
 * Results and errors are only observed after the task environment's run loop is pumped.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <cmath>
#include <functional>
#include <string>

#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMServerAddressModel.h"
#include "KMKit/Network/KMAPISettings.h"
#include "KMKit/Network/KMBFRequest.h"
#include "platform/base/Settings.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Session.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class KMBFRequestSessionTest : public ::testing::Test {
protected:
    // Compares the recorded count before and after, so a refused call shows as the "(nothing
    // sent)" marker instead of repeating an earlier request's URL.
    std::string urlOfNextCall() {
        const std::size_t before = fake->requests().size();
        // Empty parameters, no images, a GET, and neither a result block nor a decode block.
        KMBFRequest::requestWithParams({}, {}, "app/init", false, nullptr, nullptr);
        const auto sent = fake->requests();
        return sent.size() == before + 1 ? sent.back().request.url : std::string("(nothing sent)");
    }

    testsupport::TaskEnvironment env;
    // Declared after env, so members are initialised in that order and the fake is installed once
    // the environment exists.
    std::shared_ptr<net::FakeTransport> fake = net::FakeTransport::install();
};

TEST_F(KMBFRequestSessionTest, TheFirstSessionUsesTheProductionHostOverHttps) {
    EXPECT_EQ(urlOfNextCall(), "https://api.kamuro.cn/slapi/app/init");

    // After the restart the transport is installed again, so the next session's call is recorded.
    env.restart();
    fake = net::FakeTransport::install();
    base::Settings::shared().set(KMAPISettings::kHostSetting, "api.staging.example:8443");
    EXPECT_EQ(urlOfNextCall(), "https://api.staging.example:8443/slapi/app/init");
}

TEST_F(KMBFRequestSessionTest, RecreatingTheSessionUsesTheActiveHostAndPlainUseKeepsIt) {
    // activeIndex selects an entry from hosts; url is the expected full URL, or the marker when
    // nothing may be sent.
    struct Case { const char* name; std::vector<std::string> hosts; int activeIndex; const char* url; };
    const Case cases[] = {
        {"active entry with a port", {"a.example", "b.example:8000"}, 1, "https://b.example:8000/slapi/app/init"},
        {"position past the end", {"a.example", "b.example"}, 7, "https://a.example/slapi/app/init"},
        {"negative position", {"a.example", "b.example"}, -1, "https://a.example/slapi/app/init"},
        // No address at all: the call is refused, never sent to production unnoticed.
        {"entry that is no host", {"not a host/"}, 0, "(nothing sent)"},
        {"empty list", {}, 0, "https://api.kamuro.cn/slapi/app/init"},
    };
    // Each case rebuilds the session, so one case's host never carries into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = KMServerAddressModel::sharedModel();
        model->serverAddress = c.hosts;
        model->activeIndex = c.activeIndex;
        // Rebuilding reads the model's current list and index; without it the session keeps the
        // base URL it already had.
        KMBFRequest::sharedRequestManager(true);
        EXPECT_EQ(urlOfNextCall(), c.url);
        if (std::string(c.url) != "(nothing sent)") {
            // The base URL ends with "/slapi/", so appending the path gives the sent URL; it is
            // only compared when a request went out.
            EXPECT_EQ(KMBFRequest::sharedRequestManager()->baseURL() + "app/init", c.url);
        }
    }
}

// A base URL that replaces the production one (a local service) is the production entry of a
// first run's host list, so the server settings mark the host in use; re-creating the session
// on that entry keeps the URL as it is, and another entry leaves it.
TEST_F(KMBFRequestSessionTest, TheBaseURLSettingStandsForTheProductionHost) {
    // The base URL setting replaces the production address, and productionHost() reduces it to
    // host and port.
    base::Settings::shared().set(KMAPISettings::kBaseURLSetting, "http://127.0.0.1:8123/slapi/");
    EXPECT_EQ(KMAPISettings::productionHost(), "127.0.0.1:8123");
    // On a first run the model's list starts with that host and the active index is 0.
    auto model = KMServerAddressModel::sharedModel();
    ASSERT_FALSE(model->serverAddress.empty());
    EXPECT_EQ(model->serverAddress.front(), "127.0.0.1:8123");
    EXPECT_EQ(model->activeIndex, 0);
    // The scheme is taken from the setting, so this stays http rather than being forced to https.
    EXPECT_EQ(urlOfNextCall(), "http://127.0.0.1:8123/slapi/app/init");

    // Rebuilding on entry 0 keeps the configured URL, including its http scheme.
    KMBFRequest::sharedRequestManager(true);
    EXPECT_EQ(urlOfNextCall(), "http://127.0.0.1:8123/slapi/app/init") << "the production entry keeps the set URL";
    model->activeIndex = 1;
    KMBFRequest::sharedRequestManager(true);
    EXPECT_EQ(urlOfNextCall(), "https://" + model->serverAddress.at(1) + "/slapi/app/init");
}

// A full URL as the path bypasses the base URL, and a POST sends the parameters as multipart text
// parts, leaving the query empty; the integer 1 travels as "1".
TEST_F(KMBFRequestSessionTest, AnAbsoluteURLIsUsedAsItIs) {
    KMBFRequest::requestWithParams({{"a", 1}}, {}, "https://pay.example/notify?x=1", true, nullptr, nullptr);
    ASSERT_EQ(fake->requests().size(), 1u);
    const auto& request = fake->requests().front().request;
    EXPECT_EQ(request.url, "https://pay.example/notify?x=1");
    EXPECT_EQ(request.method, net::Method::Post);
    EXPECT_TRUE(request.query.empty());
    ASSERT_FALSE(request.textParts.empty());
    EXPECT_EQ(request.textParts.front().name, "a");
    EXPECT_EQ(request.textParts.front().value, "1");
}

// A host entry that is not a host leaves the session without an address, so the call is refused.
TEST_F(KMBFRequestSessionTest, ACallWithoutAnAddressFailsThroughTheRunLoopWithoutBeingSent) {
    auto model = KMServerAddressModel::sharedModel();
    model->serverAddress = {"not a host/"};
    KMBFRequest::sharedRequestManager(true);
    std::vector<KMRequestError> reports;
    bool decoded = false;
    KMBFRequest::requestWithParams(
        {}, {}, "app/init", false, [&](auto, const KMRequestError& error, const KMResponseData&) { reports.push_back(error); },
        [&]() -> std::shared_ptr<IResponseModel> { decoded = true; return nullptr; });
    // The failure is not reported from inside requestWithParams; it only arrives once the run loop
    // runs.
    EXPECT_TRUE(reports.empty());
    env.runUntilIdle();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().errorCode, -1);
    EXPECT_EQ(reports.front().errorMessage, "网络错误");
    // The decode block is never called and the fake records nothing.
    EXPECT_FALSE(decoded);
    EXPECT_TRUE(fake->requests().empty());
}

// Even with a scripted answer ready, the result block has not run when requestWithParams returns.
TEST_F(KMBFRequestSessionTest, TheResultArrivesThroughTheRunLoopOnly) {
    int calls = 0;
    fake->script("app/init", {{"code", 0}});
    KMBFRequest::requestWithParams({}, {}, "app/init", false,
                                   [&](auto, const KMRequestError&, const KMResponseData&) { ++calls; }, nullptr);
    EXPECT_EQ(calls, 0);
    env.runUntilIdle();
    EXPECT_EQ(calls, 1);
}

using KMRequestErrorTest = KMBFRequestSessionTest;

// Traced: text codes are read with leading blanks and trailing junk ignored (" -7x" gives -7),
// text that is no number gives 0, 12.9 is truncated to 12, 99999999999 is clamped to 2147483647,
// true gives 1, and null, objects and arrays give 0; numeric messages become text ("1.5"), while
// objects and null give "".
TEST_F(KMRequestErrorTest, TheStatusIsReadFromTheAnswersCodeAndMessage) {
    struct Case { const char* answer; std::int64_t code; const char* message; };
    const Case cases[] = {
        {R"({"code":1001,"message":"手机号错误"})", 1001, "手机号错误"},
        {R"({"code":"1001"})", 1001, ""},
        {R"({"code":" -7x"})", -7, ""},
        {R"({"code":"abc"})", 0, ""},
        {R"({"code":12.9})", 12, ""},
        {R"({"code":99999999999})", 2147483647, ""},
        {R"({"code":null,"message":"n"})", 0, "n"},
        {R"({"code":{"a":1}})", 0, ""},
        {R"({"code":[1]})", 0, ""},
        {R"({"code":true})", 1, ""},
        {R"({"message":404})", 0, "404"},
        {R"({"message":1.5})", 0, "1.5"},
        {R"({"message":{"text":"x"}})", 0, ""},
        {R"({"message":null})", 0, ""},
        {R"({})", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // as_object() throws for non-objects; every case here is an object.
        const KMRequestError error = KMRequestError::fromAnswer(boost::json::parse(c.answer).as_object());
        EXPECT_EQ(error.errorCode, c.code);
        EXPECT_EQ(error.errorMessage, c.message);
    }
}

TEST_F(KMRequestErrorTest, AMessageNumberBeyondTheDoubleRangeIsWrittenInDecimalAndNeverAsInf) {
    // The decimal digits of the largest finite double; a text literal past the double range is
    // expected to come out as these digits, with its sign.
    const std::string largest = "179769313486231570814527423731704356798070567525844996598917476803157260780028538760"
                                "589558632766878171540458953514382464234321326889464182768467546703537516986049910576"
                                "551282076245490090389328944075868508455133942304583236903222948165808559332123348274"
                                "797826204144723168738177180919299881250404026184124858368";
    // A function per case, because some answers come from parsing text and others are built
    // directly with values text cannot hold.
    struct Case { const char* name; std::function<boost::json::object()> answer; std::string message; };
    const Case cases[] = {
        {"-1e999 in the answer's text", [] { return *KMJSONMapper::parseObject(R"({"message":-1e999})"); }, "-" + largest},
        {"1e999 in the answer's text", [] { return *KMJSONMapper::parseObject(R"({"message":1e999})"); }, largest},
        {"an infinity in the value", [] { return boost::json::object{{"message", -HUGE_VAL}}; }, ""},
        {"NaN in the value", [] { return boost::json::object{{"message", std::nan("")}}; }, ""},
    };
    // An infinity or NaN stored directly in the object gives an empty message, never "inf" or
    // "nan".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KMRequestError::fromAnswer(c.answer()).errorMessage, c.message);
    }
}

}  // namespace
