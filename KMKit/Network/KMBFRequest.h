#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "KMKit/IResponseModel.h"
#include "KMKit/Network/KMRequestError.h"
#include "KMKit/Network/KMResponseData.h"

namespace net {
class Operation;
class Session;
}  // namespace net
namespace ui {
class Image;
}  // namespace ui

// A form part of a POST: an image (sent as JPEG) or the URL of a local file.
using KMImageValue = std::variant<std::shared_ptr<ui::Image>, std::string>;
using KMImages = std::map<std::string, KMImageValue>;

// The API client: every server call goes through requestWithParams, which adds the common
// envelope, sends a GET with a query or a multipart POST through the shared session, turns the
// flat JSON answer into a KMRequestError and, when asked, into a model, and calls the result
// block on the UI thread at most once. Class methods only; UI thread only.
class KMBFRequest {
public:
    using ResultBlock = std::function<void(std::shared_ptr<net::Operation> operation, const KMRequestError& error,
                                           const KMResponseData& data)>;
    using DecodeBlock = std::function<std::shared_ptr<IResponseModel>()>;
    template <class Model>
    using ModelResultBlock = std::function<void(std::shared_ptr<net::Operation> operation, const KMRequestError& error,
                                                std::shared_ptr<Model> model)>;

    KMBFRequest() = delete;

    // The shared session. recreate: replace it with one for the active host of
    // KMServerAddressModel; otherwise create it on first use with the production base URL.
    static std::shared_ptr<net::Session> sharedRequestManager(bool recreate = false);

    // The generic request. `relativePath` is resolved against the session's base URL (an
    // absolute URL is used as it is); images are sent by POST only; `timeout` in seconds,
    // 0 for none. The result block receives the operation (none after a time-out), the status
    // and the data. Returns the started operation, which the caller may cancel.
    static std::shared_ptr<net::Operation> requestWithParams(const boost::json::object& params, const KMImages& images,
                                                             const std::string& relativePath, bool isPostMethod,
                                                             ResultBlock result, DecodeBlock decode,
                                                             std::uint64_t timeout = 0);

    // The generic request for a call whose answer fills a model of a known type: the result
    // block receives that model (none on failures and time-outs) without casts.
    template <class Model>
    static std::shared_ptr<net::Operation> requestModelWithParams(const boost::json::object& params, const KMImages& images,
                                                                  const std::string& relativePath, bool isPostMethod,
                                                                  ModelResultBlock<Model> result,
                                                                  std::function<std::shared_ptr<Model>()> decode,
                                                                  std::uint64_t timeout = 0) {
        static_assert(std::is_base_of_v<IResponseModel, Model>, "a decoded model implements IResponseModel");
        auto target = std::make_shared<std::shared_ptr<Model>>();
        ResultBlock untyped;
        if (result) {
            untyped = [result = std::move(result), target](std::shared_ptr<net::Operation> operation,
                                                           const KMRequestError& error, const KMResponseData&) {
                result(std::move(operation), error, *target);
            };
        }
        DecodeBlock decodeInto = [decode = std::move(decode), target]() -> std::shared_ptr<IResponseModel> {
            *target = decode ? decode() : nullptr;
            return *target;
        };
        return requestWithParams(params, images, relativePath, isPostMethod, std::move(untyped),
                                 std::move(decodeInto), timeout);
    }
};
