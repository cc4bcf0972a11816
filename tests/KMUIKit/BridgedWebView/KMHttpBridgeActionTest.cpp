/*
 * Tests the "http" bridge action by having a bridged page ask it to fetch from loopback servers,
 * then comparing the one answer the page gets and the requests each server recorded. call() asks
 * and waits for exactly one answer. onlyRequest() checks that a server saw exactly one request.
 * The cases cover a trimmed path sent as GET or as a multipart POST, which absolute hosts are
 * allowed, how the server's code and HTTP status become the answer, and input that is refused
 * without any request going out. A page on a foreign origin gets no answer at all.
 */
#include "KMUIKit/BridgedWebView/KMHttpBridgeAction.h"

#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include "KMKit/KMAppInitModel.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"
#include "tests/support/LoopbackServer.h"

namespace {

using testsupport::LoopbackServer;

// The API on one loopback server; another stands for a host the bridge does not serve.
struct Servers {
    LoopbackServer api;
    LoopbackServer other;
};

// Servers is listed before BridgeActionTest, so its two servers are built first. The base-class
// initializer calls api.baseURL(), which relies on that order; swapping the bases would use an
// unconstructed server.
class KMHttpBridgeActionTest : public Servers, public bridgetest::BridgeActionTest {
protected:
    KMHttpBridgeActionTest() : BridgeActionTest(api.baseURL() + "slapi/") {}

    // Runs "http" with `data` and returns its one answer, once it has come.
    boost::json::value call(const boost::json::value& data) {
        ask("http", data);
        EXPECT_TRUE(waitForAnswers(1)) << "no answer";
        const auto recorded = takeAnswers();
        EXPECT_EQ(recorded.as_array().size(), 1u);
        // When no answer arrived this returns a null value, so the caller's comparison fails
        // instead of front() running on an empty array.
        return recorded.as_array().empty() ? boost::json::value() : recorded.as_array().front();
    }
    LoopbackServer::Received onlyRequest(const LoopbackServer& server) {
        const auto received = server.requests();
        EXPECT_EQ(received.size(), 1u);
        // A default Received is returned when the count is wrong, so the following field checks
        // fail cleanly instead of reading past the end.
        return received.empty() ? LoopbackServer::Received{} : received.front();
    }
    // The host and port of a server without the scheme: "127.0.0.1:<port>".
    static std::string authority(const LoopbackServer& server) {
        const std::string base = server.baseURL();
        return base.substr(std::string("http://").size(), base.size() - std::string("http://").size() - 1);
    }
};

TEST_F(KMHttpBridgeActionTest, ATrimmedPathGoesAsGetAndWithPostdataAsMultipartPostOfTexts) {
    const boost::json::object whole{{"code", 0}, {"message", "成功"}, {"list", boost::json::array{1, 2}}};
    api.answer("order/list", whole);
    const boost::json::value answered =
        boost::json::object{{"code", 0}, {"message", "成功"}, {"data", {{"data", whole}, {"format", "json"}, {"statuscode", 200}}}};

    // The leading blanks and trailing newline must be trimmed before the path is joined to the API
    // base "…/slapi/".
    EXPECT_EQ(call(json(R"({"url": "  order/list\n"})")),
              answered);
    const auto get = onlyRequest(api);
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, "/slapi/order/list");
    // The request carries the client's common query parameters, with apikey as the sample.
    EXPECT_TRUE(get.queryValue("apikey")) << "the client's common parameters go along";

