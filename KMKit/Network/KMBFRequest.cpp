#include "KMKit/Network/KMBFRequest.h"

#include <algorithm>
#include <array>
#include <boost/url/parse.hpp>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "KMKit/KMJSONMapper.h"
#include "KMKit/KMServerAddressModel.h"
#include "KMKit/LocationCacheManager.h"
#include "KMKit/Network/KMAPISettings.h"
#include "KMKit/Network/KMJSONText.h"
#include "KMKit/Network/KMRequestParams.h"
#include "KMKit/Network/KMUploadOperation.h"
#include "KMKit/UIDevice+VersionCompare.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/Data.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedValue.h"
#include "platform/base/UserDefaults.h"
#include "platform/net/Session.h"
#include "platform/net/Transport.h"
#include "platform/ui/ImageJPEG.h"

namespace {

constexpr double kImageJPEGQuality = 0.8;

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::shared_ptr<net::Session>& sharedSession() {
    static base::SharedValue<std::shared_ptr<net::Session>> session;
    return *session;
}

// The cache's position type, except that a fix on the zero meridian or the equator counts as
// no usable position (10).
int positionSource(const LocationCacheManager& cache) {
    const std::optional<device::Location>& location = cache.lastLocation;
    if (location && (location->coordinate.latitude == 0 || location->coordinate.longitude == 0)) return 10;
    return cache.getPositionType();
}

// The caller's parameters followed by the common ones in their order; a common key replaces a
// caller value of the same name, and a common value that is absent ("mycity_id" without a
// stored city) removes it.
boost::json::object withEnvelope(const boost::json::object& params) {
    static constexpr std::array<std::string_view, 11> kEnvelopeKeys = {
        "apikey", "channel", "ostype", "version", "user_lat", "user_lon", "user_pos_accuracy", "user_pos_source",
        "mycity_id", "random", "deviceid"};
    boost::json::object out;
    for (const auto& member : params) {
        if (std::find(kEnvelopeKeys.begin(), kEnvelopeKeys.end(), member.key()) == kEnvelopeKeys.end())
            out.emplace(member.key(), member.value());
    }
    const std::shared_ptr<LocationCacheManager> cache = LocationCacheManager::shareInstance();
    const std::optional<device::Location> location = cache->lastLocation;
    out.emplace("apikey", KMAPISettings::apiKey());
    out.emplace("channel", "appstore");
    out.emplace("ostype", "2");
    out.emplace("version", base::Bundle::main().bundleVersion);
    out.emplace("user_lat", location ? location->coordinate.latitude : 0.0);
    out.emplace("user_lon", location ? location->coordinate.longitude : 0.0);
    out.emplace("user_pos_accuracy", location ? KMRequestParams::truncatedToFiveDecimals(location->horizontalAccuracy) : 0.0);
    out.emplace("user_pos_source", positionSource(*cache));
    if (const auto city = base::UserDefaults::standard().stringForKey("last_city_id")) out.emplace("mycity_id", *city);
    out.emplace("random", static_cast<std::int64_t>(std::trunc(base::Clock::shared().now() * 1000)));
    out.emplace("deviceid", VersionCompare::deviceUuid());
    return out;
}

// The form's name/value pairs: nested objects as name[key], arrays as name[].
void appendPairs(const std::string& name, const boost::json::value& value, Pairs& pairs) {
    if (const auto* object = value.if_object()) {
        for (const auto& member : *object) appendPairs(name + "[" + std::string(member.key()) + "]", member.value(), pairs);
    } else if (const auto* array = value.if_array()) {
        for (const auto& element : *array) appendPairs(name + "[]", element, pairs);
    } else {
        pairs.emplace_back(name, KMJSONText::scalarText(value).value_or(std::string()));
    }
}

std::string contentTypeFor(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    if (extension == ".png") return "image/png";
    if (extension == ".gif") return "image/gif";
    return "application/octet-stream";
}

// The file part for a local file URL; nullopt when the text is no file URL or the file cannot be read.
std::optional<net::FilePart> filePart(const std::string& name, const std::string& fileURL) {
    auto url = boost::urls::parse_uri(fileURL);
    if (!url || url->scheme_id() != boost::urls::scheme::file) return std::nullopt;
    const std::filesystem::path file(std::string(url->path()));
    auto contents = base::atomicfile::read(file);
    if (!contents) return std::nullopt;
    return net::FilePart{name, file.filename().string(), contentTypeFor(file),
                         base::data::bytesOf(*contents)};
}

// The address of a call: the path resolved against the session's base URL, or an absolute
// URL as it is (also when the session has no usable base); nullopt when there is none.
std::optional<std::string> addressOf(const net::Session& session, const std::string& relativePath) {
    if (auto resolved = session.resolve(relativePath)) return resolved;
    if (boost::urls::parse_absolute_uri(relativePath)) return relativePath;
    return std::nullopt;
}

net::Request buildRequest(std::string url, const boost::json::object& params,
                          bool isPostMethod) {
    net::Request request;
    request.method = isPostMethod ? net::Method::Post : net::Method::Get;
    request.url = std::move(url);
    Pairs pairs;
    for (const auto& member : params) appendPairs(std::string(member.key()), member.value(), pairs);
    if (!isPostMethod) {
        request.query = std::move(pairs);
        return request;
    }
    for (auto& [name, value] : pairs) request.textParts.push_back({std::move(name), std::move(value)});
    return request;
}

// The file parts of a post, in the order of their names: images as JPEG, readable local files
// as they are. Made on the background queue (a camera photo takes tens of milliseconds).
std::vector<net::FilePart> fileParts(const KMImages& images) {
    std::vector<net::FilePart> parts;
    for (const auto& [name, value] : images) {
        if (const auto* image = std::get_if<std::shared_ptr<ui::Image>>(&value)) {
            if (!*image) continue;
            auto jpeg = ui::jpegRepresentation(**image, kImageJPEGQuality);
            if (!jpeg.empty()) parts.push_back({name, "img.jpg", "image/jpeg", std::move(jpeg)});
        } else if (auto part = filePart(name, std::get<std::string>(value))) {
            parts.push_back(std::move(*part));
        }
    }
    return parts;
}

// What a request and its completion steps share: whether the one report has been made, the
// operation (held weakly: the transport keeps it while it runs) and the pending time-out.
struct RequestState {
    bool reported = false;
    std::weak_ptr<net::Operation> operation;
    base::RunLoop::TaskId timeoutTask = 0;
};

// The answer's text without the UTF-8 byte-order mark that some servers put before it (JSON
// lets a reader ignore one there). Only answers are read this way; the stored files are ours.
std::string_view withoutByteOrderMark(std::string_view body) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
    return body;
}

