#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/web/URLRequest.h"

namespace web {

// The engine behind a web view: loads pages, keeps their history and runs their scripts.
// Everything it reports goes to its WebEngineClient, later and through the run loop, never
// inside the call that caused it. The headless engine implements it; a real browser engine
// can take its place without the web view's users noticing.
class WebEngine {
public:
    // The script's completion value as text, or nothing when the script threw, ended in
    // undefined, or no page was there to run it.
    using ScriptCompletion = std::function<void(const std::optional<std::string>& result)>;

    virtual ~WebEngine() = default;

    // The client is going away: report nothing more to it.
    virtual void detach() = 0;

    virtual void loadRequest(const URLRequest& request) = 0;
    virtual void loadHTMLString(const std::string& html, const std::string& baseURL) = 0;
    // As if the user tapped a link to `href` (resolved against the current page).
    virtual void followLink(const std::string& href) = 0;

    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;

    virtual std::string currentURL() const = 0;   // empty before the first page
    // A navigation of the main frame has been asked for and has not ended yet.
    virtual bool isLoading() const = 0;
    virtual std::string title() const = 0;

    // Runs `script` in the current page later, in the order of the calls, and hands its result
    // to `completion` (when given) on the UI thread. When another page has come meanwhile the
    // script does not run and the completion gets no result. Nothing runs once the engine has gone.
    virtual void evaluateJavaScript(const std::string& script, ScriptCompletion completion) = 0;
};

}  // namespace web
