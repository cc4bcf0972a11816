// docs/endpoints.md against the requests the endpoint methods really send.
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/KMKit/KMBFRequestEndpointsCases.h"

namespace endpointtest {

namespace {

// One row of the reference.
struct DocRow {
    // The first backticked token of the first cell; it is matched against EndpointCase::endpoint.
    std::string method;
    // Only the text of the second cell up to its first comma or space.
    std::string http;
    std::string path;
    // The bool is false for keys written in brackets, which are optional.
    std::vector<std::pair<std::string, bool>> keys;   // key, sent in every call
    // Part name patterns in which "%d" stands for a number.
    std::vector<std::string> imageParts;
    // The last cell with its backticks removed; it is compared with Decode::text.
    std::string answer;
};

// Returns each backtick-quoted token in order, e.g. "`a` or `[b]`" gives {"a", "[b]"}.
std::vector<std::string> backticked(const std::string& cell) {
    std::vector<std::string> tokens;
    static const std::regex token("`([^`]*)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), token); it != std::sregex_iterator(); ++it)
        tokens.push_back((*it)[1]);
    return tokens;
}

// Only spaces are trimmed. For an all-space cell, the first erase empties the text, and
// find_last_not_of then returns npos, which +1 wraps to 0, making the second erase a no-op.
std::string trimmed(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<DocRow> readDoc() {
    // The path is built from KM_DOCS_DIR. If the file is absent the failure is recorded, no rows
    // are read, and the test then reports every endpoint as having no row.
    std::ifstream file(std::string(KM_DOCS_DIR) + "/endpoints.md");
    EXPECT_TRUE(file.good()) << "docs/endpoints.md is missing";
    std::vector<DocRow> rows;
    std::string line;
    while (std::getline(file, line)) {
        // Only rows whose first cell starts with a backtick count, so table headers and separator
        // lines are skipped.
        if (line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        // The leading '|' is dropped so the first cell comes first. getline yields no extra cell
        // after the trailing '|'.
        std::stringstream stream(line.substr(1));
        for (std::string cell; std::getline(stream, cell, '|');) cells.push_back(trimmed(cell));
        if (cells.size() < 6) {
            ADD_FAILURE() << "a row needs six cells: " << line;
            continue;
        }
        DocRow row;
        // at(0) throws if the method or path cell has no backticked token, which ends the test.
        row.method = backticked(cells[0]).at(0);
        // For example, "POST, multipart" gives "POST".
        row.http = cells[1].substr(0, cells[1].find_first_of(", "));
        row.path = backticked(cells[2]).at(0);
        for (const auto& key : backticked(cells[3])) {
            // "[cash]" becomes ("cash", false) and "cash" becomes ("cash", true). The size check
            // keeps "[]" as a literal, required key.
            const bool optional = key.size() > 2 && key.front() == '[' && key.back() == ']';
            row.keys.emplace_back(optional ? key.substr(1, key.size() - 2) : key, !optional);
        }
        row.imageParts = backticked(cells[4]);
        row.answer = std::regex_replace(cells[5], std::regex("`"), "");
        rows.push_back(std::move(row));
    }
    return rows;
}

bool matchesPart(const std::string& name, const std::string& pattern) {
    // "comment_pic%d" becomes "comment_pic[0-9]+" and matches "comment_pic12". Other regex
    // characters in a pattern keep their regex meaning.
    const std::string expression = std::regex_replace(pattern, std::regex("%d"), "[0-9]+");
    return std::regex_match(name, std::regex(expression));
}

using KMBFRequestEndpointsDocTest = EndpointTableTest;

TEST_F(KMBFRequestEndpointsDocTest, TheReferenceDescribesWhatEveryEndpointSends) {
    std::vector<EndpointCase> cases = startUpAccountAndCarCases();
    const auto orderSide = orderPaymentAndChatCases();
    cases.insert(cases.end(), orderSide.begin(), orderSide.end());
    std::map<std::string, std::vector<std::pair<const EndpointCase*, Sent>>> sentBy;
    // Every case of both tables runs once, and the results are grouped by the endpoint name in its
    // reference form.
    for (const auto& c : cases) sentBy[c.endpoint].emplace_back(&c, run(c));

    std::set<std::string> documented;
    for (const auto& row : readDoc()) {
        SCOPED_TRACE(row.method);
        // insert() returns false for a method that is already present, so a method listed twice
        // fails.
        EXPECT_TRUE(documented.insert(row.method).second) << "documented twice";
        const auto calls = sentBy.find(row.method);
        if (calls == sentBy.end()) {
            ADD_FAILURE() << "no endpoint of that name is called in the endpoint tables";
            continue;
        }
        std::set<std::string> seenKeys, missedKeys, matchedParts;
        for (const auto& [c, sent] : calls->second) {
            SCOPED_TRACE(c->name);
            EXPECT_EQ(sent.http, row.http);
            EXPECT_EQ(sent.path, row.path);
            EXPECT_EQ(c->decode.text, row.answer);
            // The sent keys appear in the documented order; a key sent in every call is always there.
            std::size_t position = 0;
            for (const auto& [key, value] : sent.params) {
                while (position < row.keys.size() && row.keys[position].first != key) ++position;
                EXPECT_LT(position, row.keys.size()) << "key " << key << " not documented here or out of order";
                seenKeys.insert(key);
            }
            for (const auto& [key, always] : row.keys) {
                const bool sentHere = std::any_of(sent.params.begin(), sent.params.end(),
                                                  [&](const auto& pair) { return pair.first == key; });
                if (always) {
                    EXPECT_TRUE(sentHere) << "key " << key << " is documented as always sent";
                }
                // These are keys left out of at least one call of this endpoint.
                if (!sentHere) missedKeys.insert(key);
            }
            for (const auto& name : sent.files) {
                const auto pattern = std::find_if(row.imageParts.begin(), row.imageParts.end(),
                                                  [&](const auto& p) { return matchesPart(name, p); });
                EXPECT_TRUE(pattern != row.imageParts.end()) << "image part " << name << " not documented";
                if (pattern != row.imageParts.end()) matchedParts.insert(*pattern);
            }
        }
        for (const auto& [key, always] : row.keys) {
            if (always) continue;
            // Across all calls of the endpoint, each optional key must be sent in some call and
            // left out in some other.
            EXPECT_TRUE(seenKeys.count(key) && missedKeys.count(key))
                << "optional key " << key << " must be shown both sent and left out";
        }
        // Each documented part pattern must be matched by at least one sent file.
        for (const auto& pattern : row.imageParts)
            EXPECT_TRUE(matchedParts.count(pattern)) << "image part " << pattern << " is never sent";
    }
    // In the reverse direction, every endpoint the tables call needs a row.
    for (const auto& [endpoint, calls] : sentBy) EXPECT_TRUE(documented.count(endpoint)) << endpoint << " has no row";
}

}  // namespace

}  // namespace endpointtest
