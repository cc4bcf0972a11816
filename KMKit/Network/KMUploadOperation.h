#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/net/Operation.h"

// A request whose file parts take time to make (photos encoded as JPEG, files read from disk):
// the parts are made on the background queue, so that the UI thread never waits for them, and
// the complete request then goes to the shared transport from the UI thread. The caller holds
// this operation from the start: cancelling it before the parts are ready sends nothing. It
// ends with the transport's answer; request() is the request without its file parts.
class KMUploadOperation final : public net::Operation {
public:
    using PartsMaker = std::function<std::vector<net::FilePart>()>;

    static std::shared_ptr<KMUploadOperation> start(net::Request request, PartsMaker makeParts, Completion completion);

private:
    KMUploadOperation(net::Request request, Completion completion);
    void send(net::Request request);   // UI thread
    void stopTransfer() override;

    std::mutex mutex_;
    // Held weakly: the transport keeps its operation while it runs, and that operation's
    // completion keeps this one.
    std::weak_ptr<net::Operation> transfer_;
};
