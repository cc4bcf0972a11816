/*
 * Runs an HTTP server on a loopback port that answers tests from scripted routes, with one
 * background thread running its listen loop. Every GET and POST passes through Impl::handle. It
 * records the request and wakes any waiters, then blocks while a held route matches. After that it
 * answers from the best-matching script, or with 404. One mutex guards the recorded requests,
 * scripts, holds and the stopping flag. One condition variable wakes both the callers of
 * waitForRequests and the held handlers. The destructor calls stop(), which frees held handlers
 * before it ends the server and joins the thread.
 */
#include "tests/support/LoopbackServer.h"

#include <httplib.h>

#include "platform/net/RouteMatch.h"

#include <boost/json/serialize.hpp>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace testsupport {

namespace {

// The scripted answer for one route. An empty location, setCookie or contentEncoding means that
// header is left out of the response.
struct Script {
    int status = 200;
    std::string body;
    std::string contentType;
    std::string location;   // the Location header of a redirect
    std::string setCookie;  // the Set-Cookie header
    std::string contentEncoding;   // the Content-Encoding header of a body sent encoded
};

// Returns the value of the first pair whose name equals key exactly (case-sensitive), or nullopt
// when no pair has that name.
std::optional<std::string> valueOf(const LoopbackServer::Pairs& pairs, const std::string& key) {
    for (const auto& [name, value] : pairs)
        if (name == key) return value;
    return std::nullopt;
}

}  // namespace

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    // Guards received, scripts, held and stopping. `changed` is notified on each recorded request,
    // on release() and on stop().
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Received> received;
    std::map<std::string, Script> scripts;
    std::set<std::string> held;
    bool stopping = false;

    // Must be called with the mutex held. Once stopping is set, every hold is ignored so that
    // stop() can drain the waiting handlers.
    bool isHeld(const std::string& path) const {
        if (stopping) return false;
        for (const auto& route : held)
            if (net::routeMatches(path, route)) return true;
        return false;
    }

    // Returns a copy of the script that net::longestRouteMatch picks for the path, or nullopt when
    // it finds none.
    std::optional<Script> scriptFor(const std::string& path) const {
        const Script* script = net::longestRouteMatch(scripts, path);
        return script ? std::optional<Script>(*script) : std::nullopt;
    }

    // Runs on a server thread for each request. The details are copied into a Received first, and
    // the lock is taken only to store it and to wait.
    void handle(const httplib::Request& request, httplib::Response& response) {
        Received record;
        record.method = request.method;
        record.path = request.path;
        record.target = request.target;
        record.contentType = request.get_header_value("Content-Type");
        for (const auto& [name, value] : request.headers) record.headers.emplace_back(name, value);
        for (const auto& [key, value] : request.params) record.query.emplace_back(key, value);
        // A multipart part with neither a filename nor a content type counts as a text field. Any
        // other part is kept as a file.
        for (const auto& [name, part] : request.files) {
            if (part.filename.empty() && part.content_type.empty())
                record.fields.emplace_back(name, part.content);
            else
                record.files.push_back({part.name, part.filename, part.content_type, part.content});
        }

        std::unique_lock lock(mutex);
        received.push_back(std::move(record));
        // Notifies before waiting, so waitForRequests still sees a request whose route is held.
        changed.notify_all();
        // The wait releases the mutex and rechecks after release() or stop() notify.
        changed.wait(lock, [&] { return !isHeld(request.path); });
        if (const auto script = scriptFor(request.path)) {
            response.status = script->status;
            response.set_content(script->body, script->contentType.c_str());
            if (!script->location.empty()) response.set_header("Location", script->location);
            if (!script->setCookie.empty()) response.set_header("Set-Cookie", script->setCookie);
            if (!script->contentEncoding.empty()) response.set_header("Content-Encoding", script->contentEncoding);
        } else {
            // No script matches, so the answer is 404 with an empty body.
            response.status = 404;
        }
    }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    // Captures the raw Impl pointer. It stays valid because the destructor's stop() joins the
    // thread before impl_ is destroyed.
    const auto handler = [impl = impl_.get()](const httplib::Request& request, httplib::Response& response) {
        impl->handle(request, response);
    };
    // One request per connection, so that stopping never waits for an idle keep-alive connection.
    impl_->server.set_keep_alive_max_count(1);
    // The regex ".*" routes every path to the same handler.
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", handler);
    // If this returns a non-positive port, the wait loop below is skipped.
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
    // stop() only reaches a server that is already listening.
    while (impl_->port > 0 && !impl_->server.is_running()) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() { stop(); }

