/*
 * Tests KMPageRelay, which becomes a web view's delegate, injects its page script into pages on
 * the service hosts, and carries JSON messages both ways. The page signals through a special URL,
 * and the relay then fetches the page's queue and hands each request to a named or default
 * handler. send() and callHandler() deliver messages to the page, and callbacks are matched later
 * by callback id. The fixture builds one relay over one web view with a ForwardingTarget for
 * passed-on navigations and a default handler that records each request. The cases cover timing,
 * escaping, host checks, redirects, signal matching, malformed queues, callbacks, logging, threads
 * and lifetime.
 */
#include "KMUIKit/BridgedWebView/KMPageRelay.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"

namespace {

namespace json = boost::json;
using bridgetest::kServiceHost;
using bridgetest::kServicePage;
using bridgetest::kWirePage;

// The relay's forwarding target: writes down the navigations and loads passed on to it.
class ForwardingTarget : public web::WebViewDelegate {
public:
    // This records "should <url>" and allows every navigation the relay forwards, so a forwarded
    // load is never blocked here.
    bool shouldStartLoad(web::WebView&, const web::URLRequest& request, web::NavigationType) override {
        events.push_back("should " + request.url);
        return true;
    }
    void didStartLoad(web::WebView&) override { events.push_back("start"); }
    void didFinishLoad(web::WebView&) override { events.push_back("finish"); }
    void didFailLoad(web::WebView&, const web::LoadError&) override { events.push_back("fail"); }

    std::vector<std::string> events;
};

class PageRelayTest : public ::testing::Test {
protected:
    PageRelayTest() {
        // The default handler records every request first and then calls answer only when a test
        // has set it, so tests can install or change answer after construction.
        relay = KMPageRelay::bridgeForWebView(webView, target,
                                              [this](const KMPageRelay::Data& data, const KMPageRelay::Responder& respond) {
                                                  requests.push_back(data);
                                                  if (answer) answer(data, respond);
                                              });
    }

    std::optional<std::string> evaluate(const std::string& script) {
        return bridgetest::evaluate(env, *webView, script);
    }
    void open(const std::string& url, const std::string& html) { bridgetest::open(env, *server, *webView, url, html); }
    // The page posts a request and the application sends a message: a served page fetches its
    // queue once, its request is handled and the message reaches it; any other page gets neither.
    void expectServed(bool served) {
        evaluate(R"(post([{data: {action: 'share'}}]))");
        relay->send(json::value("secret"));
        env.runUntilIdle();

        EXPECT_EQ(evaluate("fetches"), served ? "1" : "0");
        EXPECT_EQ(requests.size(), served ? 1u : 0u);
        EXPECT_EQ(evaluate("rawText.length"), served ? "1" : "0");
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    std::shared_ptr<web::WebView> webView = ui::make<web::WebView>(ui::Rect(0, 0, 320, 480));
    std::shared_ptr<ForwardingTarget> target = std::make_shared<ForwardingTarget>();
    std::shared_ptr<KMPageRelay> relay;
    std::vector<KMPageRelay::Data> requests;
    std::function<void(const KMPageRelay::Data&, const KMPageRelay::Responder&)> answer;
};

TEST_F(PageRelayTest, ARequestFromThePageIsHandledAndAnsweredOnce) {
    answer = [](const KMPageRelay::Data&, const KMPageRelay::Responder& respond) {
        // The handler responds twice, but only the first response may reach the page.
        respond(json::value{{"code", 0}});
        respond(json::value{{"code", 1}});
    };
    open(kServiceHost + "orders.html", kServicePage);

    evaluate("ask({action: 'toast', data: {text: '你好'}})");

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], json::parse(R"({"action": "toast", "data": {"text": "你好"}})"));
    EXPECT_EQ(evaluate("JSON.stringify(answers)"), R"([{"code":0}])");
}

TEST_F(PageRelayTest, TheApplicationsMessageWithACallbackIsAnsweredByThePage) {
    open(kServiceHost + "orders.html", kServicePage);
    std::vector<KMPageRelay::Data> responses;

    // The service page echoes each received message back under "echo", which the callback records.
    relay->send(json::value{{"action", "resume"}},
                [&](const KMPageRelay::Data& responseData) { responses.push_back(responseData); });
    env.runUntilIdle();

    EXPECT_EQ(evaluate("JSON.stringify(received)"), R"([{"action":"resume"}])");
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0], json::parse(R"({"echo": {"action": "resume"}})"));
}

