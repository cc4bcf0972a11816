/*
 * Loads pages for a headless web view and keeps their back history. Each navigation is posted to
 * the main loop, put to the client, and then either fetched over http or https with its timeout
 * and redirect handled, or taken from given HTML. The page is then committed to history and its
 * scripts run in order: inline ones at once, linked ones fetched one at a time. Two counters keep
 * late callbacks from acting: a load's serial, checked by isCurrentLoad, and documentSerial_,
 * which changes with every committed page. Posted work holds weak pointers, and engine methods
 * that call the client hold a strong one while they run.
 */
#include "platform/web/HeadlessEngine.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include "platform/net/Transport.h"

namespace web {

namespace {

// Only http and https addresses are fetched; the engine knows no other way to get a page.
bool isPageFetchable(const std::string& url) {
    // parse_uri accepts only absolute addresses, so relative ones are never fetched.
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return false;
    const auto scheme = parsed->scheme_id();
    return scheme == boost::urls::scheme::http || scheme == boost::urls::scheme::https;
}

// The address a redirect led to, keeping the requested address's fragment when the new one
// names none, as browsers do (the transfer itself never carries fragments).
std::string redirectTarget(const std::string& finalURL, const std::string& requested) {
    const auto target = boost::urls::parse_uri(finalURL);
    const auto origin = boost::urls::parse_uri(requested);
    if (!target || target->has_fragment() || !origin || !origin->has_fragment()) return finalURL;
    boost::urls::url withFragment(*target);
    withFragment.set_encoded_fragment(origin->encoded_fragment());
    return std::string(withFragment.buffer());
}

}  // namespace

std::shared_ptr<HeadlessEngine> HeadlessEngine::create(WebEngineClient& client) {
    return std::shared_ptr<HeadlessEngine>(new HeadlessEngine(client));
}

HeadlessEngine::~HeadlessEngine() {
    // Cleared before the cancellations below, whose reports to the client go out only while
    // alive() holds.
    client_ = nullptr;
    cancelLoad();
    closeDocument();
}

void HeadlessEngine::loadRequest(const URLRequest& request) {
    // Only absolute addresses pass here; a scheme other than http or https fails later, with
    // BadURL.
    if (!boost::urls::parse_uri(request.url)) return;   // no usable address: nothing to load
    postNavigation({request, std::nullopt}, NavigationType::Other, std::nullopt);
}

void HeadlessEngine::loadHTMLString(const std::string& html, const std::string& baseURL) {
    // With HTML given, nothing is fetched and the base address only names the page.
    Entry entry{URLRequest{baseURL.empty() ? std::string("about:blank") : baseURL}, html};
    postNavigation(std::move(entry), NavigationType::Other, std::nullopt);
}

void HeadlessEngine::followLink(const std::string& href) {
    if (const auto url = resolve(href))
        postNavigation({{*url}, std::nullopt}, NavigationType::LinkClicked, std::nullopt, documentSerial_);
}

bool HeadlessEngine::canGoBack() const { return !history_.empty() && historyIndex_ > 0; }

void HeadlessEngine::goBack() {
    if (!canGoBack()) return;
    // The history index makes commit overwrite that slot instead of cutting off the forward
    // entries.
    postNavigation(history_[historyIndex_ - 1], NavigationType::BackForward, historyIndex_ - 1);
}

std::string HeadlessEngine::title() const { return document_ ? document_->title() : std::string(); }

void HeadlessEngine::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
    // The script is meant for the page of this moment; a page that has come meanwhile never runs it.
    base::postToMain([weak = weak_from_this(), serial = documentSerial_, script, completion = std::move(completion)] {
        auto self = weak.lock();
        if (!self) return;
        const bool samePage = self->document_ && self->documentSerial_ == serial;
        // nullopt when there is no page or the page has changed.
        const auto result = samePage ? self->document_->evaluate(script) : std::nullopt;
        if (completion) completion(result);
    });
}

void HeadlessEngine::pageNavigate(const std::string& href) {
    if (const auto url = resolve(href))
        postNavigation({{*url}, std::nullopt}, NavigationType::Other, std::nullopt, documentSerial_);
}

void HeadlessEngine::pageNavigateFrame(const std::string& href) {
    const auto url = resolve(href);
    if (!url) return;
    // frameNavigation checks the serial again, because the page may change before the post runs.
    base::postToMain([weak = weak_from_this(), serial = documentSerial_, url = *url] {
        if (auto self = weak.lock()) self->frameNavigation(serial, url);
    });
}

void HeadlessEngine::pageChangedURL(const std::string& url) {
    currentURL_ = url;
    // A fragment change updates the current entry in place and adds none.
    if (!history_.empty()) history_[historyIndex_].request.url = url;
}

