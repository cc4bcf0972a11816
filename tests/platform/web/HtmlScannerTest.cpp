/*
 * Checks web::HtmlScanner::scan, which pulls a page's title and scripts out of HTML text. Tag
 * names match in any case, the title has entities decoded and spaces trimmed, and script bodies
 * are kept raw even when they hold "<". Comments, non-JavaScript script types, and tags whose
 * names only begin with "script" or "title" are passed over.
 */
#include "platform/web/HtmlScanner.h"

#include <gtest/gtest.h>

#include "tests/support/TaskEnvironment.h"

namespace {

class HtmlScannerTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(HtmlScannerTest, FindsTheTitleAndTheScriptsInDocumentOrder) {
    const auto page = web::HtmlScanner::scan(R"(<!DOCTYPE html><html><head>
        <TITLE> Orders &amp; coupons </TITLE>
        <script src="lib/a.js"></script>
        <script type="text/javascript">var x = '<b>';</script>
        </head><body><Script SRC='b.js' defer></Script>
        <script>if (1 < 2) { done = true; }</SCRIPT></body></html>)");

    EXPECT_EQ(page.title, "Orders & coupons");
    // Scripts keep document order across head and body. Each has either a src, quoted with either
    // kind of quote, or its inline text.
    ASSERT_EQ(page.scripts.size(), 4u);
    EXPECT_EQ(page.scripts[0].src, "lib/a.js");
    EXPECT_EQ(page.scripts[1].text, "var x = '<b>';");
    EXPECT_EQ(page.scripts[2].src, "b.js");
    EXPECT_EQ(page.scripts[3].text, "if (1 < 2) { done = true; }");
}

TEST_F(HtmlScannerTest, IgnoresCommentsOtherScriptTypesAndLookalikeTags) {
    struct Case {
        const char* name;
        const char* html;
        std::size_t scripts;
        const char* title;
    };
    const Case cases[] = {
        {"commented out", "<!-- <title>old</title><script>bad()</script> --><title>new</title>", 0, "new"},
        {"template type", "<script type=\"text/template\"><p>x</p></script><script>ok()</script>", 1, ""},
        {"module-like tag names", "<scripts>no</scripts><titles>no</titles>", 0, ""},
        {"unterminated script", "<script>tail()", 1, ""},
        {"only the first title", "<title>one</title><title>two</title>", 0, "one"},
    };
    // An unterminated script still counts as one, and a second title never replaces the first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = web::HtmlScanner::scan(c.html);
        EXPECT_EQ(page.scripts.size(), c.scripts);
        EXPECT_EQ(page.title, c.title);
    }
}

}  // namespace
