#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace ui {

class Button;
class ImageView;
class View;

// Fetches pictures by URL for image views and buttons, with a memory cache and a disk cache
// (Library/Caches/images, one file a URL, named by the SHA-256 of the URL, never by its text).
// Only http and https URLs are fetched. Reading the disk and decoding happen on the background
// queue, downloads go through the shared HTTP transport; every completion runs on the UI
// thread, exactly once, never inside load() except for a memory-cache hit, which answers at
// once as it needs no work. UI thread only.
class ImageLoader {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // The picture, or nullptr with a reason.
    using Completion = std::function<void(ImagePtr image, const std::string& error)>;
    using LoadId = std::uint64_t;

    static ImageLoader& shared();

    LoadId load(const std::string& url, const Headers& headers, Completion completion);
    // The completion of a cancelled load never runs.
    void cancel(LoadId id);
    // The loads whose completion has not run yet and will (a memory-cache hit is none).
    std::size_t loadsInFlight() const;

    ImagePtr memoryCachedImage(const std::string& url) const;
    std::filesystem::path diskCacheFile(const std::string& url) const;
    void clearMemoryCache();
    void clearDiskCache();

    static constexpr std::size_t kMemoryCacheBytes = 64 * 1024 * 1024;

    struct State;

private:
    explicit ImageLoader(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// What a view's load may add to the URL and placeholder: request headers and callbacks, which
// run on the UI thread only when the view is still there and still wants this URL.
struct ImageLoadOptions {
    ImageLoader::Headers headers;
    std::function<void(const ImagePtr& image)> success;
    std::function<void(const std::string& error)> failure;
};

// Shows the placeholder at once, then the picture at the URL when it arrives; a failure keeps
// the placeholder. A new load for the same view (or cancelImageLoad) replaces the one under way.
void setImageWithURL(ImageView& view, const std::string& url, ImagePtr placeholder = nullptr,
                     ImageLoadOptions options = {});
void setImageWithURL(Button& button, const std::string& url, ControlState state, ImagePtr placeholder = nullptr,
                     ImageLoadOptions options = {});
void cancelImageLoad(const View& view);

}  // namespace ui