TEST_F(PageRelayTest, MessagesSentBeforeTheFirstLoadWaitForItsEnd) {
    relay->send(json::value("early one"));
    relay->send(json::value("early two"));
    // The messages are sent before any load exists, and the load is started without being answered
    // yet, so they must be held back.
    webView->loadRequest({kServiceHost + "wire.html"});
    env.runUntilIdle();
    // The page arrives, but a linked script keeps its load open.
    server->answerRaw("wire.html", std::string(kWirePage) + "<script src='slow.js'></script>");
    env.runUntilIdle();
    // The page's HTML has arrived, but the linked script is still pending, so the first load has
    // not finished and nothing has been delivered.
    EXPECT_EQ(evaluate("rawText.length"), "0");

    server->answerRaw("slow.js", "var slowDone = true;");
    env.runUntilIdle();
    // Once the load finishes, both held-back messages arrive in the order they were sent.
    EXPECT_EQ(evaluate("JSON.stringify(raw)"), R"([{"data":"early one"},{"data":"early two"}])");

    relay->send(json::value("late"));
    env.runUntilIdle();
    // After the first load has finished, a new message goes out at once without waiting for
    // another load.
    EXPECT_EQ(evaluate("raw.length"), "3") << "after the first load messages go at once";

    open(kServiceHost + "second.html", kWirePage);
    EXPECT_EQ(evaluate("raw.length"), "0") << "held-back messages are delivered once, to the first page only";
}

TEST_F(PageRelayTest, AFailedFirstLoadKeepsTheMessagesHeldBack) {
    relay->send(json::value("early"));
    webView->loadRequest({kServiceHost + "down.html"});
    env.runUntilIdle();
    // A failed first load does not count as the first finished load, so the message stays held for
    // the next load that succeeds.
    server->fail("down.html");
    env.runUntilIdle();

    open(kServiceHost + "wire.html", kWirePage);

    EXPECT_EQ(evaluate("rawText.join('|')"), R"({"data":"early"})");
}

TEST_F(PageRelayTest, HeldBackMessagesReachThePageAfterTheInjectedScript) {
    relay->send(json::value{{"action", "resume"}});
    open(kServiceHost + "orders.html", kServicePage);

    // readyCount 1 shows the injected script initialised exactly once before the held-back message
    // reached the page.
    EXPECT_EQ(evaluate("readyCount"), "1");
    EXPECT_EQ(evaluate("JSON.stringify(received)"), R"([{"action":"resume"}])");
}

TEST_F(PageRelayTest, PayloadsWithQuotesBackslashesAndLineBreaksArriveIntact) {
    // The text holds each character that could end or break a script string literal: quotes, a
    // backslash, a literal backslash-n, CR, LF, FF, U+2028, U+2029 and a tab, plus non-ASCII text.
    const std::string text = "quote \" apostrophe ' backslash \\ \\n lf \n cr \r ff \f ls \u2028 ps \u2029 tab \t 洗车 end";
    open(kServiceHost + "orders.html", kServicePage);
    KMPageRelay::Data echoed;

    relay->send(json::value{{"text", text}}, [&](const KMPageRelay::Data& responseData) { echoed = responseData; });
    env.runUntilIdle();

    EXPECT_EQ(evaluate("received[0].text"), text);
    ASSERT_TRUE(echoed);
    // The echo must bring the text back unchanged, which proves escaping holds in both directions.
    EXPECT_EQ(echoed->at_pointer("/echo/text"), json::value(text)) << "and back again";
}

TEST_F(PageRelayTest, ThePageScriptIsInjectedOnlyIntoPagesWithoutTheObject) {
    open(kServiceHost + "wire.html", kWirePage);
    // The wire page defines its own KamuroWebBridge, so the relay injects nothing and init stays
    // undefined.
    EXPECT_EQ(evaluate("KamuroWebBridge.own && typeof KamuroWebBridge.init"), "undefined");

    open(kServiceHost + "orders.html", kServicePage);
    EXPECT_EQ(evaluate("typeof KamuroWebBridge.init"), "function");
    EXPECT_EQ(evaluate("readyCount"), "1");

    // A frame's load is a load cycle of its own; the object is there now, so nothing is injected.
    evaluate("var frame = document.createElement('iframe'); frame.src = 'frame.html';"
             "document.body.appendChild(frame);");
    env.runUntilIdle();
    EXPECT_EQ(evaluate("readyCount"), "1");
}

