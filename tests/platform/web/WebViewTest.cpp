/*
 * Drives web::WebView against net::FakeTransport and a test run loop. Each test loads a page,
 * answers its requests by route, drains or advances the TaskEnvironment, and then checks the
 * delegate's call log, the view's title, address and history, and the results of scripts run in
 * the page. Delegate calls and script results come through the run loop, so each step meant to
 * produce them is followed by runUntilIdle or advance. Fixture members are built in declaration
 * order, so the transport is installed before the web view exists.
 */
#include "platform/web/WebView.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/FakeTransport.h"
#include "platform/ui/Renderer.h"
#include "platform/web/ScriptDocument.h"
#include "tests/support/Pixels.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Writes down every delegate call as one line, and refuses the navigations a test names.
class RecordingDelegate : public web::WebViewDelegate {
public:
    // A navigation is refused only when a test has set refuse and it returns true for the address.
    // Each call is logged as its type, the address and any " refused", so tests can compare whole
    // sequences.
    bool shouldStartLoad(web::WebView&, const web::URLRequest& request, web::NavigationType type) override {
        const bool allowed = !refuse || !refuse(request.url);
        events.push_back(std::string(type == web::NavigationType::LinkClicked    ? "link "
                                     : type == web::NavigationType::BackForward ? "back "
                                                                                 : "other ") +
                         request.url + (allowed ? "" : " refused"));
        return allowed;
    }
    void didStartLoad(web::WebView&) override { events.push_back("start"); }
    void didFinishLoad(web::WebView&) override { events.push_back("finish"); }
    void didFailLoad(web::WebView&, const web::LoadError& error) override {
        // Connection failures and any code not named here log plain "fail".
        events.push_back(error.code == web::LoadError::Code::Cancelled  ? "fail cancelled"
                         : error.code == web::LoadError::Code::TimedOut ? "fail timed out"
                         : error.code == web::LoadError::Code::BadURL   ? "fail bad address"
                                                                        : "fail");
    }

    std::function<bool(const std::string& url)> refuse;
    std::vector<std::string> events;
};

class WebViewTest : public ::testing::Test {
protected:
    WebViewTest() {
        // Set before any load, so the very first navigation request is recorded.
        webView->delegate = delegate;
    }

    // The completion fills result only while the run loop runs, so the loop is drained before
    // returning. nullopt stands for undefined, a thrown error, or a script that never ran.
    std::optional<std::string> evaluate(const std::string& script) {
        std::optional<std::string> result;
        webView->evaluateJavaScript(script, [&](const std::optional<std::string>& value) { result = value; });
        env.runUntilIdle();
        return result;
    }

