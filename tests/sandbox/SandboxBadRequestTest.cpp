// Requests a real service refuses: each gets a JSON error answer with a code and a message,
// never a crash or an HTML page; and many requests at once are served safely.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <boost/json.hpp>
#include <thread>

#include "sandbox/SandboxServer.h"

namespace {

constexpr const char* kKey = "kmwqak";

class SandboxBadRequestTest : public ::testing::Test {
protected:
    SandboxBadRequestTest() {
        sandbox::SandboxServer::Options options;
        options.seedFile = std::string(KAMURO_SANDBOX_DIR) + "/seed.json";
        options.pagesDir = std::string(KAMURO_SANDBOX_DIR) + "/pages";
        server = sandbox::SandboxServer::start(options);
    }

    httplib::Client client() const { return httplib::Client("127.0.0.1", server->port()); }

    std::unique_ptr<sandbox::SandboxServer> server;
};

httplib::MultipartFormDataItems form(std::initializer_list<httplib::MultipartFormData> parts) { return parts; }

// The number change without log-in, complete but for its picture of the driving licence.
constexpr const char* kNumberChange = "/slapi/third_party/api/modify/mobile/no/auth";
httplib::MultipartFormDataItems numberChangeWithPicture(const std::string& picture) {
    return form({{"apikey", kKey, "", ""}, {"origin_mobile", "13800138000", "", ""}, {"new_mobile", "13900139000", "", ""},
                 {"plate", "沪A1", "", ""}, {"color", "白", "", ""}, {"brand", "大众", "", ""}, {"wash_address", "上海", "", ""},
                 {"reason", "换号", "", ""}, {"consume_price", "29", "", ""}, {"consume_month_code", "1", "", ""},
                 {"consume_paytype", "1", "", ""}, {"driving_book_pic", picture, "x.jpg", "image/jpeg"}});
}

TEST_F(SandboxBadRequestTest, EveryRefusalIsAJSONErrorCodeWithAMessage) {
    ASSERT_TRUE(server);
    const std::string keyed = std::string("apikey=") + kKey;
    struct Case {
        const char* name;
        std::function<httplib::Result(httplib::Client&)> send;
        int status;
        std::int64_t code;
        const char* messagePart;
    };
    const Case cases[] = {
        {"wrong key", [](auto& c) { return c.Get("/slapi/app/init?apikey=guess"); }, 200, 40001, "apikey"},
        {"no key", [](auto& c) { return c.Get("/slapi/app/init"); }, 200, 40001, "apikey"},
        {"unknown endpoint", [&](auto& c) { return c.Get(("/slapi/app/nothing?" + keyed).c_str()); }, 404, 40401, "app/nothing"},
        {"unknown address", [](auto& c) { return c.Get("/../etc/passwd"); }, 404, 40401, ""},
        {"upload name that is no upload", [](auto& c) { return c.Get("/uploads/..%2Fsandbox.db"); }, 404, 40401, ""},
        {"missing parameter",
         [&](auto& c) { return c.Get(("/slapi/app/first_jump_statis?num_display=1&num_click=0&num_skip=0&" + keyed).c_str()); },
         200, 40002, "id"},
        {"malformed parameter",
         [&](auto& c) { return c.Get(("/slapi/app/first_jump_statis?id=J1&num_display=many&num_click=0&num_skip=0&" + keyed).c_str()); },
         200, 40002, "num_display"},
        {"malformed mobile",
         [&](auto& c) { return c.Post("/slapi/third_party/api/vcode/send", form({{"apikey", kKey, "", ""}, {"mobile", "1380013800x", "", ""}})); },
         200, 40002, "mobile"},
        {"GET where POST is expected", [&](auto& c) { return c.Get(("/slapi/third_party/api/user/profile?" + keyed).c_str()); },
         405, 40501, "POST"},
        {"POST where GET is expected", [&](auto& c) { return c.Post(("/slapi/app/init?" + keyed).c_str()); }, 405, 40501, "GET"},
        {"another method", [&](auto& c) { return c.Delete(("/slapi/app/init?" + keyed).c_str()); }, 405, 40501, "GET"},
        {"not logged in",
         [](auto& c) { return c.Post("/slapi/third_party/api/user/profile", form({{"apikey", kKey, "", ""}})); }, 200, 60001, ""},
        {"forged session",
         [](auto& c) {
             return c.Post("/slapi/third_party/api/user/profile", {{"Cookie", "KMSESSION=00112233445566778899aabbccddeeff"}},
                           form({{"apikey", kKey, "", ""}}));
         },
         200, 60001, ""},
        {"upload that is no picture",
         [](auto& c) { return c.Post(kNumberChange, numberChangeWithPicture("<script>alert(1)</script>")); }, 200, 40002,
         "driving_book_pic"},
        {"picture too large",
         [](auto& c) { return c.Post(kNumberChange, numberChangeWithPicture("\xFF\xD8\xFF" + std::string(5 * 1024 * 1024, 'j'))); },
         413, 41301, "driving_book_pic"},
        {"oversized body",
         [](auto& c) {
             return c.Post("/slapi/third_party/api/vcode/send", std::string(9 * 1024 * 1024, 'x'), "application/octet-stream");
         },
         413, 41301, ""},
        {"unreadable form",
         [](auto& c) { return c.Post("/slapi/third_party/api/vcode/send", "--nothing", "multipart/form-data; boundary=zz"); },
         400, 40002, ""},
        {"advance of an unknown order", [](auto& c) { return c.Post("/sandbox/orders/999/advance"); }, 404, 40401, ""},
        {"advance by GET", [](auto& c) { return c.Get("/sandbox/orders/1/advance"); }, 405, 40501, ""},
        {"stored order unknown", [](auto& c) { return c.Get("/sandbox/orders/999"); }, 404, 40401, ""},
        {"stored orders by POST", [](auto& c) { return c.Post("/sandbox/orders"); }, 405, 40501, ""},
        {"conversations by POST", [](auto& c) { return c.Post("/sandbox/chat"); }, 405, 40501, ""},
        {"unknown user", [](auto& c) { return c.Get("/sandbox/users/13700000000"); }, 404, 40401, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto http = client();
        const auto result = c.send(http);
        ASSERT_TRUE(result) << "no answer";
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->get_header_value("Content-Type").rfind("application/json", 0), 0u) << result->body;
        boost::system::error_code failure;
        const auto answer = boost::json::parse(result->body, failure);
        ASSERT_FALSE(failure) << result->body;
        ASSERT_TRUE(answer.is_object()) << result->body;
        EXPECT_EQ(answer.at("code"), c.code) << result->body;
        const auto* message = answer.as_object().if_contains("message");
        ASSERT_TRUE(message && message->is_string() && !message->as_string().empty()) << result->body;
        EXPECT_NE(std::string(message->as_string()).find(c.messagePart), std::string::npos) << result->body;
    }
}

TEST_F(SandboxBadRequestTest, ManyClientsAtOnceEachGetTheirOwnAnswer) {
    ASSERT_TRUE(server);
    constexpr int kClients = 8;
    constexpr int kRequests = 10;
    std::atomic<int> good{0};
    // cpp-httplib builds shared state of its own on the first request; one request before the
    // clients start keeps that out of the race, which is about the sandbox.
    const auto first = httplib::Client("127.0.0.1", server->port()).Get("/slapi/page/faq");
    ASSERT_TRUE(first);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            httplib::Client http("127.0.0.1", server->port());
            for (int j = 0; j < kRequests; ++j) {
                const std::string mobile = "138" + std::to_string(10000000 + i * kRequests + j);
                const auto result = http.Post("/slapi/third_party/api/vcode/send",
                                              httplib::MultipartFormDataItems{{"apikey", kKey, "", ""}, {"mobile", mobile, "", ""}});
                if (result && result->status == 200 && boost::json::parse(result->body).at("code") == 0) ++good;
            }
        });
    }
    for (auto& client : clients) client.join();
    EXPECT_EQ(good, kClients * kRequests) << "each number got its own fresh code";
}

TEST_F(SandboxBadRequestTest, PagesAreServedFromTheAPIHostAndTheWebHost) {
    ASSERT_TRUE(server);
    struct Case { const char* path; int status; const char* contentType; const char* contains; };
    const Case cases[] = {
        {"/slapi/page/faq", 200, "text/html", "<title>常见问题</title>"},
        {"/slapi/page/cms?id=25", 200, "text/html", "<title>服务协议</title>"},
        {"/slapi/page/cms?id=26", 404, "application/json", "\"code\":40401"},
        {"/slapi/page/cms?id=..%2F..%2Fseed", 404, "application/json", "\"code\":40401"},
        {"/appv2/", 200, "text/html", "onKamuroWebBridgeReady"},
        {"/static/splash.png", 200, "image/png", "PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto http = client();
        const auto result = http.Get(c.path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->get_header_value("Content-Type").rfind(c.contentType, 0), 0u);
        EXPECT_NE(result->body.find(c.contains), std::string::npos) << result->body.substr(0, 200);
    }
}

}  // namespace
