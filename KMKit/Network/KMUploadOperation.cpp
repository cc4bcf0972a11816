/*
 * Makes the file parts on the global background queue, then returns to the main loop to hand the
 * finished request to the shared transport. Cancellation is checked before the parts are made,
 * before sending and again once the transfer is recorded; stopTransfer cancels whichever transport
 * operation is running.
 */
#include "KMKit/Network/KMUploadOperation.h"

#include <utility>

#include "platform/base/BackgroundQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/net/Transport.h"

KMUploadOperation::KMUploadOperation(net::Request request, Completion completion)
    : Operation(std::move(request), std::move(completion)) {}

std::shared_ptr<KMUploadOperation> KMUploadOperation::start(net::Request request, PartsMaker makeParts,
                                                            Completion completion) {
    // Built with new because the constructor is private, which make_shared cannot reach.
    std::shared_ptr<KMUploadOperation> upload(new KMUploadOperation(request, std::move(completion)));
    // The work keeps the upload alive until its request is sent; nobody else need hold it.
    base::dispatchGlobal([upload, request = std::move(request), makeParts = std::move(makeParts)]() mutable {
        if (upload->isFinished()) return;   // cancelled before its turn came
        request.fileParts = makeParts();
        base::postToMain([upload, request = std::move(request)]() mutable { upload->send(std::move(request)); });
    });
    return upload;
}

void KMUploadOperation::send(net::Request request) {
    if (isFinished()) return;   // cancelled while its parts were made
    // The transport's completion holds this strong pointer, so the upload lives until the answer
    // arrives.
    auto self = std::static_pointer_cast<KMUploadOperation>(shared_from_this());
    auto transfer = net::Transport::shared()->send(std::move(request),
                                                   [self](const net::Response& response) { self->finish(response); });
    {
        std::lock_guard lock(mutex_);
        transfer_ = transfer;
    }
    if (isFinished()) transfer->cancel();   // cancelled from another thread meanwhile
}

void KMUploadOperation::stopTransfer() {
    std::shared_ptr<net::Operation> transfer;
    {
        std::lock_guard lock(mutex_);
        // The mutex is held only to copy the pointer, so cancel runs outside it.
        transfer = transfer_.lock();
    }
    if (transfer) transfer->cancel();
}
