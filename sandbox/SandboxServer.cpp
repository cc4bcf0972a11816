#include "sandbox/SandboxServer.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>

#include <boost/json.hpp>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "sandbox/SandboxError.h"
#include "sandbox/SandboxPages.h"
#include "sandbox/SandboxRoutes.h"
#include "sandbox/SandboxStore.h"

namespace sandbox {

namespace {

constexpr std::size_t kLargestBody = 8 * 1024 * 1024;
constexpr time_t kIdleConnectionSeconds = 2;
constexpr const char* kApiPrefix = "/slapi/";
constexpr const char* kSessionCookie = "KMSESSION";
constexpr const char* kJson = "application/json; charset=utf-8";

void answerJSON(httplib::Response& response, const boost::json::object& answer, int status = 200) {
    response.status = status;
    response.set_content(boost::json::serialize(answer), kJson);
}

void answerError(httplib::Response& response, std::int64_t code, const std::string& message, int status) {
    answerJSON(response, boost::json::object{{"code", code}, {"message", message}}, status);
}

// The seed with its address placeholders filled in: {api} the API base, {web} the web host.
std::optional<boost::json::object> readSeed(const std::filesystem::path& file, const SandboxAddresses& addresses,
                                            std::string* error) {
    std::ifstream stream(file);
    std::ostringstream text;
    text << stream.rdbuf();
    if (!stream) {
        if (error) *error = "cannot read the seed file " + file.string();
        return std::nullopt;
    }
    std::string filled = std::regex_replace(text.str(), std::regex("\\{api\\}"), addresses.apiBase);
    filled = std::regex_replace(filled, std::regex("\\{web\\}"), addresses.webBase);
    boost::system::error_code failure;
    boost::json::value seed = boost::json::parse(filled, failure);
    if (failure || !seed.is_object()) {
        if (error) *error = "the seed file is no JSON object: " + file.string();
        return std::nullopt;
    }
    return std::move(seed.as_object());
}

std::string sessionCookieOf(const httplib::Request& request) {
    const std::string header = request.get_header_value("Cookie");
    const std::string wanted = std::string(kSessionCookie) + "=";
    std::size_t at = 0;
    while (at < header.size()) {
        while (at < header.size() && (header[at] == ' ' || header[at] == ';')) ++at;
        const std::size_t end = std::min(header.find(';', at), header.size());
        if (header.compare(at, wanted.size(), wanted) == 0) return header.substr(at + wanted.size(), end - at - wanted.size());
        at = end;
    }
    return {};
}

}  // namespace

struct SandboxServer::Impl {
    Options options;
    bool temporaryData = false;
    httplib::Server server;
    std::thread thread;
    std::unique_ptr<SandboxStore> store;
    std::unique_ptr<SandboxPages> pages;
    std::map<std::string, SandboxRoute> routes;   // by path
    int port = 0;
    bool stopped = false;

    std::mutex timerMutex;
    std::condition_variable timerChanged;
    bool timerStopping = false;
    std::thread timer;

    void install();
    void handle(const httplib::Request& request, httplib::Response& response);
    void handleApi(const std::string& path, const httplib::Request& request, httplib::Response& response);
    void handleControl(const std::string& path, const httplib::Request& request, httplib::Response& response);
    void runTimer();
};

SandboxServer::SandboxServer() : impl_(std::make_unique<Impl>()) {}

SandboxServer::~SandboxServer() { stop(); }

std::unique_ptr<SandboxServer> SandboxServer::start(Options options, std::string* error) {
    std::unique_ptr<SandboxServer> sandbox(new SandboxServer());
    Impl& impl = *sandbox->impl_;
    impl.options = std::move(options);
    impl.port = impl.options.port > 0 ? (impl.server.bind_to_port(impl.options.host, impl.options.port) ? impl.options.port : -1)
                                      : impl.server.bind_to_any_port(impl.options.host);
    if (impl.port <= 0) {
        if (error) *error = "cannot listen on " + impl.options.host + ":" + std::to_string(impl.options.port);
        return nullptr;
    }
    if (impl.options.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kamuro-sandbox-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            if (error) *error = "cannot make a temporary data folder";
            return nullptr;
        }
        impl.options.dataDir = pattern;
        impl.temporaryData = true;
    }
    const SandboxAddresses addresses{sandbox->origin(), sandbox->apiBase(), sandbox->origin()};
    auto seed = readSeed(impl.options.seedFile, addresses, error);
    if (!seed) return nullptr;
    impl.store = SandboxStore::open(impl.options.dataDir, std::move(*seed), addresses, error);
    if (!impl.store) return nullptr;
    impl.pages = std::make_unique<SandboxPages>(impl.options.pagesDir, impl.store->uploadsDir());
    for (auto area : {startupRoutes, accountRoutes, carRoutes, orderingRoutes, orderRoutes, paymentAndChatRoutes})
        for (auto& route : area()) impl.routes.emplace(route.path, std::move(route));
    impl.install();
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    while (!impl.server.is_running()) std::this_thread::yield();
    if (impl.options.advanceEverySeconds > 0) impl.timer = std::thread([&impl] { impl.runTimer(); });
    return sandbox;
}

