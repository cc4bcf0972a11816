/*
 * Tests the "gotourl" action in three layers. The first is the static pageAddress(), which appends
 * the data's extra keys to the url. The second is the static mayOpen(), which judges an address
 * for opening inside the app or outside it. The third is startCommand(), run against a real window
 * and navigation stack and from a bridged page. Opening inside pushes a KMBridgedWebViewController
 * onto the navigation controller; new_win opens through ui::Application, whose openedURLs records
 * each address. From a page, the answer is code 0 when something opened and -1 otherwise; a
 * covered page is not answered.
 */
#include "KMUIKit/BridgedWebView/KMOpenUrlBridgeAction.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// boost::json's as_object() throws when the text is not an object, so each case's data must be an
// object literal.
boost::json::object json(const char* text) { return boost::json::parse(text).as_object(); }

TEST(KMOpenUrlBridgeActionAddressTest, PairsFollowTheAddressEscapedOnlyWhereAURLNeedsIt) {
    struct Case { const char* name; const char* data; std::optional<std::string> address; };
    // The url is the base, and every other key except new_win is appended in the data's order. The
    // separator is "&" after an existing query or fragment and "?" otherwise. Values are
    // percent-escaped as UTF-8 where a URL needs it, existing %XX escapes are kept, and a lone "%"
    // becomes "%25". Numbers are written as plain decimals and true as 1. A missing or non-string
    // url gives nullopt.
    const Case cases[] = {
        {"no other key", R"({"url": "https://m.k.cn/p?a=1", "new_win": 0})", "https://m.k.cn/p?a=1"},
        {"existing query", R"({"url": "https://m.k.cn/p?a=1", "carid": "7"})", "https://m.k.cn/p?a=1&carid=7"},
        {"no query: a question mark first", R"({"url": "https://m.k.cn/p", "id": 5})", "https://m.k.cn/p?id=5"},
        {"a fragment takes the pairs", R"({"url": "https://m.k.cn/#act=x&km=1", "id": 5})",
         "https://m.k.cn/#act=x&km=1&id=5"},
        {"two keys in order, new_win left out", R"({"url": "https://m.k.cn/p", "b": "2", "new_win": 0, "a": "1"})",
         "https://m.k.cn/p?b=2&a=1"},
        {"a blank is escaped", R"({"url": "https://m.k.cn/p", "q": "a b"})", "https://m.k.cn/p?q=a%20b"},
        {"an escape stays as it is", R"({"url": "https://m.k.cn/p", "q": "a%20b"})", "https://m.k.cn/p?q=a%20b"},
        {"a lone percent is escaped", R"({"url": "https://m.k.cn/p", "q": "5%"})", "https://m.k.cn/p?q=5%25"},
        {"Chinese text and a hash in a value", R"({"url": "https://m.k.cn/p", "q": "洗#"})",
         "https://m.k.cn/p?q=%E6%B4%97%23"},
        {"numbers as plain decimals", R"({"url": "https://m.k.cn/p", "n": 1.5, "m": 100000000, "t": true})",
         "https://m.k.cn/p?n=1.5&m=100000000&t=1"},
        {"a blank in the address", R"({"url": "https://m.k.cn/a b"})", "https://m.k.cn/a%20b"},
        {"no url", R"({"id": 5})", std::nullopt},
        {"url not a text", R"({"url": 5})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KMOpenUrlBridgeAction::pageAddress(json(c.data)), c.address);
    }
}

TEST(KMOpenUrlBridgeActionAddressTest, OnlyWebAddressesOpenInsideAndScriptOrFileAddressesNowhere) {
    struct Case { const char* address; bool inside; bool outside; };
    // The second argument to mayOpen() selects outside opening. http and https in any letter case
    // pass both ways, sms passes only outside, and script, file, data and unparsable addresses
    // pass neither way.
    const Case cases[] = {
        {"https://m.k.cn/p", true, true},
        {"HTTP://m.k.cn/p", true, true},
        {"sms:10086", false, true},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
        {"data:text/html,x", false, false},
        {"not a url", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(KMOpenUrlBridgeAction::mayOpen(c.address, false), c.inside);
        EXPECT_EQ(KMOpenUrlBridgeAction::mayOpen(c.address, true), c.outside);
    }
}

class KMOpenUrlBridgeActionTest : public ::testing::Test {
protected:
    // The navigation controller becomes the window's visible root, with home at the bottom, so a
    // push has a live stack to land on.
    KMOpenUrlBridgeActionTest() {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        env.runUntilIdle();
    }
    bool run(const char* data, bool visible = true) {
        // Each run uses a fresh action and opens from home. The environment is then advanced so
        // that work the command posts has happened before the caller checks the stack or
        // openedURLs.
        const bool opened = std::make_shared<KMOpenUrlBridgeAction>()->startCommand(boost::json::parse(data), visible, home);
        env.advance(1);
        return opened;
    }
    std::shared_ptr<KMBridgedWebViewController> topPage() {
        // This is null when the top screen is not a bridged web page, which is why the test
        // asserts it before dereferencing.
        return std::dynamic_pointer_cast<KMBridgedWebViewController>(navigation->topViewController());
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    std::shared_ptr<ui::ViewController> home = ui::make<ui::ViewController>();
    std::shared_ptr<ui::NavigationController> navigation = ui::make<ui::NavigationController>(home);
};

TEST_F(KMOpenUrlBridgeActionTest, APageOpensOnTheScreensStackOrOutsideWithNewWin) {
    // new_win 0 means inside, and carid is appended after the existing query.
    ASSERT_TRUE(run(R"({"url": "https://m.k.cn/p?a=1", "new_win": 0, "carid": 7})"));
    ASSERT_TRUE(topPage());
    EXPECT_EQ(topPage()->url, "https://m.k.cn/p?a=1&carid=7");

    // new_win given as the string "1" still counts as outside. The stack keeps just home and the
    // page pushed above.
    ASSERT_TRUE(run(R"({"url": "https://m.k.cn/q", "new_win": "1"})"));
    EXPECT_EQ(ui::Application::shared().openedURLs, std::vector<std::string>{"https://m.k.cn/q"});
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "nothing more pushed";
}

TEST_F(KMOpenUrlBridgeActionTest, RefusedAddressesAndCoveredCommandsOpenNothing) {
    // Script and file addresses are refused even for outside opening, and sms is refused inside.
    // Data without a url, or data that is not an object, opens nothing.
    for (const char* data : {R"j({"url": "javascript:alert(1)"})j", R"({"url": "file:///etc/passwd", "new_win": 1})",
                             R"({"url": "sms:10086"})", R"({"new_win": 0})", R"([1])"}) {
        SCOPED_TRACE(data);
        EXPECT_FALSE(run(data));
    }
    // A command on a screen that is not visible is refused even for a valid web address.
    EXPECT_FALSE(run(R"({"url": "https://m.k.cn/p"})", false)) << "not visible";
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(ui::Application::shared().openedURLs.empty());
}

}  // namespace

namespace {

class KMOpenUrlBridgeActionPageTest : public bridgetest::BridgeActionTest {
protected:
    std::vector<std::string> pushedAddresses() const {
        std::vector<std::string> addresses;
        for (const auto& screen : navigation->viewControllers()) {
            const auto opened = std::dynamic_pointer_cast<KMBridgedWebViewController>(screen);
            // The fixture's own page is skipped, so the vector lists only screens that gotourl
            // pushed; a screen with no url shows as "".
            if (opened && opened != page) addresses.push_back(opened->url.value_or(""));
        }
        return addresses;
    }
};

TEST_F(KMOpenUrlBridgeActionPageTest, APageOpensAddressesInsideOrOutsideAndLearnsWhichItMayNot) {
    const auto done = json(R"([{"code": 0, "message": "返回成功"}])");
    const auto refused = json(R"([{"code": -1, "message": "地址无效"}])");
    struct Case {
        const char* name;
        const char* data;
        const char* inside;
        const char* outside;
    };
    // inside is the address expected to be pushed and outside the one expected in openedURLs. When
    // both are null the command is refused with the invalid-address answer.
    const Case cases[] = {
        {"existing query, one number", R"({"url": "https://m.k.cn/p?a=1", "new_win": 0, "id": 5})",
         "https://m.k.cn/p?a=1&id=5", nullptr},
        {"new_win 1 goes to the system", R"({"url": "https://m.k.cn/p?a=1", "new_win": 1, "id": 5})", nullptr,
         "https://m.k.cn/p?a=1&id=5"},
        {"two keys in order", R"({"url": "https://m.k.cn/p?a=1", "z": "1", "b": "2"})", "https://m.k.cn/p?a=1&z=1&b=2",
         nullptr},
        {"no query", R"({"url": "https://m.k.cn/p", "id": 5})", "https://m.k.cn/p?id=5", nullptr},
        {"a fragment", R"({"url": "https://m.k.cn/#act=x&km=1", "id": 5})", "https://m.k.cn/#act=x&km=1&id=5",
         nullptr},
        {"a blank and an escape", R"({"url": "https://m.k.cn/p", "q": "a b", "r": "a%20b"})",
         "https://m.k.cn/p?q=a%20b&r=a%20b", nullptr},
        {"sms for the system", R"({"url": "sms:10086", "new_win": 1})", nullptr, "sms:10086"},
        {"sms inside", R"({"url": "sms:10086"})", nullptr, nullptr},
        {"script", R"j({"url": "javascript:alert(1)", "new_win": 1})j", nullptr, nullptr},
        {"script in capitals", R"j({"url": "JavaScript:alert(1)"})j", nullptr, nullptr},
        {"file", R"({"url": "file:///etc/passwd", "new_win": 1})", nullptr, nullptr},
        {"data", R"({"url": "data:text/html,<b>x</b>", "new_win": 1})", nullptr, nullptr},
        {"unparsable", R"({"url": "http://[m.k.cn/p", "new_win": 1})", nullptr, nullptr},
        {"no url", R"({"new_win": 1})", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Snapshots taken before each case let it check only its own additions to the stack and
        // the opened list.
        const auto pushedBefore = pushedAddresses();
        const auto openedBefore = ui::Application::shared().openedURLs;
        ask("gotourl", json(c.data));
        env.advance(1);
        EXPECT_EQ(takeAnswers(), c.inside || c.outside ? done : refused);

        auto pushed = pushedBefore;
        if (c.inside) pushed.push_back(c.inside);
        EXPECT_EQ(pushedAddresses(), pushed);
        auto opened = openedBefore;
        if (c.outside) opened.push_back(c.outside);
        EXPECT_EQ(ui::Application::shared().openedURLs, opened);
        if (c.inside) {
            // Popping back to the page after each push makes every case start from the same stack.
            navigation->popToViewController(page, false);
            env.advance(1);
        }
    }
}

TEST_F(KMOpenUrlBridgeActionPageTest, ACoveredPageIsNotAnsweredAndOpensNothing) {
    // With no data the page still gets the refusal answer while it is in the foreground.
    ask("gotourl");
    EXPECT_EQ(takeAnswers(), json(R"([{"code": -1, "message": "地址无效"}])")) << "no data";

    // Once the web view is marked as not in the foreground, neither an inside nor an outside
    // request is answered or carried out.
    webView()->setForgroundModel(false);
    ask("gotourl", json(R"({"url": "https://m.k.cn/p"})"));
    ask("gotourl", json(R"({"url": "https://m.k.cn/p", "new_win": 1})"));
    env.advance(1);
    EXPECT_EQ(takeAnswers(), json("[]"));
    EXPECT_TRUE(pushedAddresses().empty());
    EXPECT_TRUE(ui::Application::shared().openedURLs.empty());
    // The action table holds this entry as a shared action instance rather than any other
    // alternative of the variant, so the same object serves every call from the page.
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<KMBaseBridgeAction>>(webView()->actionDict.at("gotourl")))
        << "one instance serves the web view";
}

}  // namespace
