// Endpoints of the customer-service conversation. All are multipart POSTs; leave, close and
// require carry only the envelope.
#include "KMKit/Network/KMEndpointCall.h"

using namespace KMEndpointCall;

// The Text parameter named params becomes callcenter_source and is added only when given, while
// reset_token is always sent.
std::shared_ptr<net::Operation> KMBFRequest::startConvRequestWithResult(ResultBlock result, const Text& params,
                                                                        bool resetToken) {
    return answer(kPost, "misc/im/conversation/start",
                  KMRequestParams().addIfGiven("callcenter_source", params).add("reset_token", resetToken),
                  std::move(result));
}

// Leave, close and require differ only in their paths, and each reports through a plain
// ResultBlock.
std::shared_ptr<net::Operation> KMBFRequest::leaveConvRequestWithResult(ResultBlock result) {
    return answer(kPost, "misc/im/conversation/leave", {}, std::move(result));
}

std::shared_ptr<net::Operation> KMBFRequest::closeConvRequestWithResult(ResultBlock result) {
    return answer(kPost, "misc/im/conversation/close", {}, std::move(result));
}

std::shared_ptr<net::Operation> KMBFRequest::requireConvRequestWithResult(ResultBlock result) {
    return answer(kPost, "misc/im/conversation/require", {}, std::move(result));
}
