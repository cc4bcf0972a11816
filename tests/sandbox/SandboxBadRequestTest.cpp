// Requests a real service refuses: each gets a JSON error answer with a code and a message,
// never a crash or an HTML page; and many requests at once are served safely.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <boost/json.hpp>
#include <thread>

#include "sandbox/SandboxServer.h"
#include "tests/sandbox/SandboxClient.h"

namespace {

// The API key every accepted request carries; the "wrong key" case sends another value and the "no
// key" case none, and both must draw code 40001.
constexpr const char* kKey = "kmwqak";

// Each test gets its own sandbox, started from the seed file and pages under KAMURO_SANDBOX_DIR,
// so state written by one test never reaches another.
class SandboxBadRequestTest : public ::testing::Test {
protected:
    SandboxBadRequestTest() {
        sandbox::SandboxServer::Options options;
        options.seedFile = std::string(KAMURO_SANDBOX_DIR) + "/seed.json";
        options.pagesDir = std::string(KAMURO_SANDBOX_DIR) + "/pages";
        // start hands back a pointer that every test checks with ASSERT_TRUE before use, so a
        // sandbox that fails to start fails the test instead of crashing it.
        server = sandbox::SandboxServer::start(options);
    }

    // A new client for each call, aimed at the loopback port the server reports, so no connection
    // or cookie carries over from one case to the next.
    httplib::Client client() const { return httplib::Client("127.0.0.1", server->port()); }

