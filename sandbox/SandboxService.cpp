/*
 * Routes every request the sandbox receives: paths under /slapi/ go to a table of API routes built
 * once in open(), /sandbox/ paths go to the controls, and other GETs go to the web pages, with a
 * JSON error for anything unmatched. An API call has its method and apikey checked. Its query and
 * form values become one parameter map with ill-formed UTF-8 replaced, and its uploads are
 * collected. Then the route's handler runs under the store's mutex inside one SQLite transaction.
 * A SandboxError from the handler becomes its own code and status, and any other exception becomes
 * a logged 500; advancePlacedOrders takes the same mutex, so the order timer never interleaves
 * with a call.
 */
#include "sandbox/SandboxService.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>

#include <boost/json.hpp>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "platform/base/Text.h"
#include "sandbox/SandboxAnswer.h"
#include "sandbox/SandboxControls.h"
#include "sandbox/SandboxError.h"
#include "sandbox/SandboxPages.h"
#include "sandbox/SandboxStore.h"

namespace sandbox {

namespace {

// Both the prefix test in answer() and the strip that follows rely on this exact text with its
// trailing slash: "/slapi/page/faq" reaches answerApi as "page/faq".
constexpr const char* kApiPrefix = "/slapi/";
// Matched with a trailing "=" in sessionCookieOf, so a cookie whose name merely begins with these
// letters is not taken for it.
constexpr const char* kSessionCookie = "KMSESSION";

// The seed with its address placeholders filled in: {api} the API base, {web} the web host.
std::optional<boost::json::object> readSeed(const std::filesystem::path& file, const SandboxAddresses& addresses,
                                            std::string* error) {
    // The whole file is read into memory first; a missing or unreadable file leaves the stream
    // failed and ends here before any parsing.
    std::ifstream stream(file);
    std::ostringstream text;
    text << stream.rdbuf();
    if (!stream) {
        if (error) *error = "cannot read the seed file " + file.string();
        return std::nullopt;
    }
    // Placeholders are replaced in the raw text before parsing, so they may sit anywhere in the
    // file, inside any JSON string.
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

// Walks the Cookie header pair by pair, skipping spaces and semicolons, and returns the value of
// the first pair named KMSESSION: "a=1; KMSESSION=abc; b=2" gives "abc". With no such pair it
// returns empty text, which userForSession reads as no session.
std::string sessionCookieOf(const httplib::Request& request) {
    const std::string header = request.get_header_value("Cookie");
    const std::string wanted = std::string(kSessionCookie) + "=";
    std::size_t at = 0;
    while (at < header.size()) {
        while (at < header.size() && (header[at] == ' ' || header[at] == ';')) ++at;
        // find returns npos for the last pair, and min turns that into the header's end.
        const std::size_t end = std::min(header.find(';', at), header.size());
        if (header.compare(at, wanted.size(), wanted) == 0) return header.substr(at + wanted.size(), end - at - wanted.size());
        at = end;
    }
    return {};
}

// Text of the request as answers and the store may carry it: each ill-formed UTF-8 sequence
// becomes U+FFFD, so that every answer stays JSON.
std::string shown(std::string_view requestText) { return base::text::replacingInvalidUtf8(requestText); }

}  // namespace

// The seed is read and the store opened before any route exists, so a failure in either returns
// nullptr with the error set by that step. The pages get the store's uploads folder, so pictures
// saved by saveUpload can be served back.
std::unique_ptr<SandboxService> SandboxService::open(const SandboxServer::Options& options,
                                                     const SandboxAddresses& addresses, std::string* error) {
    auto seed = readSeed(options.seedFile, addresses, error);
    if (!seed) return nullptr;
    std::unique_ptr<SandboxService> service(new SandboxService());
    service->apiKey_ = options.apiKey;
    service->store_ = SandboxStore::open(options.dataDir, std::move(*seed), addresses, error);
    if (!service->store_) return nullptr;
    service->pages_ = std::make_unique<SandboxPages>(options.pagesDir, service->store_->uploadsDir());
    // emplace keeps an existing key, so if two areas declare the same path, the area listed first
    // keeps it.
    for (auto area : {startupRoutes, accountRoutes, carRoutes, orderingRoutes, orderRoutes, paymentAndChatRoutes})
        for (auto& route : area()) service->routes_.emplace(route.path, std::move(route));
    return service;
}

SandboxService::~SandboxService() = default;

void SandboxService::answer(const httplib::Request& request, httplib::Response& response) {
    const std::string& path = request.path;
    if (path.rfind(kApiPrefix, 0) == 0) return answerApi(path.substr(std::string(kApiPrefix).size()), request, response);
    if (path.rfind("/sandbox/", 0) == 0) {
        // Controls read and change the store directly, so they run under its lock; when
        // answerControl declines a path, the request falls through to the 404 below.
        std::lock_guard lock(store_->mutex());
        if (answerControl(*store_, path, request, response)) return;
    } else if (request.method == "GET") {
        // Only GET reaches the pages; a POST to a page path ends in the 404 below.
        if (auto file = pages_->webFile(path)) return response.set_content(file->body, file->contentType);
    }
    answerError(response, codes::kNotFound, "没有这个地址: " + shown(path), 404);
}

void SandboxService::answerApi(const std::string& path, const httplib::Request& request, httplib::Response& response) {
    // These two pages are served before the route lookup and need no apikey; payDetail links to
    // "page/cms?id=25", which arrives here with id "25".
    if (path == "page/faq" || path == "page/cms") {
        if (request.method != "GET") return answerError(response, codes::kWrongMethod, "这个页面只接受 GET", 405);
        if (auto page = pages_->apiPage(path, request.get_param_value("id"))) return response.set_content(page->body, page->contentType);
        return answerError(response, codes::kNotFound, "没有这个页面", 404);
    }
    const auto found = routes_.find(path);
    if (found == routes_.end()) return answerError(response, codes::kNotFound, "没有这个接口: " + shown(path), 404);
    const SandboxRoute& route = found->second;
    // A known path called with another method gets 405 before any parameter is read.
    if (request.method != route.method)
        return answerError(response, codes::kWrongMethod, "这个接口只接受 " + route.method, 405);

    std::map<std::string, std::string> params;
    // emplace keeps the first value of a repeated key, and URL parameters are added before form
    // parts, so a URL value wins over a form field of the same name.
    for (const auto& [key, value] : request.params) params.emplace(shown(key), shown(value));
    std::vector<Upload> uploads;
    for (const auto& [name, part] : request.files) {
        // A multipart part with neither file name nor content type is an ordinary form field;
        // every other part is kept as an upload for the handler.
        if (part.filename.empty() && part.content_type.empty())
            params.emplace(shown(name), shown(part.content));
        else
            uploads.push_back({shown(part.name), shown(part.filename), shown(part.content_type), part.content});
    }
    const auto key = params.find("apikey");
    // A missing or wrong key is answered with status 200 and the kBadKey code, before the lock is
    // taken.
    if (key == params.end() || key->second != apiKey_) return answerError(response, codes::kBadKey, "apikey 错误", 200);

    // One call at a time, each in a transaction: an error leaves no half-made change.
    std::lock_guard lock(store_->mutex());
    // The user comes from the session cookie; with no cookie or an unknown token userId stays
    // empty, and handlers decide whether that is allowed.
    SandboxCall call(*store_, std::move(params), std::move(uploads));
    call.sessionToken = sessionCookieOf(request);
    call.userId = store_->userForSession(call.sessionToken);
    try {
        // If the handler throws, the transaction is destroyed uncommitted and SQLite rolls back
        // everything the call wrote.
        SQLite::Transaction transaction(store_->db());
        const boost::json::object answer = route.handle(call);
        transaction.commit();
        // Cookies are sent only after the commit, so a failed call sets none.
        for (const auto& cookie : call.setCookies) response.set_header("Set-Cookie", cookie);
        answerJSON(response, answer);
    } catch (const SandboxError& error) {
        answerError(response, error.code, error.what(), error.status);
    } catch (const std::exception& failure) {
        // Other exceptions are logged with the path and hidden from the client behind a generic
        // 500.
        std::cerr << "sandbox: " << shown(path) << " failed: " << failure.what() << std::endl;
        answerError(response, codes::kInternal, "服务器内部错误", 500);
    }
}

void SandboxService::advancePlacedOrders() {
    std::lock_guard lock(store_->mutex());
    try {
        // The ids are read first and the statement reset before the transaction starts, so no read
        // cursor is open while advanceOrder writes.
        SQLite::Statement moving(store_->db(), "SELECT id FROM orders WHERE status >= 30 AND status < 70");
        std::vector<std::int64_t> orders;
        while (moving.executeStep()) orders.push_back(moving.getColumn(0).getInt64());
        moving.reset();
        // One transaction covers the whole round, so a failure on any order undoes every move of
        // that round and only the log line remains.
        SQLite::Transaction transaction(store_->db());
        for (const auto order : orders) store_->advanceOrder(order);
        transaction.commit();
    } catch (const std::exception& failure) {
        std::cerr << "sandbox: the order timer failed: " << failure.what() << std::endl;
    }
}

}  // namespace sandbox