void SandboxServer::Impl::install() {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    // Every method reaches the dispatch, which answers a wrong one with a JSON error.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);
    server.Options(".*", handler);
    server.set_payload_max_length(kLargestBody);
    // Idle connections close soon, so that stopping never waits long for them.
    server.set_keep_alive_timeout(kIdleConnectionSeconds);
    // Whatever httplib answers itself (a body too large, a request it cannot read) is JSON too.
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const bool tooLarge = response.status == 413;
        answerError(response, tooLarge ? codes::kTooLarge : codes::kBadParameter,
                    tooLarge ? "请求太大" : "请求无法解析", response.status);
        return httplib::Server::HandlerResponse::Handled;
    }));
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        answerError(response, codes::kInternal, "服务器内部错误", 500);
    });
}

void SandboxServer::Impl::handle(const httplib::Request& request, httplib::Response& response) {
    const std::string& path = request.path;
    if (path.rfind(kApiPrefix, 0) == 0) return handleApi(path.substr(std::string(kApiPrefix).size()), request, response);
    if (path.rfind("/sandbox/", 0) == 0) return handleControl(path, request, response);
    if (request.method == "GET") {
        if (auto file = pages->webFile(path)) return response.set_content(file->body, file->contentType);
    }
    answerError(response, codes::kNotFound, "没有这个地址: " + path, 404);
}

void SandboxServer::Impl::handleApi(const std::string& path, const httplib::Request& request, httplib::Response& response) {
    if (path == "page/faq" || path == "page/cms") {
        if (request.method != "GET") return answerError(response, codes::kWrongMethod, "这个页面只接受 GET", 405);
        if (auto page = pages->apiPage(path, request.get_param_value("id"))) return response.set_content(page->body, page->contentType);
        return answerError(response, codes::kNotFound, "没有这个页面", 404);
    }
    const auto found = routes.find(path);
    if (found == routes.end()) return answerError(response, codes::kNotFound, "没有这个接口: " + path, 404);
    const SandboxRoute& route = found->second;
    if (request.method != route.method)
        return answerError(response, codes::kWrongMethod, "这个接口只接受 " + route.method, 405);

    std::map<std::string, std::string> params;
    for (const auto& [key, value] : request.params) params.emplace(key, value);
    std::vector<Upload> uploads;
    for (const auto& [name, part] : request.files) {
        if (part.filename.empty() && part.content_type.empty())
            params.emplace(name, part.content);
        else
            uploads.push_back({part.name, part.filename, part.content_type, part.content});
    }
    const auto key = params.find("apikey");
    if (key == params.end() || key->second != options.apiKey) return answerError(response, codes::kBadKey, "apikey 错误", 200);

    // One call at a time, each in a transaction: an error leaves no half-made change.
    std::lock_guard lock(store->mutex());
    SandboxCall call(*store, std::move(params), std::move(uploads));
    call.sessionToken = sessionCookieOf(request);
    call.userId = store->userForSession(call.sessionToken);
    try {
        SQLite::Transaction transaction(store->db());
        const boost::json::object answer = route.handle(call);
        transaction.commit();
        for (const auto& cookie : call.setCookies) response.set_header("Set-Cookie", cookie);
        answerJSON(response, answer);
    } catch (const SandboxError& error) {
        answerError(response, error.code, error.what(), error.status);
    } catch (const std::exception& failure) {
        std::cerr << "sandbox: " << path << " failed: " << failure.what() << std::endl;
        answerError(response, codes::kInternal, "服务器内部错误", 500);
    }
}