    std::unique_ptr<sandbox::SandboxServer> server;
};

// Lets a braced list of parts stand where MultipartFormDataItems is expected; each part is name,
// content, file name and content type, and empty last two make a plain field.
httplib::MultipartFormDataItems form(std::initializer_list<httplib::MultipartFormData> parts) { return parts; }

// The number change without log-in, complete but for its picture of the driving licence.
constexpr const char* kNumberChange = "/slapi/third_party/api/modify/mobile/no/auth";
// Every field of the number change is filled so that only the picture can be refused; it always
// goes as file x.jpg with type image/jpeg, so a refusal must come from its bytes, not its declared
// type.
httplib::MultipartFormDataItems numberChangeWithPicture(const std::string& picture) {
    return form({{"apikey", kKey, "", ""}, {"origin_mobile", "13800138000", "", ""}, {"new_mobile", "13900139000", "", ""},
                 {"plate", "沪A1", "", ""}, {"color", "白", "", ""}, {"brand", "大众", "", ""}, {"wash_address", "上海", "", ""},
                 {"reason", "换号", "", ""}, {"consume_price", "29", "", ""}, {"consume_month_code", "1", "", ""},
                 {"consume_paytype", "1", "", ""}, {"driving_book_pic", picture, "x.jpg", "image/jpeg"}});
}

// Every case sends one request and must get the expected HTTP status, a JSON content type, the
// expected code and a non-empty message holding messagePart.
TEST_F(SandboxBadRequestTest, EveryRefusalIsAJSONErrorCodeWithAMessage) {
    ASSERT_TRUE(server);
    const std::string keyed = std::string("apikey=") + kKey;
    // send receives the client by reference; status is the HTTP status, code the JSON "code", and
    // messagePart a substring the message must contain, where "" matches any message.
    struct Case {
        const char* name;
        std::function<httplib::Result(httplib::Client&)> send;
        int status;
        std::int64_t code;
        const char* messagePart;
    };
    // Key, parameter and session refusals keep HTTP 200 and carry the error only in "code", while
    // routing, method, size and range refusals also use the matching HTTP status, e.g. an unknown
    // endpoint gives 404 with 40401. The picture that is too large starts with the JPEG
    // start-of-image bytes, so it passes as a picture and is refused for its size alone.
    const Case cases[] = {
        {"wrong key", [](auto& c) { return c.Get("/slapi/app/init?apikey=guess"); }, 200, 40001, "apikey"},
        {"no key", [](auto& c) { return c.Get("/slapi/app/init"); }, 200, 40001, "apikey"},
        {"unknown endpoint", [&](auto& c) { return c.Get(("/slapi/app/nothing?" + keyed).c_str()); }, 404, 40401, "app/nothing"},
        {"unknown address", [](auto& c) { return c.Get("/../etc/passwd"); }, 404, 40401, ""},
        // Paths whose bytes are no UTF-8 are named in the message repaired, so that it stays JSON.
        {"address not in UTF-8", [](auto& c) { return c.Get("/%ff"); }, 404, 40401, "/\xEF\xBF\xBD"},
        {"API address not in UTF-8", [](auto& c) { return c.Get("/slapi/%ff%fe"); }, 404, 40401, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"endpoint not in UTF-8", [](auto& c) { return c.Get("/slapi/third_party/api/%c3%28"); }, 404, 40401, "api/\xEF\xBF\xBD("},
        {"control not in UTF-8", [](auto& c) { return c.Post("/sandbox/%c3"); }, 404, 40401, "/sandbox/\xEF\xBF\xBD"},
        {"unreadable range", [&](auto& c) { return c.Get(("/slapi/app/init?" + keyed).c_str(), {{"Range", "bytes=x"}}); }, 416, 40002, ""},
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
             // A session cookie of plausible shape that this sandbox never issued must be answered
             // like no session at all, with 60001.
             return c.Post("/slapi/third_party/api/user/profile", {{"Cookie", "KMSESSION=00112233445566778899aabbccddeeff"}},
                           form({{"apikey", kKey, "", ""}}));
         },
         200, 60001, ""},
        {"upload that is no picture",
         [](auto& c) { return c.Post(kNumberChange, numberChangeWithPicture("<script>alert(1)</script>")); }, 200, 40002,
         "driving_book_pic"},
        {"picture too large",
         [](auto& c) { return c.Post(kNumberChange, numberChangeWithPicture(std::string("\xFF\xD8\xFF").append(5 * 1024 * 1024, 'j'))); },
         413, 41301, "driving_book_pic"},
        {"oversized body",
         [](auto& c) {
             // The whole body is too large here, so the refusal comes without naming any part,
             // unlike the oversized picture, whose message names driving_book_pic.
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
        // Puts the case name into every failure reported below, so a failing case can be found in
        // the table.
        SCOPED_TRACE(c.name);
        auto http = client();
        const auto result = c.send(http);
        // ASSERT inside the loop ends the whole test at the first case with no answer; later cases
        // are not run.
        ASSERT_TRUE(result) << "no answer";
        EXPECT_EQ(result->status, c.status);
        // rfind with position 0 is a starts-with check, so "application/json; charset=utf-8"
        // passes as well.
        EXPECT_EQ(result->get_header_value("Content-Type").rfind("application/json", 0), 0u) << result->body;
        boost::system::error_code failure;
        // Parsing with an error code reports a non-JSON body, such as an HTML page, through the
        // assertion below instead of an exception.
        const auto answer = boost::json::parse(result->body, failure);
        ASSERT_FALSE(failure) << result->body;
        ASSERT_TRUE(answer.is_object()) << result->body;
        // at throws when "code" is missing, which gtest records as a failure of the test.
        EXPECT_EQ(answer.at("code"), c.code) << result->body;
        // if_contains yields null for a missing key, so a missing message fails with the body
        // shown rather than with an exception.
        const auto* message = answer.as_object().if_contains("message");
        ASSERT_TRUE(message && message->is_string() && !message->as_string().empty()) << result->body;
        EXPECT_NE(std::string(message->as_string()).find(c.messagePart), std::string::npos) << result->body;
    }
}

// Eight clients send ten code requests each at the same time; every one of the 80 must succeed.
TEST_F(SandboxBadRequestTest, ManyClientsAtOnceEachGetTheirOwnAnswer) {
    ASSERT_TRUE(server);
    constexpr int kClients = 8;
    constexpr int kRequests = 10;
    // Atomic because all client threads add to it at once.
    std::atomic<int> good{0};
    // cpp-httplib builds shared state of its own on the first request; one request before the
    // clients start keeps that out of the race, which is about the sandbox.
    const auto first = httplib::Client("127.0.0.1", server->port()).Get("/slapi/page/faq");
    // Without this answer the race would start against a server that never answered.
    ASSERT_TRUE(first);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            httplib::Client http("127.0.0.1", server->port());
            for (int j = 0; j < kRequests; ++j) {
                // Each request gets its own number: client 2, request 3 gives 10000000 + 23, so
                // "13810000023"; the 80 numbers run from 13810000000 to 13810000079 and never
                // repeat.
                const std::string mobile = "138" + std::to_string(10000000 + i * kRequests + j);
                const auto result = http.Post("/slapi/third_party/api/vcode/send",
                                              httplib::MultipartFormDataItems{{"apikey", kKey, "", ""}, {"mobile", mobile, "", ""}});
                // Only an answer with status 200 and code 0 counts; a refusal, such as one for a
                // number already used, leaves good short.
                if (result && result->status == 200 && boost::json::parse(result->body).at("code") == 0) ++good;
            }
        });
    }
    // All threads are joined before good is read, so every increment is counted.
    for (auto& client : clients) client.join();
    // 8 × 10 = 80 successes.
    EXPECT_EQ(good, kClients * kRequests) << "each number got its own fresh code";
}

