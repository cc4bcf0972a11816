#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/net/Request.h"
#include "platform/net/Response.h"

namespace net {

// One request in flight. It ends exactly once - answered, failed or cancelled - and its
// completion then runs on the UI thread, through the run loop. The operation keeps the
// answer's HTTP status for callers that need it. Thread-safe.
class Operation : public std::enable_shared_from_this<Operation> {
public:
    using Completion = std::function<void(const Response&)>;

    virtual ~Operation();
    // A request that is refused before it is sent: it has ended, without an answer, with the
    // error, and its completion runs through the run loop like any other.
    static std::shared_ptr<Operation> failed(Request request, Completion completion, std::string error);

    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Ends an open request as cancelled; its completion still runs, with Outcome::Cancelled.
    // Does nothing once the request has ended.
    void cancel();

    bool isFinished() const;   // answered, failed or cancelled (the completion may not have run yet)
    bool isCancelled() const;
    long statusCode() const;   // the answer's HTTP status; 0 without an answer
    const Request& request() const { return request_; }

    // Blocks the calling thread until the request has ended or the real timeout has passed;
    // returns whether it has ended. The completion is left to the run loop.
    bool waitUntilFinished(double realTimeoutSeconds) const;

    // The requests of the process that are still in flight: from their making until their
    // completion has run (or, without one, until they ended), or until they are dropped
    // unfinished. Any thread.
    static std::size_t inFlight();

protected:
    Operation(Request request, Completion completion);

    // Ends the request with `response` and posts the completion to the UI thread. Returns
    // false, dropping the response, when the request had already ended.
    bool finish(Response response);

    // Called once when cancel() ends the request, so that the transport stops the transfer.
    virtual void stopTransfer() {}

private:
    void leaveFlight();   // takes the request out of the count, once

    const Request request_;
    mutable std::mutex mutex_;
    mutable std::condition_variable ended_;
    Completion completion_;
    bool finished_ = false;
    bool cancelled_ = false;
    long status_ = 0;
    std::atomic<bool> inFlight_{true};
};

}  // namespace net
