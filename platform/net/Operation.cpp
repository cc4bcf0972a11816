/*
 * Implements the life of one request: each operation joins a process-wide in-flight count when
 * made, ends once through finish(), and posts its completion to the UI run loop while holding
 * itself alive. cancel() and failed() both end through finish(), so the first ending wins and
 * later ones are dropped. The count drops once, after the completion ran, at once without one, or
 * in the destructor if it never ended.
 */
#include "platform/net/Operation.h"

#include <chrono>

#include "platform/base/RunLoop.h"

namespace net {

namespace {

// A function-local static, so the counter exists before any operation is made, whatever the order
// of static initialisation.
std::atomic<std::size_t>& requestsInFlight() {
    static std::atomic<std::size_t> count{0};
    return count;
}

class RefusedOperation : public Operation {
public:
    RefusedOperation(Request request, Completion completion) : Operation(std::move(request), std::move(completion)) {}
    using Operation::finish;
};

}  // namespace

Operation::Operation(Request request, Completion completion)
    : request_(std::move(request)), completion_(std::move(completion)) {
    ++requestsInFlight();
}

Operation::~Operation() { leaveFlight(); }

std::size_t Operation::inFlight() { return requestsInFlight(); }

void Operation::leaveFlight() {
    // exchange makes the decrement happen only once even when the posted completion and the
    // destructor both call this, from any thread.
    if (inFlight_.exchange(false)) --requestsInFlight();
}

std::shared_ptr<Operation> Operation::failed(Request request, Completion completion, std::string error) {
    // RefusedOperation only opens up the protected finish(); make_shared also gives the shared
    // ownership that finish() needs for shared_from_this().
    auto operation = std::make_shared<RefusedOperation>(std::move(request), std::move(completion));
    Response failure;
    failure.error = std::move(error);
    operation->finish(std::move(failure));
    return operation;
}

void Operation::cancel() {
    Response cancelled;
    cancelled.outcome = Outcome::Cancelled;
    cancelled.error = "cancelled";
    // Only the call that actually ended the request stops the transfer, so cancelling an answered
    // request does nothing.
    if (finish(std::move(cancelled))) stopTransfer();
}

bool Operation::finish(Response response) {
    Completion completion;
    {
        std::lock_guard lock(mutex_);
        if (finished_) return false;
        finished_ = true;
        cancelled_ = response.outcome == Outcome::Cancelled;
        status_ = response.outcome == Outcome::Answered ? response.status : 0;
        // The completion is moved out under the lock, so it can run at most once and runs outside
        // the lock.
        completion = std::move(completion_);
    }
    ended_.notify_all();
    if (!completion) {
        leaveFlight();
        return true;
    }
    // The operation stays alive until its completion has run, so the completion can still
    // hand it to its caller; it is in flight until then, as what the completion does is part
    // of the request's work.
    base::postToMain([self = shared_from_this(), completion = std::move(completion), response = std::move(response)] {
        completion(response);
        self->leaveFlight();
    });
    return true;
}

bool Operation::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool Operation::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

long Operation::statusCode() const {
    std::lock_guard lock(mutex_);
    return status_;
}

bool Operation::waitUntilFinished(double realTimeoutSeconds) const {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, std::chrono::duration<double>(realTimeoutSeconds), [this] { return finished_; });
}

}  // namespace net
