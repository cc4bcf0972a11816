/*
 * Table test of KMCommandURL::parse. For each text it checks whether parsing succeeds and, when it
 * does, the command taken from the host and the query decoded into a JSON object of text values.
 * Expected data is written as JSON text and parsed with boost::json, and objects compare without
 * regard to key order.
 */
#include "app/KMCommandURL.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

namespace {

TEST(KMCommandURLTest, TheHostIsTheCommandAndTheQueryItsTextData) {
    // A command of nullopt means the text must not parse; its data is then never looked at.
    struct Case { const char* name; const char* url; std::optional<std::string> command; const char* data; };
    // Worked cases: "a=1=2&b=3" keeps only b; "?&" gives two empty parts, both the empty key with
    // an empty value, which collapse to one entry.
    const Case cases[] = {
        {"tab", "kamuro://tab?tab_selected=2", "tab", R"({"tab_selected": "2"})"},
        {"gotourl with an escaped page address",
         "kamuro://gotourl?url=https%3A%2F%2Fm.k.cn%2Fp%3Fa%3D1%26b%3D2&new_win=0&carid=7", "gotourl",
         R"({"url": "https://m.k.cn/p?a=1&b=2", "new_win": "0", "carid": "7"})"},
        {"a part without = is a key with an empty value", "kamuro://x?flag&a=1", "x", R"({"flag": "", "a": "1"})"},
        {"a part with two = is ignored", "kamuro://x?a=1=2&b=3", "x", R"({"b": "3"})"},
        {"a later key replaces an earlier one", "kamuro://x?a=1&a=2", "x", R"({"a": "2"})"},
        {"UTF-8 escapes decode", "kamuro://x?city=%E5%8C%97%E4%BA%AC", "x", R"({"city": "北京"})"},
        {"escapes that are no UTF-8 drop their part", "kamuro://x?a=%FF&b=1", "x", R"({"b": "1"})"},
        {"no query", "kamuro://tab", "tab", "{}"},
        {"empty parts", "kamuro://x?&", "x", R"({"": ""})"},
        {"capital scheme", "KAMURO://tab?tab_selected=2", std::nullopt, "{}"},
        {"another scheme", "https://tab?tab_selected=2", std::nullopt, "{}"},
        {"no URL", "kamuro://a b", std::nullopt, "{}"},
        {"empty text", "", std::nullopt, "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = KMCommandURL::parse(c.url);
        // An ASSERT inside the loop ends the whole test, so the cases after a mismatch are not
        // run.
        ASSERT_EQ(parsed.has_value(), c.command.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->command, *c.command);
        // as_object throws unless the expected text is a JSON object, which every case that parses
        // gives here.
        EXPECT_EQ(parsed->data, boost::json::parse(c.data).as_object());
    }
}

}  // namespace