void HeadlessEngine::postNavigation(Entry entry, NavigationType type, std::optional<std::size_t> historyIndex,
                                    std::optional<std::uint64_t> documentSerial) {
    // Counts posted navigations that have not run yet, and is decremented even for the ones
    // dropped below.
    ++waitingNavigations_;
    base::postToMain([weak = weak_from_this(), entry = std::move(entry), type, historyIndex, documentSerial] {
        auto self = weak.lock();
        if (!self) return;
        --self->waitingNavigations_;
        // Only page-started navigations carry a serial; loads requested from outside always run.
        if (documentSerial && *documentSerial != self->documentSerial_) return;
        self->navigate(entry, type, historyIndex);
    });
}

void HeadlessEngine::navigate(Entry entry, NavigationType type, std::optional<std::size_t> historyIndex) {
    // Keeps the engine alive if the client drops its last reference during a callback.
    auto keepAlive = shared_from_this();
    if (!alive() || !client_->engineShouldStartLoad(entry.request, type)) return;
    // The previous load is reported as Cancelled before the new one starts.
    cancelLoad();
    if (!alive()) return;
    const std::uint64_t serial = nextLoadSerial_++;
    load_ = Load{serial, std::move(entry), historyIndex};
    client_->engineDidStartLoad();
    // The start callback may have begun another navigation, which replaces load_.
    if (!alive() || !isCurrentLoad(serial)) return;
    if (!load_->entry.html) {
        if (!isPageFetchable(load_->entry.request.url))
            return failLoad(LoadError::Code::BadURL, "The address is not an http or https address.");
        startFetch(load_->entry.request.url,
                   [](HeadlessEngine& self, const std::optional<net::Response>& response) { self.documentArrived(response); });
        return;
    }
    // The given HTML is committed on a later turn of the main loop, and only if this load is still
    // current.
    base::postToMain([weak = weak_from_this(), serial] {
        auto self = weak.lock();
        if (!self || !self->isCurrentLoad(serial)) return;
        self->commit(*self->load_->entry.html);
        self->runScripts(serial);
    });
}

void HeadlessEngine::startFetch(const std::string& url, Arrival arrived) {
    const std::uint64_t serial = load_->serial;
    net::Request request;
    request.url = url;
    // Used for both pages and linked scripts, so each load has one fetch and one timeout at a
    // time. A Cancelled outcome is ignored, since the timeout and cancelLoad deal with it
    // themselves.
    load_->fetch = net::Transport::shared()->send(
        std::move(request), [weak = weak_from_this(), serial, arrived](const net::Response& response) {
            auto self = weak.lock();
            if (!self || !self->isCurrentLoad(serial) || response.outcome == net::Outcome::Cancelled)
                return;
            base::RunLoop::main().cancel(self->load_->timeout);
            self->load_->fetch.reset();
            arrived(*self, response);
        });
    load_->timeout = base::dispatchAfter(load_->entry.request.timeoutInterval, [weak = weak_from_this(), serial, arrived] {
        auto self = weak.lock();
        if (!self || !self->isCurrentLoad(serial)) return;
        // The fetch is moved out first, so a stale response finds nothing to clear.
        if (auto fetch = std::move(self->load_->fetch)) fetch->cancel();
        arrived(*self, std::nullopt);
    });
}

void HeadlessEngine::documentArrived(const std::optional<net::Response>& response) {
    if (!response) return failLoad(LoadError::Code::TimedOut, "The request timed out.");
    if (response->outcome != net::Outcome::Answered) return failLoad(LoadError::Code::CannotConnect, response->error);
    const std::uint64_t serial = load_->serial;
    const std::string& requested = load_->entry.request.url;
    // A response address that differs from the requested one counts as a redirect.
    if (!response->url.empty() && response->url != requested &&
        !followRedirect(redirectTarget(response->url, requested)))
        return;
    commit(response->body);
    runScripts(serial);
}

bool HeadlessEngine::followRedirect(const std::string& url) {
    // The page belongs to the address the server sent us to; the client decides about it as
    // about any navigation (a browser asks again for every server redirect, as "other").
    auto keepAlive = shared_from_this();
    const std::uint64_t serial = load_->serial;
    const URLRequest redirected{url, load_->entry.request.timeoutInterval};
    const bool allowed = alive() && client_->engineShouldStartLoad(redirected, NavigationType::Other);
    if (!isCurrentLoad(serial)) return false;   // another navigation has taken over
    if (!allowed || !alive()) {
        failLoad(LoadError::Code::Cancelled, "The redirect was refused.");
        return false;
    }
    // commit then records the page under the address it actually came from.
    load_->entry.request.url = url;
    return true;
}

