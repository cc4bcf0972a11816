/*
 * Implements WebView as a thin view over a HeadlessEngine, which init creates with the view as its
 * client. Load, history, address, title and script calls are passed straight to the engine. The
 * view draws a light box with the page title centred in it. Engine reports come back through the
 * WebEngineClient methods and go to the delegate while it exists; the destructor detaches the
 * engine so that later reports are dropped.
 */
#include "platform/web/WebView.h"

#include "platform/web/HeadlessEngine.h"

namespace web {
namespace {

constexpr double kTitleMargin = 8;
constexpr double kTitleFontSize = 14;

}  // namespace

void WebView::init() {
    View::init();
    scrollView = ui::make<ui::ScrollView>(bounds());
    // The scroll view follows the view's size in both directions.
    scrollView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    addSubview(scrollView);
    // Every forwarded call uses engine_ without a check, so init must run before any of them.
    engine_ = HeadlessEngine::create(*this);
}

WebView::~WebView() {
    // The check covers a view destroyed before init. Detaching stops reports from reaching this
    // destroyed client.
    if (engine_) engine_->detach();
}

void WebView::loadRequest(const URLRequest& request) { engine_->loadRequest(request); }

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    engine_->loadHTMLString(html, baseURL);
}

void WebView::followLink(const std::string& href) { engine_->followLink(href); }

bool WebView::canGoBack() const { return engine_->canGoBack(); }

void WebView::goBack() { engine_->goBack(); }

std::string WebView::currentURL() const { return engine_->currentURL(); }

bool WebView::isLoading() const { return engine_->isLoading(); }

std::string WebView::title() const { return engine_->title(); }

void WebView::evaluateJavaScript(const std::string& script, WebEngine::ScriptCompletion completion) {
    engine_->evaluateJavaScript(script, std::move(completion));
}

void WebView::drawRect(ui::Canvas& canvas) {
    // The half-point inset keeps the 1-point border fully inside the bounds.
    const ui::Rect box = canvas.bounds().inset(0.5, 0.5);
    canvas.setFillColor(ui::Color::white(0.95));
    canvas.fillRect(box);
    canvas.setLineWidth(1);
    canvas.setStrokeColor(ui::Color::white(0.8));
    canvas.strokeRect(box);
    ui::TextLayout layout{ui::TextAlignment::Center, 0, ui::LineBreakMode::TruncateTail, true};
    // Long titles are cut at the tail within the margins.
    canvas.drawText(ui::AttributedString(title()), canvas.bounds().inset(kTitleMargin, kTitleMargin),
                    ui::Font::system(kTitleFontSize), ui::Color::darkGrayColor(), layout);
}

std::string WebView::describe() const {
    const std::string url = currentURL();
    // The address is appended only once a page has one.
    return View::describe() + (url.empty() ? std::string() : " " + url);
}

// Each report keeps this view alive until the delegate has returned, since a delegate may
// close the screen that holds the view.
bool WebView::engineShouldStartLoad(const URLRequest& request, NavigationType navigationType) {
    auto keepAlive = shared_from_this();
    auto target = delegate.lock();
    // Without a delegate, every navigation is allowed.
    return !target || target->shouldStartLoad(*this, request, navigationType);
}

void WebView::engineDidStartLoad() {
    auto keepAlive = shared_from_this();
    if (auto target = delegate.lock()) target->didStartLoad(*this);
}

void WebView::engineDidFinishLoad() {
    auto keepAlive = shared_from_this();
    if (auto target = delegate.lock()) target->didFinishLoad(*this);
}

void WebView::engineDidFailLoad(const LoadError& error) {
    auto keepAlive = shared_from_this();
    if (auto target = delegate.lock()) target->didFailLoad(*this, error);
}

}  // namespace web
