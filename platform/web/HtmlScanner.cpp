/*
 * Scans an HTML text for comments, title tags and script tags, matching tag names without regard
 * to letter case. scan jumps from one "<" to the next. At a title or script start tag it reads the
 * attributes between the name and ">", takes the body up to the matching closing tag (or the end
 * of the text), and goes on after that closing tag's ">". Only the first title is kept, trimmed
 * and with a few entities decoded. Scripts whose type is absent, empty or a JavaScript type are
 * kept in order: linked ones by their trimmed src, inline ones by their raw body.
 */
#include "platform/web/HtmlScanner.h"

#include "platform/base/Text.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace web {

namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 127, which are negative as
// plain char on many platforms.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool isHtmlSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Position of `needle` (lower case) in `text` at or after `from`, ignoring letter case.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.size() > text.size()) return std::string_view::npos;
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        // Only the text side is lowered, so the needle must already be lower case: the text
        // "</TITLE" matches the needle "</title".
        if (std::equal(needle.begin(), needle.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                       [](char n, char t) { return n == lower(t); }))
            return at;
    }
    return std::string_view::npos;
}

// Decodes only the five listed entities in one pass, so a produced "&" is never decoded again:
// "&amp;lt;" gives "&lt;", not "<". Any other entity stays as written.
std::string decodeHtmlEntities(std::string_view text) {
    static const std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : entities) {
            if (text.substr(at, entity.size()) == entity) {
                out += character;
                at += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[at++];
    }
    return out;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && isHtmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isHtmlSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The attributes of a start tag's inside (between the tag name and ">"), names lower-cased.
std::map<std::string, std::string> attributes(std::string_view inside) {
    std::map<std::string, std::string> found;
    std::size_t at = 0;
    while (at < inside.size()) {
        while (at < inside.size() && (isHtmlSpace(inside[at]) || inside[at] == '/')) ++at;
        const std::size_t nameStart = at;
        while (at < inside.size() && !isHtmlSpace(inside[at]) && inside[at] != '=' && inside[at] != '/') ++at;
        // An empty name, such as a stray "=" at this point, stops the scan and drops the rest of
        // the tag.
        if (at == nameStart) break;
        std::string name = base::text::toLower(inside.substr(nameStart, at - nameStart));
        while (at < inside.size() && isHtmlSpace(inside[at])) ++at;
        std::string value;
        // A name without "=" gets an empty value, as for a bare async.
        if (at < inside.size() && inside[at] == '=') {
            ++at;
            while (at < inside.size() && isHtmlSpace(inside[at])) ++at;
            if (at < inside.size() && (inside[at] == '"' || inside[at] == '\'')) {
                const char quote = inside[at++];
                // An unclosed quote makes the value run to the end; at then lands one past the
                // size, which ends the outer loop.
                const std::size_t end = std::min(inside.find(quote, at), inside.size());
                value = inside.substr(at, end - at);
                at = end + 1;
            } else {
                const std::size_t valueStart = at;
                while (at < inside.size() && !isHtmlSpace(inside[at])) ++at;
                value = inside.substr(valueStart, at - valueStart);
            }
        }
        // emplace does not overwrite, so for a repeated name the first value wins.
        found.emplace(std::move(name), decodeHtmlEntities(value));
    }
    return found;
}

bool isScriptType(const std::map<std::string, std::string>& attrs) {
    const auto type = attrs.find("type");
    // A missing type counts as script, and a value of " Text/JavaScript " also counts once it is
    // trimmed and lowered, while "module" does not.
    if (type == attrs.end()) return true;
    const std::string value = base::text::toLower(trimmed(type->second));
    return value.empty() || value == "text/javascript" || value == "application/javascript";
}

// A start tag `<name ...>` at `at`; the end of its name must be a space, "/" or ">".
bool startsTag(std::string_view html, std::size_t at, std::string_view name) {
    // The delimiter check after the name keeps "<titles" or "<scriptx" from being taken for the
    // tag. A name that ends exactly at the end of the text fails, since after must lie inside it.
    if (html.substr(at, 1) != "<" || findNoCase(html.substr(at + 1, name.size()), name, 0) != 0) return false;
    const std::size_t after = at + 1 + name.size();
    return after < html.size() && (isHtmlSpace(html[after]) || html[after] == '>' || html[after] == '/');
}

}  // namespace

HtmlScanner::Result HtmlScanner::scan(std::string_view html) {
    Result result;
    bool haveTitle = false;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        if (html.substr(at, 4) == "<!--") {
            const std::size_t end = html.find("-->", at + 4);
            // An unclosed comment hides everything after it.
            if (end == std::string_view::npos) break;
            at = end + 3;
            continue;
        }
        const bool isTitle = startsTag(html, at, "title");
        const bool isScript = !isTitle && startsTag(html, at, "script");
        if (!isTitle && !isScript) {
            // Any other tag is passed by one character only, so the search for "<" resumes inside
            // it.
            ++at;
            continue;
        }
        const std::size_t tagEnd = html.find('>', at);
        if (tagEnd == std::string_view::npos) break;
        const std::string_view name = isTitle ? "title" : "script";
        const std::string_view inside = html.substr(at + 1 + name.size(), tagEnd - at - 1 - name.size());
        const std::string closing = "</" + std::string(name);
        // A missing closing tag makes the body run to the end of the text.
        std::size_t bodyEnd = findNoCase(html, closing, tagEnd + 1);
        if (bodyEnd == std::string_view::npos) bodyEnd = html.size();
        const std::string_view body = html.substr(tagEnd + 1, bodyEnd - tagEnd - 1);
        if (isTitle && !haveTitle) {
            result.title = decodeHtmlEntities(trimmed(body));
            haveTitle = true;
        } else if (isScript) {
            const auto attrs = attributes(inside);
            if (isScriptType(attrs)) {
                const auto src = attrs.find("src");
                if (src != attrs.end())
                    result.scripts.push_back({trimmed(src->second), {}});
                else
                    result.scripts.push_back({{}, std::string(body)});
            }
        }
        // Resuming after the closing tag's ">" keeps a "<" inside a script body from ever being
        // scanned as a tag.
        const std::size_t closeEnd = html.find('>', bodyEnd);
        at = closeEnd == std::string_view::npos ? html.size() : closeEnd + 1;
    }
    return result;
}

}  // namespace web
