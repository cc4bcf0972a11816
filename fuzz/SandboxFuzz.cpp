// The sandbox's request handling, in process and without sockets, on a fresh state per input.
// An input is a series of requests, one a line: "METHOD PATH[?QUERY]". The query's pairs,
// percent-decoded into any bytes, are the request's parameters; a key starting with "+" makes
// the pair a form part instead, one starting with "@" a file part ("a.jpg") with the value as
// its bytes. The path is percent-decoded as HTTP servers do. "$code", "$car", "$order" and
// "$trade" stand for the last code issued, the newest car and order, and the newest prepared
// payment not yet completed (else the newest), so that inputs get past log-in and into
// payments; the API key is added unless the line gives one, and the session cookie the sandbox
// sets is sent back.
// Beyond not crashing: every answer that is no page or picture is a JSON object (valid UTF-8)
// with a whole "code" and a text "message", and never the sandbox's own failure; after each
// request the store is consistent: no balance below zero, no order in a state of no name, nothing
// paid beyond the price or while the order still awaits payment, nothing refunded beyond what was
// paid, the state history ending in the order's state, and each user's cash exactly what the
// new user's gift, the payments from the balance and the refunds to it leave.
#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>
#include <stdlib.h>

#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/base/Text.h"
#include "sandbox/SandboxError.h"
#include "sandbox/SandboxMoney.h"
#include "sandbox/SandboxRoutes.h"
#include "sandbox/SandboxService.h"
#include "sandbox/SandboxStore.h"

namespace {

constexpr std::size_t kMostRequests = 32;
constexpr const char* kApiPrefix = "/slapi/";

// The service on a data folder of its own, removed when the process ends.
sandbox::SandboxService& service() {
    static sandbox::SandboxService* made = [] {
        static std::filesystem::path folder = [] {
            std::string pattern = (std::filesystem::temp_directory_path() / "kamuro-sandbox-fuzz-XXXXXX").string();
            FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
            return std::filesystem::path(pattern);
        }();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        // The sandbox prints each code it issues; over millions of inputs that would fill the
        // fuzzer's log. Findings are reported on standard error apart from std::cerr.
        std::cerr.rdbuf(nullptr);
        sandbox::SandboxServer::Options options;
        options.dataDir = folder;
        options.seedFile = std::string(KAMURO_SANDBOX_DIR) + "/seed.json";
        options.pagesDir = std::string(KAMURO_SANDBOX_DIR) + "/pages";
        const sandbox::SandboxAddresses addresses{"http://127.0.0.1:1/", "http://127.0.0.1:1/slapi/", "http://127.0.0.1:1/"};
        std::string error;
        auto opened = sandbox::SandboxService::open(options, addresses, &error);
        FUZZ_CHECK(opened != nullptr);
        return opened.release();   // lives as long as the process
    }();
    return *made;
}

std::int64_t scalar(SQLite::Database& db, const char* query) {
    SQLite::Statement statement(db, query);
    return statement.executeStep() ? statement.getColumn(0).getInt64() : 0;
}

// Every table emptied, the uploaded pictures removed: each input starts from nothing.
void startAfresh(sandbox::SandboxStore& store) {
    std::vector<std::string> tables;
    SQLite::Statement names(store.db(), "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (names.executeStep()) tables.push_back(names.getColumn(0).getString());
    names.reset();
    SQLite::Transaction transaction(store.db());
    for (const auto& table : tables) store.db().exec("DELETE FROM \"" + table + "\"");
    transaction.commit();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(store.uploadsDir(), ignored))
        std::filesystem::remove(entry.path(), ignored);
}

std::string replaced(std::string text, sandbox::SandboxStore& store) {
    const std::pair<const char*, const char*> stand[] = {
        {"$car", "SELECT coalesce(max(id), 0) FROM cars"},
        {"$order", "SELECT coalesce(max(id), 0) FROM orders"},
        {"$trade", "SELECT trade FROM payments ORDER BY paid, rowid DESC LIMIT 1"},
    };
    if (text.find('$') == std::string::npos) return text;
    text = base::text::replaceAll(text, "$code", store.lastCode().value_or(""));
    for (const auto& [name, query] : stand) {
        if (text.find(name) == std::string::npos) continue;
        SQLite::Statement statement(store.db(), query);
        text = base::text::replaceAll(text, name, statement.executeStep() ? statement.getColumn(0).getString() : "");
    }
    return text;
}

// One line as the request httplib would hand over.
httplib::Request requestFor(std::string_view line, const std::string& cookie, sandbox::SandboxStore& store) {
    httplib::Request request;
    const std::size_t space = line.find(' ');
    request.method = std::string(line.substr(0, space));
    const std::string_view target = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    const std::size_t question = target.find('?');
    request.path = replaced(httplib::detail::decode_url(std::string(target.substr(0, question)), false), store);
    bool keyed = false;
    if (question != std::string_view::npos) {
        for (const auto& pair : base::text::split(target.substr(question + 1), "&")) {
            const std::size_t equals = pair.find('=');
            std::string key = httplib::detail::decode_url(pair.substr(0, equals), true);
            const std::string value =
                replaced(equals == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(equals + 1), true), store);
            keyed = keyed || key == "apikey";
            if (!key.empty() && key.front() == '@') {
                key.erase(0, 1);
                request.files.emplace(key, httplib::MultipartFormData{key, value, "a.jpg", "image/jpeg"});
            } else if (!key.empty() && key.front() == '+') {
                key.erase(0, 1);
                request.files.emplace(key, httplib::MultipartFormData{key, value, "", ""});
            } else {
                request.params.emplace(std::move(key), value);
            }
        }
    }
    if (!keyed && request.path.rfind(kApiPrefix, 0) == 0) request.params.emplace("apikey", "kmwqak");
    if (!cookie.empty()) request.headers.emplace("Cookie", cookie);
    return request;
}