// A range asked of an answer is ignored: the whole answer comes, and it stays JSON.
TEST_F(SandboxBadRequestTest, ARangeOfAnAnswerGetsTheWholeAnswer) {
    ASSERT_TRUE(server);
    // One range inside the 27-byte body, one wholly past its end, and one with two ranges; all
    // three get the full body, while an unreadable range ("bytes=x") was refused with 416 above.
    for (const char* range : {"bytes=0-5", "bytes=50-60", "bytes=0-1,3-4"}) {
        SCOPED_TRACE(range);
        auto http = client();
        const auto result = http.Get((std::string("/slapi/misc/ping?apikey=") + kKey).c_str(), {{"Range", range}});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        // Comparing the exact body also shows that no part of it was cut and nothing was wrapped
        // around it.
        EXPECT_EQ(result->body, R"({"code":0,"message":"pong"})");
    }
}

TEST_F(SandboxBadRequestTest, PagesAreServedFromTheAPIHostAndTheWebHost) {
    ASSERT_TRUE(server);
    // contentType is matched as a prefix, contains as a substring of the body.
    struct Case { const char* path; int status; const char* contentType; const char* contains; };
    // cms id 26 has no page and the id with "../" is refused; both answer in JSON, not in HTML.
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
        // Only the first 200 bytes of a failing body are printed, since a page or a PNG can be
        // long.
        EXPECT_NE(result->body.find(c.contains), std::string::npos) << result->body.substr(0, 200);
    }
}