TEST_F(PageRelayTest, PagesOffTheServiceHostsGetNoBridge) {
    struct Case {
        const char* name;
        std::string url;
        bool allowHttp;
        bool served;
    };
    // Only https pages on the service page host or API host are served. A foreign host and a host
    // that merely begins with the service host are not, and plain http is served only while
    // bridge_allow_http is "1".
    const Case cases[] = {
        {"page host", kServiceHost + "wire.html", false, true},
        {"API host", "https://api.kamuro.cn/slapi/page/wire.html", false, true},
        {"foreign host", "https://evil.example.com/wire.html", false, false},
        {"look-alike host", "https://m.kamuro.cn.evil.example.com/wire.html", false, false},
        {"plain http", "http://m.kamuro.cn/appv2/wire.html", false, false},
        {"plain http allowed for a local server", "http://m.kamuro.cn/appv2/wire.html", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::Settings::shared().set("bridge_allow_http", c.allowHttp ? "1" : "0");
        // Requests are cleared per case because expectServed counts them from zero.
        requests.clear();
        open(c.url, kWirePage);
        expectServed(c.served);
    }

    // Even the full service page gets no injected script on a foreign host.
    open("https://evil.example.com/orders.html", kServicePage);
    EXPECT_EQ(evaluate("typeof KamuroWebBridge"), "undefined");
}

TEST_F(PageRelayTest, ARedirectedPageIsJudgedByTheAddressItEndedOn) {
    struct Case {
        const char* name;
        std::string requested;
        std::string landed;
        bool served;
    };
    const Case cases[] = {
        {"redirected off the service hosts", kServiceHost + "wire.html", "https://evil.example.com/wire.html", false},
        {"redirected onto the service hosts", "https://short.example.com/go.html", kServiceHost + "wire.html", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        target->events.clear();
        webView->loadRequest({c.requested});
        env.runUntilIdle();
        // The pending request is answered with a redirect to the landed address carrying the wire
        // page.
        ASSERT_TRUE(server->answerRedirected("", c.landed, kWirePage));
        env.runUntilIdle();
        EXPECT_EQ(webView->currentURL(), c.landed);
        // The target sees both the requested and the redirected navigation around one start and
        // one finish, and the bridge decision follows the last address.
        EXPECT_EQ(target->events, (std::vector<std::string>{"should " + c.requested, "start", "should " + c.landed,
                                                            "finish"}));
        expectServed(c.served);
    }
}

TEST_F(PageRelayTest, OnlyTheExactSchemeAndHostSignal) {
    struct Case {
        const char* name;
        const char* url;
        bool flushes;
        bool forwarded;
    };
    // A fetch happens only for the lowercase scheme with the exact uppercase host, and any path is
    // ignored. Other hosts under the scheme are swallowed without a fetch or forwarding, while a
    // scheme in other letters is not the relay's and goes to the target.
    const Case cases[] = {
        {"signal", "kamurowb://__KAMUROWVJB_QUEUE_MESSAGE__/", true, false},
        {"signal with a path", "kamurowb://__KAMUROWVJB_QUEUE_MESSAGE__/more/path", true, false},
        {"host in other letter case", "kamurowb://__kamurowvjb_queue_message__/", false, false},
        {"another command", "kamurowb://something_else/x", false, false},
        {"scheme in other letter case", "KAMUROWB://__KAMUROWVJB_QUEUE_MESSAGE__/", false, true},
    };
    open(kServiceHost + "wire.html", kWirePage);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target->events.clear();
        const std::string before = evaluate("fetches").value_or("");
        // A queue is prepared first so that a fetch, if it happens, finds something; go() then
        // navigates to the case's URL.
        evaluate(std::string("outgoing = '[{\"data\":1}]'; go('") + c.url + "')");
        env.runUntilIdle();
        const std::string after = evaluate("fetches").value_or("");
        EXPECT_EQ(after != before, c.flushes);
        const bool forwarded = !target->events.empty() && target->events.front() == std::string("should ") + c.url;
        EXPECT_EQ(forwarded, c.forwarded);
        // The queue is emptied so a later case cannot pick up this one's message.
        evaluate("outgoing = '[]'");
    }
}

TEST_F(PageRelayTest, UnusableQueuesAreDroppedAndGoodMessagesOfABatchAreHandled) {
    struct Case {
        const char* name;
        const char* queueText;
        std::vector<json::value> handled;
    };
    // Text that is not JSON, is not an array, or is empty drops the whole queue. Inside an array,
    // elements that are not objects are skipped while the object elements are still handled, and
    // an object without data gives the handler an empty Data.
    const Case cases[] = {
        {"not JSON", "not json", {}},
        {"an object", R"({"data": 1})", {}},
        {"empty", "", {}},
        {"elements that are not objects", R"([1, {"data": "ok"}, "x", null, {"data": "two"}])", {"ok", "two"}},
        {"a request without data", "[{}]", {nullptr}},
    };
    open(kServiceHost + "wire.html", kWirePage);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        // Serialising the queue text as a JSON string makes it a valid script string literal for
        // postText().
        evaluate(std::string("postText(") + json::serialize(json::value(c.queueText)) + ")");
        env.runUntilIdle();
        ASSERT_EQ(requests.size(), c.handled.size());
        for (std::size_t i = 0; i < requests.size(); ++i)
            EXPECT_EQ(requests[i].value_or(nullptr), c.handled[i]) << "request " << i;
    }
    // After the loop, requests holds the last case's single request, which had no data.
    EXPECT_FALSE(requests[0].has_value()) << "a request without data gives the handler none";
}

