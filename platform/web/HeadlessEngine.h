#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/net/Response.h"
#include "platform/web/HtmlScanner.h"
#include "platform/web/NavigationType.h"
#include "platform/web/ScriptDocument.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebEngineClient.h"

namespace net {
class Operation;
}  // namespace net

namespace web {

// The engine of headless runs and tests. It is not a browser: it renders nothing and lays
// nothing out. It fetches a page through the shared HTTP transport (or takes it as a text),
// reads its title, and runs its inline and linked scripts in order in JavaScriptCore with a
// small document shim (window, document.title, location, iframes whose source change is a
// frame navigation, timers on the run loop). Frame navigations are offered to the client and,
// when allowed, start and finish without fetching anything. Setting location.href loads a new
// page; setting location.hash only changes the address. History entries are loaded anew when
// revisited. Any HTTP answer is shown as a page; only a missing answer fails the load, and an
// address that is not http or https fails as a bad address. A page the server redirected is
// offered to the client again under its final address and, when allowed, shown under it.
// A script handed to evaluateJavaScript runs only in the page that was current at the call.
class HeadlessEngine final : public WebEngine,
                             public ScriptDocument::Host,
                             public std::enable_shared_from_this<HeadlessEngine> {
public:
    static std::shared_ptr<HeadlessEngine> create(WebEngineClient& client);
    ~HeadlessEngine() override;

    void detach() override { client_ = nullptr; }

    void loadRequest(const URLRequest& request) override;
    void loadHTMLString(const std::string& html, const std::string& baseURL) override;
    void followLink(const std::string& href) override;
    bool canGoBack() const override;
    void goBack() override;
    std::string currentURL() const override { return currentURL_; }
    bool isLoading() const override { return waitingNavigations_ > 0 || load_.has_value(); }
    std::string title() const override;
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion) override;

private:
    // A page of the history: its request, and its text when it was given as one.
    struct Entry {
        URLRequest request;
        std::optional<std::string> html;
    };
    // The main frame's load in progress.
    struct Load {
        std::uint64_t serial = 0;
        Entry entry;
        std::optional<std::size_t> historyIndex;   // set when going through the history
        std::shared_ptr<net::Operation> fetch;
        base::RunLoop::TaskId timeout = 0;
        std::vector<HtmlScanner::Script> scripts;
        std::size_t nextScript = 0;
    };

    explicit HeadlessEngine(WebEngineClient& client) : client_(&client) {}

    void pageNavigate(const std::string& href) override;
    void pageNavigateFrame(const std::string& href) override;
    void pageChangedURL(const std::string& url) override;

    // Posts a navigation of the main frame; it is dropped when `documentSerial` is given and
    // another document has come meanwhile.
    void postNavigation(Entry entry, NavigationType type, std::optional<std::size_t> historyIndex,
                        std::optional<std::uint64_t> documentSerial = {});
    void navigate(Entry entry, NavigationType type, std::optional<std::size_t> historyIndex);
    // Fetches for the current load; `arrived` gets the response, or nothing after the time-out.
    using Arrival = std::function<void(HeadlessEngine&, const std::optional<net::Response>&)>;
    void startFetch(const std::string& url, Arrival arrived);
    void documentArrived(const std::optional<net::Response>& response);
    // Asks the client about the address a redirect led to; on yes the load goes on under it,
    // on no the load fails. False when the load does not go on.
    bool followRedirect(const std::string& url);
    void commit(const std::string& html);
    void runScripts(std::uint64_t serial);
    void finishLoad();
    void failLoad(LoadError::Code code, const std::string& description);
    void cancelLoad();
    // Closes the page; its frames' open loads are reported as cancelled.
    void closeDocument();
    void frameNavigation(std::uint64_t documentSerial, const std::string& url);
    std::optional<std::string> resolve(const std::string& href) const;
    bool alive() const { return client_ != nullptr; }
    // Whether the load of this serial is still the one in progress.
    bool isCurrentLoad(std::uint64_t serial) const { return load_ && load_->serial == serial; }

    WebEngineClient* client_;
    std::vector<Entry> history_;
    std::size_t historyIndex_ = 0;   // meaningful while history_ is not empty
    std::string currentURL_;
    std::unique_ptr<ScriptDocument> document_;
    std::uint64_t documentSerial_ = 0;
    std::size_t openFrameLoads_ = 0;
    std::optional<Load> load_;
    std::uint64_t nextLoadSerial_ = 1;
    std::size_t waitingNavigations_ = 0;   // posted and not yet decided
};

}  // namespace web
