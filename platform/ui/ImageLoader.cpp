/*
 * Loads pictures by URL through three tiers: a byte-capped memory cache ordered by recent use, a
 * disk file named by the URL's SHA-256, and an HTTP download whose bytes are decoded and written
 * to disk. load() hands out an id and records a Load in the shared State. Each background step
 * comes back to the UI thread through postToMain and checks, through a weak State pointer and the
 * loads map, that the id is still wanted, so cancel() only has to erase the entry. The view
 * helpers keep one load id per view and drop a view's earlier load before starting a new one.
 */
#include "platform/ui/ImageLoader.h"

#include <boost/url/parse.hpp>
#include <list>
#include <map>
#include <system_error>
#include <unordered_map>

#include "platform/base/AppHome.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/BackgroundQueue.h"
#include "platform/base/Digest.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/SharedValue.h"
#include "platform/net/Transport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageOps.h"
#include "platform/ui/ImageView.h"

namespace ui {

namespace {

// Only absolute http or https URLs with a non-empty host pass, so relative paths, file URLs and
// scheme-only strings are refused.
bool isFetchable(const std::string& url) {
    auto parsed = boost::urls::parse_absolute_uri(url);
    if (!parsed || !parsed->has_authority() || parsed->host().empty()) return false;
    const auto scheme = parsed->scheme_id();
    return scheme == boost::urls::scheme::http || scheme == boost::urls::scheme::https;
}

// The cost is the pixel buffer's byte size with a floor of 1024, so a pixel-less image still
// counts against the cap.
std::size_t costOf(const Image& image) { return std::max<std::size_t>(image.pixels().size(), 1024); }

}  // namespace

struct ImageLoader::State {
    struct Load {
        Completion completion;
        std::shared_ptr<net::Operation> operation;
    };
    struct Cached {
        ImagePtr image;
        // This URL's node in `recency`, so a hit can move it to the front without searching the
        // list.
        std::list<std::string>::iterator recency;
    };

    std::filesystem::path directory = base::AppHome::caches() / "images";
    // Ids only grow from 1, and a memory hit still uses one up.
    LoadId nextId = 1;
    std::map<LoadId, Load> loads;
    std::unordered_map<std::string, Cached> memory;
    std::list<std::string> recency;   // most recently used first
    std::size_t memoryBytes = 0;

    std::filesystem::path fileFor(const std::string& url) const { return directory / base::sha256Hex(url); }

    // A lookup also marks the entry as used: splice moves its node to the front without
    // invalidating the iterator stored in Cached.
    ImagePtr lookUp(const std::string& url) {
        auto it = memory.find(url);
        if (it == memory.end()) return nullptr;
        recency.splice(recency.begin(), recency, it->second.recency);
        return it->second.image;
    }

    void remember(const std::string& url, const ImagePtr& image) {
        // An already cached URL is only refreshed: the new image is dropped, the cached one stays,
        // and its bytes are not counted twice.
        if (lookUp(url)) return;
        recency.push_front(url);
        memory[url] = Cached{image, recency.begin()};
        memoryBytes += costOf(*image);
        // Evicts from the least recently used end until the total is under kMemoryCacheBytes, but
        // never the entry just added. An 80 MiB image therefore pushes out every other image and
        // stays cached alone, above the cap.
        while (memoryBytes > kMemoryCacheBytes && recency.size() > 1) {
            auto oldest = memory.find(recency.back());
            memoryBytes -= costOf(*oldest->second.image);
            memory.erase(oldest);
            recency.pop_back();
        }
    }