TEST_F(PageRelayTest, ResponsesMatchCallbackIdsAndCarryNoneOrNull) {
    open(kServiceHost + "wire.html", kWirePage);
    std::vector<std::string> calls;
    relay->send(json::value("first"), [&](const KMPageRelay::Data& data) {
        calls.push_back(data ? json::serialize(*data) : "none");
    });
    relay->send(json::value("second"), [&](const KMPageRelay::Data& data) {
        calls.push_back(data ? json::serialize(*data) : "none");
    });
    env.runUntilIdle();
    // Callback ids are numbered km_cb_1, km_cb_2 in send order and travel with each message.
    EXPECT_EQ(evaluate("rawText.join('|')"),
              R"({"data":"first","callbackId":"km_cb_1"}|{"data":"second","callbackId":"km_cb_2"})");

    // km_cb_2 brings data and km_cb_1 brings none, so its callback gets nullopt. The repeated
    // km_cb_1 and the unknown id are ignored because each callback is removed once used.
    evaluate(R"(post([{responseId: 'km_cb_2', responseData: {ok: true}}, {responseId: 'km_cb_1'},
                      {responseId: 'km_cb_1', responseData: 'again'}, {responseId: 'unknown'}]))");
    EXPECT_EQ(calls, (std::vector<std::string>{R"({"ok":true})", "none"})) << "each callback runs once";

    // Responding with nullopt to a page request still sends a response, with responseData null
    // under the page's own callback id.
    answer = [](const KMPageRelay::Data&, const KMPageRelay::Responder& respond) { respond(std::nullopt); };
    evaluate(R"(post([{data: 'x', callbackId: 'page_cb_7'}, {data: 'y'}]))");
    env.runUntilIdle();
    EXPECT_EQ(evaluate("rawText[rawText.length - 1]"), R"({"responseId":"page_cb_7","responseData":null})");
    // rawText holds the two earlier sends plus this one response; the request without a callback
    // id produced nothing.
    EXPECT_EQ(evaluate("rawText.length"), "3") << "a request without callback id gets no response";
}

TEST_F(PageRelayTest, NamedHandlersReceiveTheirMessagesAndUnknownNamesAreDropped) {
    open(kServiceHost + "wire.html", kWirePage);
    std::vector<json::value> named;
    relay->registerHandler("ticket", [&](const KMPageRelay::Data& data, const KMPageRelay::Responder&) {
        named.push_back(data.value_or(nullptr));
    });

    // A message for an unregistered name is dropped rather than given to the default handler. Only
    // a message without handlerName reaches the default handler.
    evaluate(R"(post([{data: 1, handlerName: 'nobody'}, {data: 2, handlerName: 'ticket'}, {data: 3}]))");

    EXPECT_EQ(named, (std::vector<json::value>{2}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], json::value(3));

    // callHandler() addresses a handler on the page by putting handlerName next to the data.
    relay->callHandler("pageSide", json::value("d"));
    env.runUntilIdle();
    EXPECT_EQ(evaluate("rawText[0]"), R"({"data":"d","handlerName":"pageSide"})");
}