void HeadlessEngine::commit(const std::string& html) {
    closeDocument();
    // Closing the old document reports to the client, which may end this load.
    if (!load_) return;
    if (load_->historyIndex && *load_->historyIndex < history_.size()) {
        historyIndex_ = *load_->historyIndex;
        history_[historyIndex_] = load_->entry;   // a redirect may have moved the page
    } else {
        // A new page cuts off the forward history. For example, [A,B,C] at index 0 becomes [A],
        // then [A,D] at index 1.
        if (!history_.empty()) history_.resize(historyIndex_ + 1);
        history_.push_back(load_->entry);
        historyIndex_ = history_.size() - 1;
    }
    currentURL_ = load_->entry.request.url;
    auto scanned = HtmlScanner::scan(html);
    // Changing the serial makes every posted callback of the old page stale.
    ++documentSerial_;
    document_ = std::make_unique<ScriptDocument>(*this, currentURL_, scanned.title);
    load_->scripts = std::move(scanned.scripts);
    load_->nextScript = 0;
}

void HeadlessEngine::runScripts(std::uint64_t serial) {
    auto current = [this, serial] { return isCurrentLoad(serial) && document_; };
    while (current() && load_->nextScript < load_->scripts.size()) {
        const HtmlScanner::Script script = load_->scripts[load_->nextScript++];
        if (script.src.empty()) {
            document_->evaluate(script.text, currentURL_);
            continue;
        }
        const auto url = resolve(script.src);
        // Linked scripts that cannot be resolved, or that are not http or https, are skipped.
        if (!url || !isPageFetchable(*url)) continue;
        // The loop stops here and this callback resumes it, so linked scripts run in document
        // order. A timeout arrives as nullopt and the script is skipped.
        startFetch(*url, [serial, url = *url](HeadlessEngine& self, const std::optional<net::Response>& response) {
            // A linked script that cannot be had is skipped, as browsers do.
            if (response && response->isSuccess() && self.document_) self.document_->evaluate(response->body, url);
            self.runScripts(serial);
        });
        return;
    }
    // Reached only when every script has been tried and the load is still current.
    if (current()) finishLoad();
}

void HeadlessEngine::finishLoad() {
    load_.reset();
    if (alive()) client_->engineDidFinishLoad();
}

void HeadlessEngine::failLoad(LoadError::Code code, const std::string& description) {
    const std::string url = load_ ? load_->entry.request.url : std::string();
    load_.reset();
    if (alive()) client_->engineDidFailLoad({code, url, description});
}

void HeadlessEngine::cancelLoad() {
    if (!load_) return;
    // load_ is emptied before the client hears of it, so the client can start a new load from its
    // callback.
    auto load = std::move(*load_);
    load_.reset();
    base::RunLoop::main().cancel(load.timeout);
    if (load.fetch) load.fetch->cancel();
    if (alive()) client_->engineDidFailLoad({LoadError::Code::Cancelled, load.entry.request.url, "The load was cancelled."});
}

void HeadlessEngine::closeDocument() {
    document_.reset();
    const std::size_t open = openFrameLoads_;
    openFrameLoads_ = 0;
    // Each frame load that has been started but not finished gets its own Cancelled report, named
    // with the page's address.
    for (std::size_t i = 0; i < open && alive(); ++i)
        client_->engineDidFailLoad({LoadError::Code::Cancelled, currentURL_, "The frame's load was cancelled."});
}

void HeadlessEngine::frameNavigation(std::uint64_t documentSerial, const std::string& url) {
    auto keepAlive = shared_from_this();
    if (!alive() || documentSerial != documentSerial_) return;
    if (!client_->engineShouldStartLoad({url}, NavigationType::Other)) return;
    // Checked again because the client callback may have changed the page or the client.
    if (!alive() || documentSerial != documentSerial_) return;
    ++openFrameLoads_;
    client_->engineDidStartLoad();
    // The frame load finishes on a later turn. It is dropped if closeDocument has already reported
    // it as failed.
    base::postToMain([weak = weak_from_this(), documentSerial] {
        auto self = weak.lock();
        if (!self || documentSerial != self->documentSerial_ || self->openFrameLoads_ == 0) return;
        --self->openFrameLoads_;
        if (self->alive()) self->client_->engineDidFinishLoad();
    });
}

std::optional<std::string> HeadlessEngine::resolve(const std::string& href) const {
    if (const auto absolute = boost::urls::parse_uri(href)) return std::string(absolute->buffer());
    const auto reference = boost::urls::parse_uri_reference(href);
    const auto base = boost::urls::parse_uri(currentURL_);
    if (!reference || !base) return std::nullopt;
    boost::urls::url resolved;
    if (!boost::urls::resolve(*base, *reference, resolved)) return std::nullopt;
    return std::string(resolved.buffer());
}

}  // namespace web