    // Loads the page and answers it with `html`.
    void open(const std::string& url, const std::string& route, const std::string& html) {
        // The first drain lets the request reach the transport so there is something to answer;
        // the second lets the page be parsed and its scripts run.
        webView->loadRequest({url});
        env.runUntilIdle();
        ASSERT_TRUE(server->answerRaw(route, html));
        env.runUntilIdle();
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<web::WebView> webView = ui::make<web::WebView>(ui::Rect(0, 0, 320, 480));
};

using Events = std::vector<std::string>;

TEST_F(WebViewTest, LoadsAPageThroughTheTransportAndRunsItsScriptsInOrder) {
    webView->loadRequest({"https://h5.example.com/site/index.html"});
    EXPECT_TRUE(delegate->events.empty()) << "nothing is reported inside loadRequest";
    env.runUntilIdle();
    EXPECT_EQ(delegate->events, (Events{"other https://h5.example.com/site/index.html", "start"}));

    // Four scripts: two inline, one relative link resolved against site/, and one absolute link
    // that will be answered with a 404.
    server->answerRaw("index.html", R"(<html><head><title>Wallet</title>
        <script>var order = ['inline one'];</script>
        <script src="js/two.js"></script>
        <script src="https://cdn.example.com/missing.js"></script>
        <script>order.push('inline three');</script></head></html>)");
    env.runUntilIdle();
    // The later inline script waits for the linked one before it, and the load does not finish
    // while a linked script is unanswered.
    EXPECT_EQ(delegate->events.size(), 2u) << "the linked script is still being fetched";
    ASSERT_EQ(server->requestsTo("site/js/two.js").size(), 1u) << "linked addresses resolve against the page";
    server->answerRaw("two.js", "order.push('linked two');");
    env.runUntilIdle();
    // A failed linked script is skipped; the scripts after it still run and the load finishes.
    server->answerRaw("missing.js", "not found", 404);
    env.runUntilIdle();

    EXPECT_EQ(delegate->events.back(), "finish");
    EXPECT_EQ(webView->title(), "Wallet");
    EXPECT_EQ(webView->currentURL(), "https://h5.example.com/site/index.html");
    // "linked two" sits between the inline scripts, so the linked script ran in its place in the
    // page, not when its answer arrived.
    EXPECT_EQ(evaluate("order.join(',')"), "inline one,linked two,inline three");
}

TEST_F(WebViewTest, ScriptResultsArriveLaterThroughTheRunLoop) {
    webView->loadHTMLString("<script>var answer = 42;</script>");
    env.runUntilIdle();

    bool called = false;
    // The completion is never called inside evaluateJavaScript, even on a page that has already
    // loaded.
    webView->evaluateJavaScript("answer", [&](const std::optional<std::string>&) { called = true; });
    EXPECT_FALSE(called);
    env.runUntilIdle();
    EXPECT_TRUE(called);

    // Results are strings: a number as its text and a JSON string as is. A page loaded from a
    // string with no address lives at about:blank.
    EXPECT_EQ(evaluate("answer + 1"), "43");
    EXPECT_EQ(evaluate("JSON.stringify({a: [1, 'x']})"), "{\"a\":[1,\"x\"]}");
    EXPECT_EQ(evaluate("undefined"), std::nullopt);
    EXPECT_EQ(evaluate("throw new Error('boom')"), std::nullopt);
    EXPECT_EQ(evaluate("typeof document.createElement"), "function");
    EXPECT_EQ(webView->currentURL(), "about:blank");
}

TEST_F(WebViewTest, ARefusedNavigationReportsNoLoad) {
    delegate->refuse = [](const std::string& url) { return url.find("blocked") != std::string::npos; };
    webView->loadRequest({"https://h5.example.com/blocked.html"});
    env.runUntilIdle();

    // Nothing follows the refused request: no start, no request at the transport, and the view
    // keeps its empty address.
    EXPECT_EQ(delegate->events, (Events{"other https://h5.example.com/blocked.html refused"}));
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(webView->currentURL(), "");
}

TEST_F(WebViewTest, AFrameSourceChangeAsksTheDelegateAndLoadsOnlyWhenAllowed) {
    delegate->refuse = [](const std::string& url) { return url.rfind("signal:", 0) == 0; };
    // The frame's source is set before it is attached and again later through ping. Each change,
    // the attach included, goes through shouldStartLoad as "other".
    webView->loadHTMLString(R"(<script>
        var frame = document.createElement('iframe');
        frame.style.display = 'none';
        frame.src = 'signal://before-attach';
        document.documentElement.appendChild(frame);
        function ping(address) { frame.src = address; }
    </script>)", "https://h5.example.com/page.html");
    env.runUntilIdle();
    EXPECT_EQ(delegate->events, (Events{"other https://h5.example.com/page.html", "start", "finish",
                                        "other signal://before-attach refused"}))
        << "appending a frame with a source navigates it";

    delegate->events.clear();
    evaluate("ping('signal://again')");
    // The relative address resolves against the page's address. The frame's load reports start and
    // finish, but only the frame moves.
    evaluate("ping('sub.html')");
    env.runUntilIdle();
    EXPECT_EQ(delegate->events, (Events{"other signal://again refused", "other https://h5.example.com/sub.html",
                                        "start", "finish"}));
    EXPECT_EQ(webView->currentURL(), "https://h5.example.com/page.html") << "a frame never moves the main page";
}

TEST_F(WebViewTest, TimersRunOnTheRunLoopClockAndCanBeCleared) {
    webView->loadHTMLString(R"(<script>
        var fired = [];
        setTimeout(function (what) { fired.push(what); }, 500, 'half');
        var cleared = setTimeout(function () { fired.push('cleared'); }, 100);
        clearTimeout(cleared);
        setTimeout(function () { fired.push('now'); });
    </script>)");
    // Extra setTimeout arguments reach the callback ("half"), a missing delay runs on the next
    // drain ("now"), and a cleared timer never fires.
    env.runUntilIdle();
    EXPECT_EQ(evaluate("fired.join()"), "now");
    // The 500 ms timer needs the clock to reach 0.5 s in total: 0.4 is not enough, and the further
    // 0.1 fires it.
    env.advance(0.4);
    EXPECT_EQ(evaluate("fired.join()"), "now");
    env.advance(0.1);
    EXPECT_EQ(evaluate("fired.join()"), "now,half");
}

TEST_F(WebViewTest, LoadsThatGetNoAnswerFailAndKeepThePreviousPage) {
    open("https://h5.example.com/first.html", "first.html", "<title>First</title>");

    struct Case {
        const char* name;
        std::function<void()> act;
        const char* event;
    };
    const Case cases[] = {
        {"no connection", [&] { server->fail("second.html"); }, "fail"},
        {"no answer within the time-out", [&] { env.advance(10); }, "fail timed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->events.clear();
        // The 10 is a time-out in seconds: in the second case, advancing the clock by 10 with no
        // answer fails the load as timed out.
        webView->loadRequest({"https://h5.example.com/second.html", 10});
        env.runUntilIdle();
        c.act();
        env.runUntilIdle();
        EXPECT_EQ(delegate->events, (Events{"other https://h5.example.com/second.html", "start", c.event}));
        // A failed load leaves the previous page, its title and its history as they were, and the
        // failed address is not added to history.
        EXPECT_EQ(webView->currentURL(), "https://h5.example.com/first.html");
        EXPECT_EQ(webView->title(), "First");
        EXPECT_FALSE(webView->canGoBack());
    }
}

TEST_F(WebViewTest, OnlyHttpAndHttpsAddressesAreFetched) {
    // Other schemes are asked about and started like any navigation, then fail as a bad address.
    for (const char* url : {"file:///etc/passwd", "ftp://h5.example.com/page.html", "tel:10086"}) {
        SCOPED_TRACE(url);
        delegate->events.clear();
        webView->loadRequest({url});
        env.runUntilIdle();
        EXPECT_EQ(delegate->events, (Events{std::string("other ") + url, "start", "fail bad address"}));
    }

    // The file-address script is skipped and the following inline one still runs. Only one request
    // is counted, the page itself, so neither this script nor the earlier addresses reached the
    // transport.
    open("https://h5.example.com/page.html", "page.html",
         "<script src='file:///etc/hosts'></script><script>var after = 'ran';</script>");
    EXPECT_EQ(evaluate("after"), "ran") << "a linked script that cannot be fetched is skipped";
    EXPECT_EQ(server->requests().size(), 1u) << "only the page itself was fetched";
}

TEST_F(WebViewTest, ANewNavigationCancelsTheLoadInProgress) {
    webView->loadRequest({"https://h5.example.com/slow.html"});
    env.runUntilIdle();
    // The new load starts while slow.html is unanswered. The old one is reported cancelled between
    // the ask for the new address and its start, and slow.html is no longer open at the transport.
    webView->loadRequest({"https://h5.example.com/fast.html"});
    env.runUntilIdle();
    server->answerRaw("fast.html", "<title>Fast</title>");
    env.runUntilIdle();

    EXPECT_EQ(delegate->events, (Events{"other https://h5.example.com/slow.html", "start",
                                        "other https://h5.example.com/fast.html", "fail cancelled", "start",
                                        "finish"}));
    EXPECT_EQ(server->openCount("slow.html"), 0u);
    EXPECT_EQ(webView->title(), "Fast");
}

TEST_F(WebViewTest, HistoryFollowsLinksAndGoesBackPageByPage) {
    open("https://h5.example.com/a.html", "a.html", "<title>A</title>");
    EXPECT_FALSE(webView->canGoBack());
    // The link resolves against a.html's address, and a script's location.href assignment
    // navigates as well; both pages enter history.
    webView->followLink("b.html");
    env.runUntilIdle();
    server->answerRaw("b.html", "<title>B</title>");
    env.runUntilIdle();
    evaluate("location.href = '/c.html'");
    env.runUntilIdle();
    server->answerRaw("c.html", "<title>C</title>");
    env.runUntilIdle();
    EXPECT_TRUE(webView->canGoBack());

    delegate->events.clear();
    // Going back fetches b.html again, asked about as "back", and keeps a.html behind it, so
    // canGoBack stays true until a.html is current.
    webView->goBack();
    env.runUntilIdle();
    server->answerRaw("b.html", "<title>B</title>");
    env.runUntilIdle();
    EXPECT_EQ(delegate->events, (Events{"back https://h5.example.com/b.html", "start", "finish"}));
    EXPECT_EQ(webView->title(), "B");
    EXPECT_TRUE(webView->canGoBack());

    webView->goBack();
    env.runUntilIdle();
    server->answerRaw("a.html", "<title>A</title>");
    env.runUntilIdle();
    EXPECT_EQ(webView->currentURL(), "https://h5.example.com/a.html");
    EXPECT_FALSE(webView->canGoBack());
}

TEST_F(WebViewTest, ARedirectedPageIsOfferedAgainAndLivesUnderItsFinalAddress) {
    webView->loadRequest({"https://h5.example.com/old/index.html#act=wallet"});
    env.runUntilIdle();
    // The redirect target is offered to the delegate again, with the original fragment put back
    // on, since the server never received it.
    server->answerRedirected("index.html", "https://m.example.com/new/index.html",
                             "<title>Moved</title><script src='js/app.js'></script>");
    env.runUntilIdle();
    EXPECT_EQ(delegate->events, (Events{"other https://h5.example.com/old/index.html#act=wallet", "start",
                                        "other https://m.example.com/new/index.html#act=wallet"}))
        << "the page keeps its fragment, which the server never sees";
    // The linked script resolves on the final host as new/js/app.js, and location.href inside it
    // reads the final address with its fragment.
    ASSERT_TRUE(server->answerRaw("new/js/app.js", "var base = location.href;"))
        << "linked addresses resolve against the final address";
    env.runUntilIdle();

    EXPECT_EQ(delegate->events.back(), "finish");
    EXPECT_EQ(webView->currentURL(), "https://m.example.com/new/index.html#act=wallet");
    EXPECT_EQ(evaluate("base"), "https://m.example.com/new/index.html#act=wallet");

    webView->followLink("next.html");
    env.runUntilIdle();
    ASSERT_TRUE(server->answerRaw("new/next.html", "<title>Next</title>"));
    env.runUntilIdle();
    delegate->events.clear();
    // Going back from the link asks for the redirected address, not the one first requested.
    webView->goBack();
    env.runUntilIdle();
    EXPECT_EQ(delegate->events, (Events{"back https://m.example.com/new/index.html#act=wallet", "start"}))
        << "the history keeps the final address";
}

TEST_F(WebViewTest, ARefusedRedirectFailsTheLoadAndKeepsThePreviousPage) {
    open("https://h5.example.com/first.html", "first.html", "<title>First</title>");
    delegate->refuse = [](const std::string& url) { return url.find("evil") != std::string::npos; };
    delegate->events.clear();

    webView->loadRequest({"https://h5.example.com/second.html"});
    env.runUntilIdle();
    // Refusing the redirect target cancels the load. The redirected page is never shown, its
    // script never runs, and the view is left idle on first.html.
    server->answerRedirected("second.html", "https://evil.example.com/landing.html",
                             "<title>Evil</title><script>var ran = true;</script>");
    env.runUntilIdle();

    EXPECT_EQ(delegate->events, (Events{"other https://h5.example.com/second.html", "start",
                                        "other https://evil.example.com/landing.html refused", "fail cancelled"}));
    EXPECT_EQ(webView->currentURL(), "https://h5.example.com/first.html");
    EXPECT_EQ(webView->title(), "First");
    EXPECT_FALSE(webView->canGoBack());
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(evaluate("typeof ran"), "undefined");
}

TEST_F(WebViewTest, AScriptRunsOnlyInThePageThatWasCurrentWhenItWasAskedFor) {
    open("https://h5.example.com/a.html", "a.html", "<script>var page = 'A';</script>");
    webView->loadRequest({"https://h5.example.com/b.html"});
    env.runUntilIdle();

    // A reply chain: the first answer, read in page A, asks for a second script while page B
    // is already on its way in.
    std::optional<std::string> first;
    std::optional<std::optional<std::string>> second;
    server->answerRaw("b.html", "<script>var page = 'B';</script>");
    // The first script is asked for while A is current and answers "A". The second, asked for from
    // inside that completion, belongs to A as well. B replaces A during the same drain, so the
    // second never runs in B and its completion gets nullopt.
    webView->evaluateJavaScript("page", [&](const std::optional<std::string>& result) {
        first = result;
        webView->evaluateJavaScript("page = 'changed by A'", [&](const std::optional<std::string>& late) { second = late; });
    });
    env.runUntilIdle();

    EXPECT_EQ(first, "A");
    ASSERT_TRUE(second.has_value()) << "the completion still runs";
    EXPECT_EQ(*second, std::nullopt) << "with no result";
    EXPECT_EQ(evaluate("page"), "B") << "page B never ran the script meant for page A";
}

TEST_F(WebViewTest, ChangingTheHashOnlyChangesTheAddress) {
    webView->loadHTMLString("<title>Page</title>", "https://h5.example.com/site/#act=order_list&km=1");
    env.runUntilIdle();
    EXPECT_EQ(evaluate("location.hash"), "#act=order_list&km=1");

    delegate->events.clear();
    // Only the hash changes, so there is no navigation and the delegate hears nothing. A title set
    // by script replaces the one from the title tag.
    evaluate("location.hash = 'act=wallet'; document.title = 'Changed'");
    env.runUntilIdle();
    EXPECT_TRUE(delegate->events.empty());
    EXPECT_EQ(webView->currentURL(), "https://h5.example.com/site/#act=wallet");
    EXPECT_EQ(webView->title(), "Changed");
}

TEST_F(WebViewTest, ReportsNothingOnceTheViewHasGone) {
    webView->loadRequest({"https://h5.example.com/page.html"});
    env.runUntilIdle();
    std::weak_ptr<web::WebView> gone = webView;
    // Released while its load is pending: the answer and a second of clock after it produce no
    // further delegate calls, though the fixture still holds the delegate.
    webView.reset();
    EXPECT_TRUE(gone.expired());
    server->answerRaw("page.html", "<script>setTimeout(function () {}, 10);</script>");
    env.advance(1);
    EXPECT_EQ(delegate->events, (Events{"other https://h5.example.com/page.html", "start"}));
}

TEST_F(WebViewTest, APageIsDrawnAsABoxWithItsTitle) {
    const auto inkedTitle = [&] {
        // Drawn at scale 1. The corner pixel must have the box colour, and any pixel in the inner
        // rectangle with red below 150 counts as title ink.
        const auto image = ui::Renderer::drawView(*webView, 1);
        EXPECT_TRUE(testsupport::pixelAtPoint(*image, 2, 2).near({242, 242, 242, 255}, 2)) << "the light box";
        return testsupport::anyPixel(*image, {8, 8, 304, 464}, [](const testsupport::Rgba& p) { return p.r < 150; });
    };
    EXPECT_FALSE(inkedTitle()) << "no page, no title";
    open("https://h5.example.com/wallet.html", "wallet.html", "<html><head><title>钱包</title></head></html>");
    ASSERT_EQ(webView->title(), "钱包");
    EXPECT_TRUE(inkedTitle());
}

TEST_F(WebViewTest, APagesScriptContextIsReleasedWhenThePageOrItsViewGoes) {
    // Counted against the contexts live before the test, so contexts left by other tests do not
    // matter.
    const std::size_t before = web::ScriptDocument::liveContexts();
    // A page that keeps values, a pending timer and a frame, and hands a value out to a script.
    const std::string page = R"(<script>
        var kept = {rows: [1, 2, 3], self: null}; kept.self = kept;
        setTimeout(function () { kept.fired = true; }, 5000);
        var frame = document.createElement('iframe');
        document.body.appendChild(frame);
        frame.src = 'https://h5.example.com/frame.html';
    </script>)";
    webView->loadHTMLString(page, "https://h5.example.com/one.html");
    env.runUntilIdle();
    EXPECT_EQ(evaluate("kept.rows.length"), "3");
    EXPECT_EQ(web::ScriptDocument::liveContexts(), before + 1);

    // The second page replaces the first's context rather than adding one, even though the first
    // held a self-referencing object, a pending timer and a frame.
    webView->loadHTMLString(page, "https://h5.example.com/two.html");
    env.runUntilIdle();
    EXPECT_EQ(evaluate("location.href"), "https://h5.example.com/two.html");
    EXPECT_EQ(web::ScriptDocument::liveContexts(), before + 1) << "the first page's context went with it";

    webView.reset();
    // The count is read after the clock has passed the page's 5 s timer.
    env.advance(10);
    EXPECT_EQ(web::ScriptDocument::liveContexts(), before) << "the view took its page's context with it";
}

}  // namespace