// A number the sandbox computes with or keeps is refused outside what it can use, naming its
// key, before anything is done with it.
TEST_F(SandboxBadRequestTest, NumbersOutOfRangeAreRefusedNamingTheirKey) {
    ASSERT_TRUE(server);
    // The client logs in first, because the order and reservation calls need a session.
    sandboxtest::SandboxClient client(*server);
    client.logIn("13800138000");
    // The car's id is the carid the reservation must name.
    const std::string car = std::to_string(client.addCar());
    const httplib::Params reservation = {{"lat", "31.23"}, {"lon", "121.47"}, {"vaid", "11"}, {"carid", car},
                                         {"remark", ""}, {"address", "人民广场"}, {"referral_code", ""}};
    // Params allows one key many times, so erase removes every existing value before the new one
    // goes in, leaving exactly one; it takes a copy, so reservation itself stays unchanged.
    const auto with = [](httplib::Params params, const std::string& key, const std::string& value) {
        params.erase(key);
        params.emplace(key, value);
        return params;
    };
    struct Case {
        const char* name;
        std::string method;
        std::string path;
        httplib::Params params;
        std::int64_t code;
        const char* key;
    };
    // The page must be at least 1 and fit in 32 signed bits: 2147483647 is accepted, 2147483648 is
    // refused, as are 0 and both 64-bit extremes.
    const Case cases[] = {
        {"largest page", "GET", "third_party/api/order/list", {{"page", "9223372036854775807"}}, 40002, "page"},
        {"page beyond the application's", "GET", "third_party/api/order/list", {{"page", "2147483648"}}, 40002, "page"},
        {"page 0", "GET", "third_party/api/order/list", {{"page", "0"}}, 40002, "page"},
        {"negative page", "GET", "third_party/api/order/list", {{"page", "-9223372036854775808"}}, 40002, "page"},
        {"a later page", "GET", "third_party/api/order/list", {{"page", "2147483647"}}, 0, ""},
        {"latitude beyond the pole", "GET", "third_party/api/order/preorder", {{"lat", "90.5"}, {"lon", "121.47"}, {"f_discount", "0"}},
         40002, "lat"},
        {"longitude beyond the date line", "GET", "third_party/api/order/preorder", {{"lat", "31.23"}, {"lon", "-180.01"}, {"f_discount", "0"}},
         40002, "lon"},
        {"huge position", "GET", "user/city/list", {{"user_lat", "1e300"}, {"user_lon", "121.47"}}, 40002, "user_lat"},
        {"negative count", "GET", "app/first_jump_statis", {{"id", "J1"}, {"num_display", "-1"}, {"num_click", "0"}, {"num_skip", "0"}},
         40002, "num_display"},
        {"slot at the end of time", "POST", "third_party/api/reserve/order/add",
         with(with(reservation, "starttime", "9223372036854775000"), "endtime", "9223372036854775807"), 40002, "starttime"},
        {"slot before 1970", "POST", "third_party/api/reserve/order/add",
         with(with(reservation, "starttime", "-3600"), "endtime", "0"), 40002, "starttime"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::MultipartFormDataItems form;
        // The same parameters, as plain form fields, for the POST cases.
        for (const auto& [key, value] : c.params) form.push_back({key, value, "", ""});
        // GET cases send the parameters in the query, POST cases as the form.
        const auto answer = c.method == "GET" ? client.getJSON("/slapi/" + c.path, c.params) : client.postJSON("/slapi/" + c.path, form);
        EXPECT_EQ(answer.at("code"), c.code) << answer;
        // The accepted case has no message to check.
        if (c.code == 0) continue;
        const std::string message(answer.at("message").as_string());
        // The refusal must name the key, as in "page is out of range".
        EXPECT_NE(message.find(std::string(c.key) + " is out of range"), std::string::npos) << message;
    }
}

// Text the sandbox keeps or names (parameters, part names) comes back repaired when its bytes
// are no UTF-8, so that every answer stays JSON.
TEST_F(SandboxBadRequestTest, RequestTextThatIsNoUTF8ComesBackRepaired) {
    ASSERT_TRUE(server);
    sandboxtest::SandboxClient client(*server);
    client.logIn("13800138000");
    const std::string car = std::to_string(client.addCar());
    // The remark holds two bytes that start no UTF-8 sequence; the address holds a lead byte
    // followed by "(", which cannot continue it.
    httplib::MultipartFormDataItems order = {{"order_lat", "31.23", "", ""}, {"order_lon", "121.47", "", ""},
                                             {"clean_inside", "0", "", ""},   {"clean_wheel", "0", "", ""},
                                             {"washcar_use_coupon", "0", "", ""}, {"not_disturb", "0", "", ""},
                                             {"carid", car, "", ""},         {"remark", "\xff\xfe", "", ""},
                                             {"address", "\xc3\x28", "", ""}};
    // The order is placed with the text that is not UTF-8; it must be accepted and the text stored
    // repaired.
    auto placed = client.post("/slapi/third_party/api/order/add", order);
    ASSERT_TRUE(placed);
    auto answer = sandboxtest::jsonOf(placed);
    ASSERT_FALSE(answer.empty()) << "no JSON: " << placed->body;
    // Each bad byte becomes U+FFFD (EF BF BD) and the "(" is kept; the address comes back as the
    // order's location.
    EXPECT_EQ(answer.at("order").at("location"), "\xEF\xBF\xBD(");
    EXPECT_EQ(answer.at("order").at("remark"), "\xEF\xBF\xBD\xEF\xBF\xBD");

    // A file part whose name is not UTF-8; the refusal names the part with its name repaired.
    order.push_back({"pic\xff", "no picture", "a.jpg", "image/jpeg"});
    const auto refused = client.post("/slapi/third_party/api/order/add", order);
    answer = sandboxtest::jsonOf(refused);
    // refused may hold no answer at all, so the body is only read when there is one.
    ASSERT_FALSE(answer.empty()) << "no JSON: " << (refused ? refused->body : "nothing");
    EXPECT_EQ(answer.at("code"), 40002);
    EXPECT_NE(std::string(answer.at("message").as_string()).find("pic\xEF\xBF\xBD"), std::string::npos) << answer;

    // The list of stored orders now holds the repaired text and must still be JSON.
    const auto stored = client.get("/sandbox/orders");
    ASSERT_TRUE(stored);
    EXPECT_FALSE(sandboxtest::jsonOf(stored).empty()) << "no JSON: " << stored->body;
}

// What a plain socket gets for the request text, with the connection closed by the sandbox
// after its answer; "" when nothing comes within two seconds.
std::string exchange(int port, const std::string& request) {
    // A plain socket, because the httplib client would add a Content-Length the request must not
    // have.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Each recv waits two seconds at most, so a sandbox that stays silent ends the read instead of
    // hanging the test.
    const timeval wait{2, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    std::string answer;
    // Nothing is read unless the connection is made and the whole request goes out in one send;
    // otherwise the answer stays "".
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        ::send(socket, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        // Reads until the sandbox closes the connection (recv returns 0) or the wait runs out
        // (recv fails).
        for (ssize_t got; (got = ::recv(socket, buffer, sizeof(buffer), 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(socket);
    // What came before a timeout is returned as it is, so a cut answer fails the checks that
    // follow.
    return answer;
}

// `curl -X POST .../advance` sends neither a body nor its length: the control takes it at once.
TEST_F(SandboxBadRequestTest, AControlTakesAPostWithoutBody) {
    ASSERT_TRUE(server);
    sandboxtest::SandboxClient client(*server);
    client.logIn("13800138000");
    // placeWash gives the new order's id, which the raw request names in its path.
    const std::int64_t order = client.placeWash(client.addCar());
    // The request carries neither a body nor a Content-Length, so the sandbox must answer without
    // waiting for a body.
    const std::string answer = exchange(server->port(), "POST /sandbox/orders/" + std::to_string(order) +
                                                            "/advance HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // The answer must begin with the 200 status line, not time out or be refused.
    ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find("\"code\":0"), std::string::npos) << answer;
    // The stored order reads status 30 afterwards, so the advance took effect as well as being
    // answered.
    EXPECT_EQ(client.getJSON("/sandbox/orders/" + std::to_string(order)).at("status"), 30);
}

}  // namespace
