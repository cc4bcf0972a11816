#pragma once

#include <boost/json/fwd.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A real HTTP server on 127.0.0.1 at an ephemeral port, serving on threads of its own, for
// tests of what goes over the wire. It records every request and answers by route (the end
// of the path, on a segment boundary) with a scripted status and body; a held route keeps its
// requests waiting until it is released. Routes without a script answer 404. Thread-safe.
class LoopbackServer {
public:
    struct FilePart {
        std::string name;
        std::string filename;
        std::string contentType;
        std::string content;
    };
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    // One request as the server read it; texts are decoded.
    struct Received {
        std::string method;
        std::string path;
        std::string target;        // path and query exactly as sent
        std::string contentType;   // the Content-Type header
        Pairs query;
        Pairs fields;              // text parts of a multipart form
        std::vector<FilePart> files;
        Pairs headers;             // every header, names as sent

        std::optional<std::string> queryValue(const std::string& key) const;
        std::optional<std::string> fieldValue(const std::string& key) const;
        const FilePart* file(const std::string& name) const;
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string baseURL() const;   // "http://127.0.0.1:<port>/"

    void answer(const std::string& route, const boost::json::value& json, int status = 200);
    void answerRaw(const std::string& route, std::string body, int status = 200,
                   std::string contentType = "application/json");
    // Answers 200 with a body already encoded as the Content-Encoding header says ("gzip").
    void answerEncoded(const std::string& route, std::string encodedBody, std::string contentEncoding);
    // Answers the route with a redirect to `location` (absolute, or relative to the request).
    void redirect(const std::string& route, std::string location, int status = 302);
    // The route's answer (scripted before or after) also sets the cookie: a Set-Cookie header value.
    void setCookie(const std::string& route, std::string cookie);
    void hold(const std::string& route);
    void release(const std::string& route);

    std::vector<Received> requests() const;
    std::size_t requestCount() const;
    // Blocks until `count` requests have arrived or the real timeout has passed.
    bool waitForRequests(std::size_t count, double realTimeoutSeconds = 5.0) const;

    // Stops serving: later connections are refused. Held requests are let go first.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