TEST_F(PageRelayTest, TheLogCutsLongTextsAndStaysSilentWithoutTheDebugSetting) {
    open(kServiceHost + "wire.html", kWirePage);
    // enableLogging() alone prints nothing while the bridge_debug_log setting is off.
    KMPageRelay::enableLogging();
    // {"data":"…"} adds 11 characters to the payload.
    const std::string exactly500 = std::string(489, 'a');
    const std::string over500 = std::string(490, 'b');

    testing::internal::CaptureStderr();
    relay->send(json::value(exactly500));
    env.runUntilIdle();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "logging needs the debug setting";

    base::Settings::shared().set("bridge_debug_log", "1");
    testing::internal::CaptureStderr();
    relay->send(json::value(exactly500));
    relay->send(json::value(over500));
    env.runUntilIdle();
    const std::string log = testing::internal::GetCapturedStderr();

    const std::string whole = R"(WVJB SEND: {"data":")" + exactly500 + "\"}\n";
    const std::string cut = R"(WVJB SEND: {"data":")" + over500 + "\" [...]\n";
    EXPECT_EQ(log, whole + cut);
}

TEST_F(PageRelayTest, StrayLoadReportsNeitherBreakTheCountNorReachTheTarget) {
    auto other = ui::make<web::WebView>(ui::Rect(0, 0, 10, 10));
    // Reports about another web view are neither forwarded nor counted.
    relay->didStartLoad(*other);
    relay->didFinishLoad(*other);
    EXPECT_TRUE(target->events.empty()) << "calls about another web view are ignored";

    // An unmatched fail followed by a finish on the relay's own web view must leave the load count
    // at zero. Otherwise the next load's finish would not count as the end of a cycle, and the
    // script would not be injected.
    relay->didFailLoad(*webView, {});
    relay->didFinishLoad(*webView);
    target->events.clear();
    open(kServiceHost + "orders.html", kServicePage);

    EXPECT_EQ(target->events, (std::vector<std::string>{"should " + kServiceHost + "orders.html", "start", "finish"}));
    EXPECT_EQ(evaluate("readyCount"), "1") << "the count came back to zero at the finish";
}

TEST_F(PageRelayTest, WithoutItsPageScriptAPageGetsNoBridge) {
    const std::filesystem::path emptyBundle = env.home() / "empty-bundle";
    std::filesystem::create_directories(emptyBundle);
    auto bare = ui::make<web::WebView>(ui::Rect(0, 0, 320, 480));
    // The bundle directory has no page script, and the target and handler are left empty, so
    // nothing can be injected and the held message has nowhere to go.
    auto bareRelay = KMPageRelay::bridgeForWebView(bare, {}, {}, emptyBundle.string());
    bareRelay->send(json::value{{"action", "resume"}});

    bridgetest::open(env, *server, *bare, kServiceHost + "orders.html", kServicePage);

    EXPECT_EQ(bridgetest::evaluate(env, *bare, "typeof KamuroWebBridge"), "undefined");
    EXPECT_EQ(bridgetest::evaluate(env, *bare, "readyCount"), "0");
}

TEST_F(PageRelayTest, AMessageSentOffTheUIThreadIsDeliveredByTheUIThread) {
    open(kServiceHost + "wire.html", kWirePage);
    std::atomic<bool> sent = false;

    std::thread worker([&] {
        relay->send(json::value("from a worker"));
        sent = true;
    });
    // The main run loop keeps serving while the worker's send() runs, so the worker's call returns
    // and the message is delivered on the UI thread.
    const bool returned = base::RunLoop::main().runUntil([&] { return sent.load(); });
    worker.join();
    env.runUntilIdle();

    EXPECT_TRUE(returned) << "the send came back";
    EXPECT_EQ(evaluate("rawText.join('|')"), R"({"data":"from a worker"})");
}