// A page or a picture, or the envelope in JSON.
void checkAnswer(const httplib::Request& request, const httplib::Response& response) {
    const std::string type = response.get_header_value("Content-Type");
    if (type.rfind("application/json", 0) != 0) {
        // A file answered as it is (httplib then sends 200).
        FUZZ_CHECK(request.method == "GET" && response.status == -1 && !response.body.empty());
        return;
    }
    boost::system::error_code failure;
    const boost::json::value answer = boost::json::parse(response.body, failure);
    FUZZ_CHECK(!failure);
    FUZZ_CHECK(answer.is_object());
    const auto* code = answer.as_object().if_contains("code");
    const auto* message = answer.as_object().if_contains("message");
    FUZZ_CHECK(code && code->is_int64() && message && message->is_string());
    FUZZ_CHECK(code->as_int64() != sandbox::codes::kInternal && response.status != 500);
}

void checkStore(sandbox::SandboxStore& store) {
    SQLite::Database& db = store.db();
    FUZZ_CHECK(scalar(db, "SELECT count(*) FROM users WHERE cash_fen < 0 OR wallet_fen < 0") == 0);
    FUZZ_CHECK(scalar(db, "SELECT count(*) FROM orders WHERE status NOT IN (20, 30, 40, 50, 60, 70, 90)") == 0);
    FUZZ_CHECK(scalar(db, "SELECT count(*) FROM orders o WHERE status != "
                          "(SELECT status FROM order_states WHERE order_id = o.id ORDER BY rowid DESC LIMIT 1)") == 0);
    const char* paid = "((SELECT coalesce(sum(amount_fen), 0) FROM cash_payments WHERE order_id = o.id) + "
                       "(SELECT coalesce(sum(amount_fen), 0) FROM payments WHERE order_id = o.id AND paid = 1))";
    FUZZ_CHECK(scalar(db, (std::string("SELECT count(*) FROM orders o WHERE ") + paid + " > o.price_fen").c_str()) == 0);
    FUZZ_CHECK(scalar(db, (std::string("SELECT count(*) FROM orders o WHERE status = 20 AND ") + paid + " > 0").c_str()) == 0);
    FUZZ_CHECK(scalar(db, (std::string("SELECT count(*) FROM orders o JOIN refunds r ON r.order_id = o.id WHERE r.amount_fen < 0 OR "
                                       "r.amount_fen > ") + paid).c_str()) == 0);
    FUZZ_CHECK(scalar(db, "SELECT count(*) FROM orders o WHERE (status = 90) != "
                          "EXISTS (SELECT 1 FROM refunds WHERE order_id = o.id)") == 0);
    // Cash: the gift, less what the balance paid, plus the refunds' share that came back to it
    // (what the payment services did not carry back).
    const std::int64_t gift =
        sandbox::money::fenFromText(sandbox::seedvalue::text(sandbox::seedvalue::object(store.seed(), "new_user"), "cash"));
    SQLite::Statement balances(db,
        "SELECT u.cash_fen - ? + "
        "(SELECT coalesce(sum(c.amount_fen), 0) FROM cash_payments c JOIN orders o ON o.id = c.order_id WHERE o.user_id = u.id) - "
        "(SELECT coalesce(sum(max(0, r.amount_fen - (SELECT coalesce(sum(p.amount_fen), 0) FROM payments p "
        "WHERE p.order_id = r.order_id AND p.paid = 1))), 0) FROM refunds r JOIN orders o ON o.id = r.order_id "
        "WHERE o.user_id = u.id) FROM users u");
    balances.bind(1, gift);
    while (balances.executeStep()) FUZZ_CHECK(balances.getColumn(0).getInt64() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sandbox::SandboxService& sandbox = service();
    sandbox::SandboxStore& store = sandbox.store();
    {
        std::lock_guard lock(store.mutex());
        startAfresh(store);
    }
    std::string cookie;
    std::size_t requests = 0;
    for (const auto& line : base::text::split(std::string_view(reinterpret_cast<const char*>(data), size), "\n")) {
        if (line.empty()) continue;
        if (++requests > kMostRequests) break;
        httplib::Request request;
        {
            std::lock_guard lock(store.mutex());
            request = requestFor(line, cookie, store);
        }
        httplib::Response response;
        sandbox.answer(request, response);
        checkAnswer(request, response);
        const std::string set = response.get_header_value("Set-Cookie");
        if (!set.empty()) cookie = set.substr(0, set.find(';'));
        std::lock_guard lock(store.mutex());
        checkStore(store);
    }
    return 0;
}
