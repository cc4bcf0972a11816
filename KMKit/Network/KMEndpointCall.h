#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/Network/KMRequestParams.h"

// How the endpoint methods of KMBFRequest hand their call to the generic request: the HTTP
// method, the path, the own parameters and what the answer is decoded into.
namespace KMEndpointCall {

inline constexpr bool kGet = false;
inline constexpr bool kPost = true;

// Decode targets: a fresh model for every answer, or the process-wide instance filled in place.
template <class Model>
std::function<std::shared_ptr<Model>()> freshModel() {
    return [] { return std::make_shared<Model>(); };
}
template <class Model>
std::function<std::shared_ptr<Model>()> sharedModel() {
    return [] { return Model::sharedModel(); };
}

// A call whose answer fills a model.
template <class Model>
std::shared_ptr<net::Operation> decoded(bool isPostMethod, const std::string& path, const KMRequestParams& params,
                                        KMBFRequest::ModelResultBlock<Model> result,
                                        std::function<std::shared_ptr<Model>()> decode, const KMImages& images = {},
                                        std::uint64_t timeout = 0) {
    return KMBFRequest::requestModelWithParams<Model>(params.object(), images, path, isPostMethod, std::move(result),
                                                      std::move(decode), timeout);
}

// A call whose result block receives the answer itself.
inline std::shared_ptr<net::Operation> answer(bool isPostMethod, const std::string& path, const KMRequestParams& params,
                                              KMBFRequest::ResultBlock result, const KMImages& images = {}) {
    return KMBFRequest::requestWithParams(params.object(), images, path, isPostMethod, std::move(result), nullptr);
}

}  // namespace KMEndpointCall