    void finish(LoadId id, const ImagePtr& image, const std::string& error) {
        auto it = loads.find(id);
        // The entry is erased before the completion runs, so loadsInFlight no longer counts it. A
        // second finish for the same id then does nothing.
        if (it == loads.end()) return;   // cancelled
        Completion completion = std::move(it->second.completion);
        loads.erase(it);
        if (completion) completion(image, error);
    }
};

namespace {

using StatePtr = std::shared_ptr<ImageLoader::State>;

// Decodes downloaded bytes on the background queue and keeps them on disk when they are a
// picture; the result goes back to the UI thread.
void decodeDownload(std::weak_ptr<ImageLoader::State> weak, ImageLoader::LoadId id, std::string url,
                    std::filesystem::path file, std::string body) {
    // Decoding and the disk write run off the UI thread. The captured strings are moved in, so the
    // caller's copies are not shared.
    base::dispatchGlobal([weak, id, url = std::move(url), file = std::move(file), body = std::move(body)] {
        ImagePtr image = decodeImage(body);
        if (image) {
            std::error_code ignored;
            // A directory that cannot be created makes the write below fail, which costs only a
            // later download.
            std::filesystem::create_directories(file.parent_path(), ignored);
            base::atomicfile::write(file, body);   // a cache that cannot be written only costs a download
        }
        // Only the weak pointer crosses back, so a State that is gone drops the result.
        base::postToMain([weak, id, url, image] {
            auto state = weak.lock();
            if (!state) return;
            // Bytes that fail to decode are neither cached in memory nor written to disk.
            if (!image) return state->finish(id, nullptr, "the download is not a picture");
            state->remember(url, image);
            state->finish(id, image, {});
        });
    });
}

void download(const StatePtr& state, ImageLoader::LoadId id, const std::string& url, const ImageLoader::Headers& headers) {
    auto it = state->loads.find(id);
    // The load may have been cancelled while the disk read ran; then no request is sent.
    if (it == state->loads.end()) return;
    net::Request request;
    request.url = url;
    request.headers = headers;
    std::weak_ptr<ImageLoader::State> weak = state;
    // The operation is stored on the Load so cancel() can abort the request.
    it->second.operation = net::Transport::shared()->send(
        std::move(request), [weak, id, url, file = state->fileFor(url)](const net::Response& response) {
            auto state = weak.lock();
            // A response that arrives after cancel() or after the State is gone is dropped.
            if (!state || !state->loads.contains(id)) return;
            if (!response.isSuccess()) {
                // An answered failure reports its status, for example "the server answered 404". A
                // failure with no answer uses the transport's own error text.
                const std::string why = response.outcome == net::Outcome::Answered
                                            ? "the server answered " + std::to_string(response.status)
                                            : response.error;
                return state->finish(id, nullptr, why);
            }
            decodeDownload(weak, id, url, file, response.body);
        });
}

}  // namespace

ImageLoader& ImageLoader::shared() {
    static base::SharedInstance<ImageLoader> instance(
        [] { return std::shared_ptr<ImageLoader>(new ImageLoader(std::make_shared<State>())); });
    return *instance.get();
}

ImageLoader::LoadId ImageLoader::load(const std::string& url, const Headers& headers, Completion completion) {
    const LoadId id = state_->nextId++;
    // A memory hit answers synchronously inside load() and records no Load, so loadsInFlight is
    // unchanged and cancel(id) finds nothing.
    if (ImagePtr cached = isFetchable(url) ? state_->lookUp(url) : nullptr) {
        if (completion) completion(cached, {});
        return id;
    }
    state_->loads[id] = State::Load{std::move(completion), nullptr};
    std::weak_ptr<State> weak = state_;
    if (!isFetchable(url)) {
        // An unfetchable URL still fails on a later turn of the loop, so its completion never runs
        // inside load().
        base::dispatchAfter(0, [weak, id] {
            if (auto state = weak.lock()) state->finish(id, nullptr, "not an http or https URL");
        });
        return id;
    }
    // The disk file path is computed here on the UI thread. Only reading and decoding happen on
    // the background queue.
    base::dispatchGlobal([weak, id, url, headers, file = state_->fileFor(url)] {
        const auto bytes = base::atomicfile::read(file);
        ImagePtr image = bytes ? decodeImage(*bytes) : nullptr;
        base::postToMain([weak, id, url, headers, image] {
            auto state = weak.lock();
            // A load cancelled during the disk read stops here.
            if (!state || !state->loads.contains(id)) return;
            // A missing or undecodable disk file falls through to a download with the same
            // headers.
            if (!image) return download(state, id, url, headers);
            state->remember(url, image);
            state->finish(id, image, {});
        });
    });
    return id;
}

void ImageLoader::cancel(LoadId id) {
    auto it = state_->loads.find(id);
    if (it == state_->loads.end()) return;
    // The operation is taken out and the entry erased before cancelling, so any callback the
    // cancel triggers finds the load gone.
    auto operation = std::move(it->second.operation);
    state_->loads.erase(it);
    if (operation) operation->cancel();
}

std::size_t ImageLoader::loadsInFlight() const { return state_->loads.size(); }

// This const query still moves the URL to the front of the recency order, since it goes through
// lookUp.
ImagePtr ImageLoader::memoryCachedImage(const std::string& url) const { return state_->lookUp(url); }

std::filesystem::path ImageLoader::diskCacheFile(const std::string& url) const { return state_->fileFor(url); }

void ImageLoader::clearMemoryCache() {
    // Loads in flight are untouched, and their results fill the cache again when they finish.
    state_->memory.clear();
    state_->recency.clear();
    state_->memoryBytes = 0;
}

void ImageLoader::clearDiskCache() {
    std::error_code ignored;
    // decodeDownload recreates the directory on its next successful write.
    std::filesystem::remove_all(state_->directory, ignored);
}

// ---- Views ----

namespace {

using ViewLoads = std::map<std::weak_ptr<const View>, ImageLoader::LoadId, std::owner_less<>>;

// The load under way for each view.
ViewLoads& viewLoads() {
    // Keys are weak pointers compared by owner, so an entry keeps its place in the map after its
    // view is destroyed.
    static base::SharedValue<ViewLoads> instance;
    return *instance;
}

// Starts the load for the view, replacing its earlier one; `show` puts the picture up.
template <class V>
void loadFor(V& view, const std::string& url, ImageLoadOptions options, std::function<void(V&, const ImagePtr&)> show) {
    // The view's earlier load is cancelled, so its completion never overwrites the newer picture.
    cancelImageLoad(view);
    // shared_from_this requires the view to be owned by a shared_ptr.
    std::weak_ptr<V> weak = std::static_pointer_cast<V>(view.shared_from_this());
    auto key = std::weak_ptr<const View>(weak);
    auto& loads = viewLoads();
    // Expired keys are pruned on each new load, because a destroyed view never cancels its own
    // entry.
    std::erase_if(loads, [](const auto& entry) { return entry.first.expired(); });
    // The id is known only after load() returns; a memory hit answers inside it.
    auto id = std::make_shared<ImageLoader::LoadId>(0);
    auto answered = std::make_shared<bool>(false);
    *id = ImageLoader::shared().load(
        url, options.headers,
        [weak, key, id, answered, show = std::move(show), options](ImagePtr image, const std::string& error) {
            *answered = true;
            auto& loads = viewLoads();
            // The entry is removed only if it still maps to this load's id, so a newer load
            // recorded for the same view survives.
            if (auto it = loads.find(key); it != loads.end() && it->second == *id) loads.erase(it);
            auto target = weak.lock();
            // For a view that is gone, neither the picture nor the success or failure callbacks
            // are used.
            if (!target) return;
            if (!image) {
                if (options.failure) options.failure(error);
                return;
            }
            show(*target, image);
            if (options.success) options.success(image);
        });
    // A memory hit has already run the completion inside load(). Recording its id would leave a
    // stale entry that a later cancel would look up.
    if (!*answered) viewLoads()[key] = *id;
}

}  // namespace

void cancelImageLoad(const View& view) {
    auto& loads = viewLoads();
    auto it = loads.find(view.weak_from_this());
    if (it == loads.end()) return;
    const auto id = it->second;
    loads.erase(it);
    ImageLoader::shared().cancel(id);
}

void setImageWithURL(ImageView& view, const std::string& url, ImagePtr placeholder, ImageLoadOptions options) {
    // The placeholder goes up at once and stays if the load fails.
    view.image = std::move(placeholder);
    loadFor<ImageView>(view, url, std::move(options), [](ImageView& target, const ImagePtr& image) { target.image = image; });
}

void setImageWithURL(Button& button, const std::string& url, ControlState state, ImagePtr placeholder,
                     ImageLoadOptions options) {
    button.setImage(std::move(placeholder), state);
    loadFor<Button>(button, url, std::move(options),
                    [state](Button& target, const ImagePtr& image) { target.setImage(image, state); });
}

}  // namespace ui