// The sandbox's own controls: move an order on, complete a prepared payment, read the last code,
// what is stored of a user and of the orders, and the customer-service conversations with the
// scripted answer.
void SandboxServer::Impl::handleControl(const std::string& path, const httplib::Request& request,
                                        httplib::Response& response) {
    static const std::regex kAdvance("/sandbox/orders/([0-9]{1,18})/advance");
    static const std::regex kPay("/sandbox/pay/([0-9a-f]{32})");
    static const std::regex kOrder("/sandbox/orders/([0-9]{1,18})");
    static const std::regex kUser("/sandbox/users/([0-9]{11})");
    std::smatch match;
    std::lock_guard lock(store->mutex());
    try {
        if (std::regex_match(path, match, kAdvance)) {
            if (request.method != "POST") return answerError(response, codes::kWrongMethod, "只接受 POST", 405);
            const std::int64_t order = std::stoll(match[1].str());
            SQLite::Transaction transaction(store->db());
            const bool moved = store->advanceOrder(order);
            boost::json::object answer{{"code", moved ? 0 : codes::kRefused},
                                       {"message", moved ? "" : "订单已是最后状态"},
                                       {"order", store->orderDetail(order)}};
            transaction.commit();
            return answerJSON(response, answer);
        }
        if (std::regex_match(path, match, kPay)) {
            if (request.method != "POST") return answerError(response, codes::kWrongMethod, "只接受 POST", 405);
            SQLite::Transaction transaction(store->db());
            SQLite::Statement find(store->db(),
                                   "SELECT p.order_id, p.paid, o.user_id, o.price_fen - p.amount_fen FROM payments p "
                                   "JOIN orders o ON o.id = p.order_id WHERE p.trade = ?");
            find.bind(1, match[1].str());
            if (!find.executeStep()) return answerError(response, codes::kNotFound, "没有这笔支付", 404);
            const std::int64_t order = find.getColumn(0).getInt64();
            const bool already = find.getColumn(1).getInt64() != 0;
            const std::int64_t user = find.getColumn(2).getInt64();
            const std::int64_t balanceShare = find.getColumn(3).getInt64();
            find.reset();
            if (!already) {
                SQLite::Statement paid(store->db(), "UPDATE payments SET paid = 1 WHERE trade = ?");
                paid.bind(1, match[1].str());
                paid.exec();
                // What the payment service did not carry of the price came from the balance.
                if (balanceShare > 0) store->takeCash(user, balanceShare);
                store->recordState(order, 30);
            }
            transaction.commit();
            return answerJSON(response, boost::json::object{{"code", 0}, {"message", ""}});
        }
        if (std::regex_match(path, match, kOrder)) {
            if (request.method != "GET") return answerError(response, codes::kWrongMethod, "只接受 GET", 405);
            boost::json::object answer = store->storedOrder(std::stoll(match[1].str()));
            answer["code"] = 0;
            return answerJSON(response, answer);
        }
        if (std::regex_match(path, match, kUser)) {
            if (request.method != "GET") return answerError(response, codes::kWrongMethod, "只接受 GET", 405);
            const auto user = store->knownUser(match[1].str());
            if (!user) return answerError(response, codes::kNotFound, "没有这个用户", 404);
            return answerJSON(response, boost::json::object{{"code", 0},
                                                            {"profile", store->profile(*user)},
                                                            {"sessions", store->sessionCount(*user)}});
        }
        if (path == "/sandbox/orders") {
            if (request.method != "GET") return answerError(response, codes::kWrongMethod, "只接受 GET", 405);
            boost::json::array orders;
            for (const auto order : store->orderIds()) orders.push_back(store->storedOrder(order));
            return answerJSON(response, boost::json::object{{"code", 0}, {"orders", std::move(orders)}});
        }
        if (path == "/sandbox/chat") {
            if (request.method != "GET") return answerError(response, codes::kWrongMethod, "只接受 GET", 405);
            const auto& chat = seedvalue::object(store->seed(), "chat");
            return answerJSON(response, boost::json::object{{"code", 0},
                                                            {"answer", seedvalue::text(chat, "answer")},
                                                            {"conversations", store->conversations()}});
        }
        if (path == "/sandbox/last_code") {
            if (!store->lastCode) return answerError(response, codes::kNotFound, "还没有发过验证码", 404);
            return answerJSON(response, boost::json::object{{"code", 0}, {"vc", *store->lastCode}});
        }
    } catch (const SandboxError& error) {
        return answerError(response, error.code, error.what(), error.status);
    } catch (const std::exception& failure) {
        return answerError(response, codes::kInternal, failure.what(), 500);
    }
    answerError(response, codes::kNotFound, "没有这个地址: " + path, 404);
}

// Moves every order between placed and finished one state on, at the configured pace.
void SandboxServer::Impl::runTimer() {
    std::unique_lock wait(timerMutex);
    const auto pace = std::chrono::duration<double>(options.advanceEverySeconds);
    while (!timerChanged.wait_for(wait, pace, [this] { return timerStopping; })) {
        std::lock_guard lock(store->mutex());
        try {
            SQLite::Statement moving(store->db(), "SELECT id FROM orders WHERE status >= 30 AND status < 70");
            std::vector<std::int64_t> orders;
            while (moving.executeStep()) orders.push_back(moving.getColumn(0).getInt64());
            moving.reset();
            SQLite::Transaction transaction(store->db());
            for (const auto order : orders) store->advanceOrder(order);
            transaction.commit();
        } catch (const std::exception& failure) {
            std::cerr << "sandbox: the order timer failed: " << failure.what() << std::endl;
        }
    }
}

int SandboxServer::port() const { return impl_->port; }

std::string SandboxServer::origin() const { return "http://" + impl_->options.host + ":" + std::to_string(impl_->port) + "/"; }

std::string SandboxServer::apiBase() const { return origin() + "slapi/"; }

std::optional<std::string> SandboxServer::lastCode() const {
    std::lock_guard lock(impl_->store->mutex());
    return impl_->store->lastCode;
}

void SandboxServer::stop() {
    Impl& impl = *impl_;
    if (impl.stopped) return;
    impl.stopped = true;
    {
        std::lock_guard lock(impl.timerMutex);
        impl.timerStopping = true;
    }
    impl.timerChanged.notify_all();
    if (impl.timer.joinable()) impl.timer.join();
    impl.server.stop();
    if (impl.thread.joinable()) impl.thread.join();
    impl.store.reset();
    if (impl.temporaryData) {
        std::error_code ignored;
        std::filesystem::remove_all(impl.options.dataDir, ignored);
    }
}

}  // namespace sandbox
