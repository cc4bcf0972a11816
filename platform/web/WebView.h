#pragma once

#include <memory>
#include <string>

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebEngineClient.h"
#include "platform/web/WebViewDelegate.h"

namespace web {

// A view that shows web pages: loads a request or an HTML text, keeps the page history, runs
// scripts in the page and reports each frame's navigation and load to its delegate. The pages
// are run by an engine behind WebEngine (the headless engine here), so every report and
// every script result arrives later through the run loop. UI thread only.
class WebView : public ui::View, private WebEngineClient {
public:
    ~WebView() override;
    void init() override;   // adds the scroll view and starts the engine

    std::weak_ptr<WebViewDelegate> delegate;
    bool scalesPageToFit = false;   // stored: the headless engine lays nothing out
    std::shared_ptr<ui::ScrollView> scrollView;   // the page's scroller, filling the view

    virtual void loadRequest(const URLRequest& request);
    // `baseURL` is the page's address; without one the page is "about:blank".
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    // As if the user tapped a link to `href` in the page.
    void followLink(const std::string& href);

    bool canGoBack() const;
    void goBack();

    std::string currentURL() const;   // the main frame's address; empty before the first page
    bool isLoading() const;           // a main-frame navigation was asked for and has not ended
    std::string title() const;

    // Runs the script in the page later; the completion (when given) receives its result.
    void evaluateJavaScript(const std::string& script, WebEngine::ScriptCompletion completion = {});

    // The headless engine lays no page out: the view draws a light box with the page's title.
    void drawRect(ui::Canvas& canvas) override;
    std::string describe() const override;

protected:
    WebView() = default;
    explicit WebView(const ui::Rect& frame) : View(frame) {}

private:
    bool engineShouldStartLoad(const URLRequest& request, NavigationType navigationType) override;
    void engineDidStartLoad() override;
    void engineDidFinishLoad() override;
    void engineDidFailLoad(const LoadError& error) override;

    std::shared_ptr<WebEngine> engine_;
};

}  // namespace web