std::string LoopbackServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(impl_->port) + "/"; }

void LoopbackServer::answer(const std::string& route, const boost::json::value& json, int status) {
    answerRaw(route, boost::json::serialize(json), status);
}

void LoopbackServer::answerRaw(const std::string& route, std::string body, int status, std::string contentType) {
    std::lock_guard lock(impl_->mutex);
    Script& script = impl_->scripts[route];
    // The new Script is built before it is assigned, so setCookie is moved out of the old script
    // first. A cookie set earlier therefore survives a new answer, while location and
    // contentEncoding are cleared.
    script = Script{status, std::move(body), std::move(contentType), {}, std::move(script.setCookie)};
}

void LoopbackServer::redirect(const std::string& route, std::string location, int status) {
    std::lock_guard lock(impl_->mutex);
    // Replaces the whole script, so the body is empty and any earlier cookie is dropped.
    impl_->scripts[route] = Script{status, {}, "text/plain", std::move(location)};
}

void LoopbackServer::answerEncoded(const std::string& route, std::string encodedBody, std::string contentEncoding) {
    std::lock_guard lock(impl_->mutex);
    impl_->scripts[route] = Script{200, std::move(encodedBody), "application/json", {}, {}, std::move(contentEncoding)};
}

void LoopbackServer::setCookie(const std::string& route, std::string cookie) {
    std::lock_guard lock(impl_->mutex);
    // On a route with no script, operator[] first creates a default Script (status 200, empty body
    // and content type). A later answerRaw keeps the cookie.
    impl_->scripts[route].setCookie = std::move(cookie);
}

void LoopbackServer::hold(const std::string& route) {
    std::lock_guard lock(impl_->mutex);
    impl_->held.insert(route);
}

void LoopbackServer::release(const std::string& route) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->held.erase(route);
    }
    // Notifies after unlocking, so woken handlers can take the mutex right away.
    impl_->changed.notify_all();
}

std::vector<LoopbackServer::Received> LoopbackServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy taken under the lock, so the caller can read it while requests keep arriving.
    return impl_->received;
}

std::size_t LoopbackServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received.size();
}

// Returns true once at least count requests are recorded, and false on timeout. A count of 0
// returns true at once.
bool LoopbackServer::waitForRequests(std::size_t count, double realTimeoutSeconds) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, std::chrono::duration<double>(realTimeoutSeconds),
                                   [&] { return impl_->received.size() >= count; });
}

void LoopbackServer::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        // With stopping set, held handlers stop waiting and answer before the server stops. The
        // thread can then be joined.
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    impl_->server.stop();
    // A second call (explicit stop, then the destructor) finds the thread no longer joinable.
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::optional<std::string> LoopbackServer::Received::queryValue(const std::string& key) const { return valueOf(query, key); }

std::optional<std::string> LoopbackServer::Received::fieldValue(const std::string& key) const { return valueOf(fields, key); }

// Returns the first part with that name, or nullptr. The pointer stays valid only while this
// Received and its files are unchanged.
const LoopbackServer::FilePart* LoopbackServer::Received::file(const std::string& name) const {
    for (const auto& part : files)
        if (part.name == name) return &part;
    return nullptr;
}

}  // namespace testsupport