void deliver(std::shared_ptr<net::Operation> operation, const net::Response& response,
             const KMBFRequest::ResultBlock& result, const KMBFRequest::DecodeBlock& decode) {
    std::optional<boost::json::object> answer;
    if (response.isSuccess()) answer = KMJSONMapper::parseObject(withoutByteOrderMark(response.body));
    if (!answer) {
        if (result) result(std::move(operation), KMRequestError(-1, kKMNetworkErrorMessage), KMResponseData());
        return;
    }
    const KMRequestError error = KMRequestError::fromAnswer(*answer);
    if (decode) {
        std::shared_ptr<IResponseModel> model = decode();
        if (model) model->decdeResponseData(*answer);
        if (result) result(std::move(operation), error, KMResponseData(std::move(model)));
    } else if (result) {
        result(std::move(operation), error, KMResponseData(std::move(*answer)));
    }
}

}  // namespace

bool KMPartNameOrder::operator()(std::string_view left, std::string_view right) const {
    // Orders by the name's text, then by the number its trailing digits make (none first; the
    // shorter digit run without leading zeros is the smaller), then by the name as written.
    const auto key = [](std::string_view name) {
        std::size_t digits = name.size();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
        std::string_view number = name.substr(digits);
        while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
        return std::tuple{name.substr(0, digits), number.size(), number, name};
    };
    return key(left) < key(right);
}

std::shared_ptr<net::Session> KMBFRequest::sharedRequestManager(bool recreate) {
    std::shared_ptr<net::Session>& session = sharedSession();
    if (recreate) {
        const auto model = KMServerAddressModel::sharedModel();
        const auto& hosts = model->serverAddress;
        std::string baseURL = KMAPISettings::productionBaseURL();
        if (!hosts.empty()) {
            const bool inList = model->activeIndex >= 0 && static_cast<std::size_t>(model->activeIndex) < hosts.size();
            // A chosen entry that is no host gives a session whose requests fail, so that calls
            // meant for a test server never reach production unnoticed.
            const std::string& active = hosts[inList ? static_cast<std::size_t>(model->activeIndex) : 0];
            // The production host keeps the production URL, which the base URL setting may replace.
            if (active != KMAPISettings::productionHost())
                baseURL = KMAPISettings::baseURLForHost(active).value_or(std::string());
        }
        session = std::make_shared<net::Session>(baseURL);
    } else if (!session) {
        session = std::make_shared<net::Session>(KMAPISettings::productionBaseURL());
    }
    return session;
}

std::shared_ptr<net::Operation> KMBFRequest::requestWithParams(const boost::json::object& params, const KMImages& images,
                                                               const std::string& relativePath, bool isPostMethod,
                                                               ResultBlock result, DecodeBlock decode,
                                                               std::uint64_t timeout) {
    const std::shared_ptr<net::Session> session = sharedRequestManager();
    auto url = addressOf(*session, relativePath);
    if (!url) return failedRequestWithResult(std::move(result));
    net::Request request = buildRequest(std::move(*url), withEnvelope(params), isPostMethod);

    // The first of answer, failure and time-out reports; whatever comes later is dropped.
    auto state = std::make_shared<RequestState>();
    auto completion = [state, result, decode](const net::Response& response) {
        if (state->reported) return;
        state->reported = true;
        if (state->timeoutTask) base::RunLoop::main().cancel(state->timeoutTask);
        deliver(state->operation.lock(), response, result, decode);
    };
    // A post with pictures or files is sent once its parts are made; the time-out runs from now.
    const bool hasParts = std::any_of(images.begin(), images.end(), [](const auto& entry) {
        const auto* image = std::get_if<std::shared_ptr<ui::Image>>(&entry.second);
        return !image || *image;
    });
    std::shared_ptr<net::Operation> operation =
        isPostMethod && hasParts
            ? KMUploadOperation::start(std::move(request), [images] { return fileParts(images); }, std::move(completion))
            : net::Transport::shared()->send(std::move(request), std::move(completion));
    state->operation = operation;
    if (timeout > 0) {
        state->timeoutTask = base::dispatchAfter(static_cast<double>(timeout), [state, result] {
            if (state->reported) return;
            state->reported = true;
            if (auto running = state->operation.lock()) running->cancel();
            state->operation.reset();
            if (result) result(nullptr, KMRequestError(-1, kKMTimeoutMessage), KMResponseData());
        });
    }
    return operation;
}

std::shared_ptr<net::Operation> KMBFRequest::failedRequestWithResult(ResultBlock result) {
    return net::Operation::failed({}, [result = std::move(result)](const net::Response& response) {
        deliver(nullptr, response, result, nullptr);
    }, "no address to send the call to");
}