TEST_F(PageRelayTest, SendsFromFourThreadsAreEachAnsweredOnceWithTheirOwnCallbackInTheirOrder) {
    open(kServiceHost + "orders.html", kServicePage);
    constexpr int kThreads = 4;
    constexpr int kSends = 25;
    std::mutex mutex;
    // There is one slot per message at thread*kSends+i, and each slot collects the calls its
    // callback got, so a duplicate or misrouted answer shows up.
    std::vector<std::vector<json::value>> answers(kThreads * kSends);   // by message; written on the UI thread
    std::atomic<int> finished = 0;

    std::vector<std::thread> workers;
    for (int thread = 0; thread < kThreads; ++thread) {
        workers.emplace_back([&, thread] {
            for (int i = 0; i < kSends; ++i) {
                const json::value message = {{"thread", thread}, {"i", i}};
                // The slot is captured by value, so each callback keeps its own index after the
                // loop variable moves on.
                relay->send(message, [&, slot = thread * kSends + i](const KMPageRelay::Data& answer) {
                    std::lock_guard lock(mutex);
                    answers[static_cast<std::size_t>(slot)].push_back(answer.value_or(nullptr));
                });
            }
            ++finished;
        });
    }
    const bool allAnswered = base::RunLoop::main().runUntil([&] {
        // Evaluating a script gives the page a turn to answer messages it has received while the
        // loop waits.
        evaluate("0");   // lets the page answer what it has received
        std::lock_guard lock(mutex);
        return finished == kThreads &&
               std::all_of(answers.begin(), answers.end(), [](const auto& calls) { return !calls.empty(); });
    });
    for (auto& worker : workers) worker.join();
    env.runUntilIdle();

    EXPECT_TRUE(allAnswered);
    for (int thread = 0; thread < kThreads; ++thread) {
        for (int i = 0; i < kSends; ++i) {
            SCOPED_TRACE(::testing::Message() << "thread " << thread << " message " << i);
            const auto& calls = answers[static_cast<std::size_t>(thread * kSends + i)];
            ASSERT_EQ(calls.size(), 1u) << "answered once";
            EXPECT_EQ(calls[0], (json::value{{"echo", {{"thread", thread}, {"i", i}}}})) << "by its own callback";
        }
    }
    // Each thread's messages reached the page in the order that thread sent them.
    const json::value received = json::parse(evaluate("JSON.stringify(received)").value_or("[]"));
    // next holds the index each thread's following message must have. Threads may interleave
    // freely, but each thread's messages must arrive in order.
    std::vector<std::int64_t> next(kThreads, 0);
    for (const auto& message : received.as_array()) {
        const auto thread = static_cast<std::size_t>(message.at("thread").as_int64());
        EXPECT_EQ(message.at("i").as_int64(), next[thread]++) << "thread " << thread;
    }
    EXPECT_EQ(received.as_array().size(), static_cast<std::size_t>(kThreads * kSends));
}

TEST_F(PageRelayTest, WhatReachesThePageIsJSONItCanParse) {
    open(kServiceHost + "wire.html", kWirePage);
    struct Case { const char* name; json::value data; const char* arrives; };   // arrives: as a script value
    // Values JSON cannot carry must still arrive parseable: infinity becomes the largest double,
    // NaN becomes 0, and an invalid UTF-8 byte becomes U+FFFD.
    const Case cases[] = {
        {"infinity", json::value(HUGE_VAL), "1.7976931348623157e+308"},
        {"NaN", json::array{std::nan("")}, "[0]"},
        {"invalid UTF-8", json::value("bad \xff"), "'bad \\ufffd'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        evaluate("raw = []; rawText = [];");
        relay->send(c.data);
        env.runUntilIdle();
        EXPECT_EQ(evaluate("String(raw.length) + '/' + rawText.length"), "1/1") << "the page parsed it";
        // Both sides go through JSON.stringify, so the check compares values rather than the
        // script's text form.
        EXPECT_EQ(evaluate(std::string("String(JSON.stringify(raw[0].data) === JSON.stringify(") + c.arrives + "))"),
                  "true");
    }
}

TEST_F(PageRelayTest, ARelayThatGoesAwayLeavesTheWebViewWithoutDelegate) {
    // The web view holds its delegate weakly, so destroying the relay leaves it expired, and a
    // later load gets no injected script.
    relay.reset();
    EXPECT_TRUE(webView->delegate.expired());
    open(kServiceHost + "orders.html", kServicePage);
    EXPECT_EQ(evaluate("typeof KamuroWebBridge"), "undefined");
}

}  // namespace