    EXPECT_EQ(call(json(R"({"url": " order/list ", "postdata": {"page": 2, "pic": "file:///etc/passwd"}})")),
              answered);
    // at(1) is used because the earlier GET is still recorded, so onlyRequest() would see two
    // requests here.
    const auto post = api.requests().at(1);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/slapi/order/list");
    EXPECT_EQ(post.contentType.rfind("multipart/form-data", 0), 0u) << post.contentType;
    EXPECT_EQ(post.fieldValue("page"), "2");
    // postdata values go as plain form text fields, so no upload part is built even for a value
    // that looks like a file address.
    EXPECT_EQ(post.fieldValue("pic"), "file:///etc/passwd") << "a file address is only text";
    EXPECT_TRUE(post.files.empty());
}

TEST_F(KMHttpBridgeActionTest, AbsoluteAddressesGoOnlyToTheApiAndPageOrigins) {
    api.answer("user/info", {{"code", 0}});
    call(boost::json::object{{"url", api.baseURL() + "slapi/user/info"}});
    EXPECT_EQ(onlyRequest(api).path, "/slapi/user/info");

    // The pages' own host is served too.
    KMAppInitModel::sharedModel()->h5_base_url = other.baseURL() + "appv2/";
    other.answer("pages/data", {{"code", 0}});
    call(boost::json::object{{"url", other.baseURL() + "pages/data"}});
    EXPECT_EQ(onlyRequest(other).path, "/pages/data");
}

TEST_F(KMHttpBridgeActionTest, ServerCodesAreAnsweredWithTheWholeAnswerAndClientFailuresWithTheirOwn) {
    struct Case {
        const char* name;
        boost::json::object answer;
        int status;
        boost::json::value expected;
    };
    // For a non-negative code the answer has code 0, the server's message and the whole body. For
    // a negative code, the code and message pass through without data.data. For a non-2xx status,
    // the answer has code -1, the fixed failure message and that status.
    const Case cases[] = {
        {"success", {{"code", 0}, {"message", "好"}}, 200,
         json(R"({"code": 0, "message": "好", "data": {"data": {"code": 0, "message": "好"}, "format": "json",
                  "statuscode": 200}})")},
        {"the server's refusal is the page's to read", {{"code", 5}, {"message", "余额不足"}}, 200,
         json(R"({"code": 0, "message": "余额不足", "data": {"data": {"code": 5, "message": "余额不足"},
                  "format": "json", "statuscode": 200}})")},
        {"a negative code", {{"code", -2}, {"message", "请登录"}}, 200,
         json(R"({"code": -2, "message": "请登录", "data": {"format": "json", "statuscode": 200}})")},
        {"an error status", {{"code", 0}}, 503,
         json(R"({"code": -1, "message": "网络错误", "data": {"format": "json", "statuscode": 503}})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        api.answer("wallet", c.answer, c.status);
        EXPECT_EQ(call(json(R"({"url": "wallet"})")), c.expected);
    }
}

TEST_F(KMHttpBridgeActionTest, ATransportFailureIsAnsweredWithoutStatus) {
    // With the API server stopped the request fails before any HTTP status exists, so statuscode
    // is 0.
    api.stop();
    EXPECT_EQ(call(json(R"({"url": "wallet"})")),
              json(R"({"code": -1, "message": "网络错误", "data": {"format": "json", "statuscode": 0}})"));
}

TEST_F(KMHttpBridgeActionTest, AddressesOffTheServiceAndFormsThatAreNoObjectSendNothing) {
    const std::string apiAuthority = authority(api);
    const std::string otherAuthority = authority(other);
    // Each entry must be refused. The list covers: the other host, protocol-relative and backslash
    // forms of it, credentials or https on the API authority, non-web schemes, postdata that is
    // not an object, a url that is not a string, a missing url, and data that is not an object.
    const std::vector<boost::json::value> refused = {
        boost::json::object{{"url", other.baseURL() + "slapi/wallet"}},
        boost::json::object{{"url", "//" + otherAuthority + "/slapi/wallet"}},
        boost::json::object{{"url", "\\\\" + otherAuthority + "\\slapi\\wallet"}},
        boost::json::object{{"url", "/\\" + otherAuthority + "/slapi/wallet"}},
        boost::json::object{{"url", "http://user:secret@" + apiAuthority + "/slapi/wallet"}},
        boost::json::object{{"url", "https://" + apiAuthority + "/slapi/wallet"}},
        boost::json::object{{"url", "file:///etc/passwd"}},
        boost::json::object{{"url", "javascript:alert(1)"}},
        boost::json::object{{"url", "wallet"}, {"postdata", boost::json::array{"a", "b"}}},
        boost::json::object{{"url", "wallet"}, {"postdata", "a=b"}},
        boost::json::object{{"url", 5}},
        boost::json::object{},
        boost::json::value("wallet"),
    };
    api.answer("wallet", {{"code", 0}});
    other.answer("wallet", {{"code", 0}});
    // Every refusal must give the same statuscode-0 failure. The request counts checked after the
    // loop prove that neither server was contacted.
    for (const auto& data : refused) {
        SCOPED_TRACE(boost::json::serialize(data));
        EXPECT_EQ(call(data),
                  json(R"({"code": -1, "message": "网络错误", "data": {"format": "json", "statuscode": 0}})"));
    }
    // Asking with no data at all is refused the same way.
    ask("http");
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(takeAnswers(), json(R"([{"code": -1, "message": "网络错误", "data": {"format": "json", "statuscode": 0}}])"));
    EXPECT_EQ(api.requestCount(), 0u);
    EXPECT_EQ(other.requestCount(), 0u);
}

TEST_F(KMHttpBridgeActionTest, APageOnAForeignHostGetsNoAnswer) {
    // Reads the page's own answers array as JSON text, so "[]" means nothing was delivered.
    const auto pageAnswers = [&] { return bridgetest::evaluate(env, *webView(), "JSON.stringify(answers)"); };
    // gps serves as a baseline that the fixture's service page is answered at all.
    bridgetest::evaluate(env, *webView(), "ask({action: 'gps'})");
    EXPECT_NE(pageAnswers(), "[]") << "the service's page is answered";

    // The same service page is reloaded under a foreign https origin. After that, neither a
    // harmless gps nor an http request is answered, and the API sees no request.
    webView()->loadHTMLString(bridgetest::kServicePage, "https://pages.example.com/actions.html");
    env.runUntilIdle();
    bridgetest::evaluate(env, *webView(), "ask({action: 'gps'}); ask({action: 'http', data: {url: 'wallet'}})");
    env.runUntilIdle();
    EXPECT_EQ(pageAnswers(), "[]");
    EXPECT_EQ(api.requestCount(), 0u);
}

}  // namespace
