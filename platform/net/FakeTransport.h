#pragma once

#include <boost/json/fwd.hpp>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/net/Transport.h"

namespace net {

// A transport for screen tests. It records every request and answers only as the test says:
// answer or fail the oldest open request of a route, script the answer of a route, hold a
// route's scripted answers and release them. Answers always arrive through the run loop on
// the virtual clock, never inside send(). A route is the end of the URL path, on a segment
// boundary ("app/init" matches "https://host/slapi/app/init"); the empty route matches all.
// An answer comes from the request's URL (without its query pairs) unless the test answers
// as after a redirect. UI thread only.
class FakeTransport : public Transport {
public:
    struct Sent {
        Request request;
        std::shared_ptr<Operation> operation;
    };

    // Creates a fake and makes it the shared transport.
    static std::shared_ptr<FakeTransport> install();

    std::shared_ptr<Operation> send(Request request, Operation::Completion completion) override;

    const std::vector<Sent>& requests() const { return sent_; }
    std::vector<Sent> requestsTo(const std::string& route) const;
    // Requests that have neither ended nor been given an answer yet.
    std::size_t openCount(const std::string& route = {}) const;

    // Ends the oldest open request of the route with this answer; its completion runs at the
    // next turn of the run loop. False when no request of the route is open.
    bool answer(const std::string& route, const boost::json::value& json, long status = 200);
    bool answerRaw(const std::string& route, std::string body, long status = 200);
    // The same, as if the server had redirected the request to `finalURL` and answered there.
    bool answerRedirected(const std::string& route, std::string finalURL, std::string body, long status = 200);
    // Ends the oldest open request of the route without an answer (no connection).
    bool fail(const std::string& route);

    // Every open and later request of the route is answered `delaySeconds` after it was sent
    // (open ones: after now), unless the route is held.
    void script(const std::string& route, const boost::json::value& json, long status = 200, double delaySeconds = 0);
    void hold(const std::string& route);
    // Lets the held route's scripted answers go: open requests are answered after their delay from now.
    void release(const std::string& route);

private:
    struct Script {
        long status = 200;
        std::string body;
        double delaySeconds = 0;
    };

    static bool matches(const std::string& url, const std::string& route);
    bool isOpen(std::size_t index) const;
    std::optional<std::size_t> oldestOpen(const std::string& route) const;
    const Script* scriptFor(const std::string& url) const;
    bool isHeld(const std::string& url) const;
    void deliverLater(std::size_t index, Response response, double delaySeconds);
    void deliverScripted();

    std::vector<Sent> sent_;
    std::vector<bool> answered_;   // by request: an answer is on its way
    std::map<std::string, Script> scripts_;
    std::set<std::string> held_;
};

}  // namespace net
