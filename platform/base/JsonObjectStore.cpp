#include "platform/base/JsonObjectStore.h"

#include <boost/json/object.hpp>
#include <system_error>

#include "platform/base/AtomicFile.h"
#include "platform/base/JsonCodec.h"

namespace base {

std::optional<boost::json::object> readJsonObjectStore(const std::filesystem::path& file) {
    std::error_code readError;
    const auto contents = atomicfile::read(file, readError);
    if (!contents) {
        // A file that is there but cannot be read may hold good values: keep it as it is.
        if (readError == std::errc::no_such_file_or_directory) return boost::json::object();
        return std::nullopt;
    }
    boost::json::error_code parseError;
    auto parsed = jsoncodec::parse(*contents, parseError);
    if (auto* object = parsed.if_object(); !parseError && object) return std::move(*object);
    // Not a JSON object: keep it for inspection and start empty.
    if (!atomicfile::setAside(file)) return std::nullopt;
    return boost::json::object();
}

}  // namespace base
