/*
 * Checks KMServerAddressModel, the shared list of server hosts with an active position, and the
 * SeralizeableModel storage beneath it. The helpers read and write the raw stored copy in
 * UserDefaults, so tests can seed any text and inspect what was stored. sharedModel stores six
 * built-in hosts on a first run and otherwise uses the stored list. Edits stay in memory until
 * commit, and env.restart makes the next sharedModel read storage again.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "KMKit/KMServerAddressModel.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// Gives nullopt both when nothing is stored and when the stored bytes are not valid JSON; the
// error_code overload reports bad input instead of throwing.
std::optional<boost::json::value> storedCopy(const std::string& key) {
    const auto data = base::UserDefaults::standard().dataForKey(key);
    if (!data) return std::nullopt;
    boost::system::error_code error;
    auto value = boost::json::parse(std::string(data->begin(), data->end()), error);
    return error ? std::nullopt : std::optional<boost::json::value>(value);
}

void storeCopy(const std::string& key, const std::string& json) {
    // Writes the text's bytes directly, bypassing any model, so tests can store malformed copies.
    base::UserDefaults::standard().setData(key, std::vector<unsigned char>(json.begin(), json.end()));
}

// A persisted model with nothing stored under its key.
class PlainModel : public SeralizeableModel {
public:
    // The class name gives the storage key "SC_PlainModel".
    std::string className() const override { return "PlainModel"; }
    boost::json::object toJSONObject() const override { return {{"value", value}}; }
    void fillFromJSON(const boost::json::object& json) override {
        const boost::json::value* stored = json.if_contains("value");
        // Only an integer "value" is taken, and any other type or a missing key leaves value at
        // its default of 7.
        if (const auto* number = stored ? stored->if_int64() : nullptr) value = static_cast<int>(*number);
    }
    int value = 7;
};

class KMServerAddressModelTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(KMServerAddressModelTest, TheFirstRunStoresTheSixBuiltInHosts) {
    const auto model = KMServerAddressModel::sharedModel();

    ASSERT_EQ(model->serverAddress.size(), 6u);
    EXPECT_EQ(model->serverAddress.front(), "api.kamuro.cn");
    EXPECT_EQ(model->activeIndex, 0);
    const auto copy = storedCopy("SC_KMServerAddressModel");
    ASSERT_TRUE(copy);
    // The first run's stored copy equals the model's own JSON, with activeIndex 0.
    EXPECT_EQ(*copy, model->toJSONObject());
    EXPECT_EQ(copy->at("serverAddress").as_array().size(), 6u);
    EXPECT_EQ(copy->at("activeIndex"), 0);
}

TEST_F(KMServerAddressModelTest, AStoredListIsUsedAsItIs) {
    storeCopy("SC_KMServerAddressModel", R"({"serverAddress":["a.example","b.example:8000"],"activeIndex":1})");

    const auto model = KMServerAddressModel::sharedModel();

    EXPECT_EQ(model->serverAddress, (std::vector<std::string>{"a.example", "b.example:8000"}));
    EXPECT_EQ(model->activeIndex, 1);
}

TEST_F(KMServerAddressModelTest, TheStoredActivePositionIsReadByTheNumberRuleAndStaysInTheList) {
    struct Case { const char* name; const char* stored; std::vector<std::string> hosts; int active; };
    const std::vector<std::string> two{"a.example", "b.example:8000"};
    // activeIndex is read from an integer, a whole real number or numeric text, and becomes 0 when
    // missing or outside the list. Hosts that are not text are dropped before the index applies,
    // so 1 still selects "b.example:8000".
    const Case cases[] = {
        {"integer", R"({"serverAddress":["a.example","b.example:8000"],"activeIndex":1})", two, 1},
        {"written as a real number", R"({"serverAddress":["a.example","b.example:8000"],"activeIndex":1.0})", two, 1},
        {"written as text", R"({"serverAddress":["a.example","b.example:8000"],"activeIndex":"1"})", two, 1},
        {"past the end", R"({"serverAddress":["a.example","b.example:8000"],"activeIndex":2})", two, 0},
        {"negative", R"({"serverAddress":["a.example","b.example:8000"],"activeIndex":-1})", two, 0},
        {"missing", R"({"serverAddress":["a.example","b.example:8000"]})", two, 0},
        {"hosts that are no text left out", R"({"serverAddress":["a.example",{"x":1},null,"b.example:8000"],"activeIndex":1})", two, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeCopy("SC_KMServerAddressModel", c.stored);
        const auto model = KMServerAddressModel::sharedModel();
        EXPECT_EQ(model->serverAddress, c.hosts);
        EXPECT_EQ(model->activeIndex, c.active);
        // The restart lets the next sharedModel read the copy stored for the next row.
        env.restart();
    }
}

TEST_F(KMServerAddressModelTest, AStoredEmptyListGivesTheBuiltInHosts) {
    storeCopy("SC_KMServerAddressModel", R"({"serverAddress":[],"activeIndex":0})");
    const auto model = KMServerAddressModel::sharedModel();
    ASSERT_EQ(model->serverAddress.size(), 6u);
    EXPECT_EQ(model->activeIndex, 0);
}

TEST_F(KMServerAddressModelTest, DeletingKeepsTheSameHostActive) {
    struct Case { const char* name; int active; std::size_t deleted; const char* activeAfter; };
    // The list is a, b, c, d. Deleting before the active host moves the index down from 2 to 1,
    // still "c". Deleting the active host keeps its index, so the next host takes it. Deleting the
    // active last host moves the index to the new last one, from 3 to 2.
    const Case cases[] = {
        {"before the active one", 2, 0, "c"},
        {"after the active one", 1, 3, "b"},
        {"the active one in the middle", 1, 1, "c"},
        {"the active last one", 3, 3, "c"},
        {"outside the list", 2, 9, "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = KMServerAddressModel::sharedModel();
        model->serverAddress = {"a", "b", "c", "d"};
        model->activeIndex = c.active;
        // delServerAddress returns true only for a position inside the four-host list.
        EXPECT_EQ(model->delServerAddress(c.deleted), c.deleted < 4);
        ASSERT_GE(model->activeIndex, 0);
        ASSERT_LT(static_cast<std::size_t>(model->activeIndex), model->serverAddress.size());
        EXPECT_EQ(model->serverAddress[static_cast<std::size_t>(model->activeIndex)], c.activeAfter);
    }
}

TEST_F(KMServerAddressModelTest, OnlyHostsWithAnOptionalPortAreAccepted) {
    struct Case { const char* entry; bool accepted; };
    // An entry is a host name, IPv4 address or bracketed IPv6 address with an optional numeric
    // port. Schemes, paths, user parts, whitespace, backslashes, an empty or non-numeric port, and
    // ports 0 and 70000 are all refused.
    const Case cases[] = {
        {"api.example.cn", true},   {"10.0.0.2:8000", true},      {"[::1]:8443", true},
        {"localhost", true},        {"", false},                  {"api.example.cn/slapi", false},
        {"user@api.example.cn", false}, {"api example", false},   {"api.example.cn\t", false},
        {"api.example.cn:", false}, {"api.example.cn:http", false}, {"api.example.cn:70000", false},
        {"api.example.cn:0", false}, {"https://api.example.cn", false}, {"a\\b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(KMServerAddressModel::isHostEntry(c.entry), c.accepted);
        auto model = KMServerAddressModel::sharedModel();
        const auto before = model->serverAddress;
        // add and update apply the same check, so a refused entry changes nothing, while an
        // accepted one ends up first after the update at position 0.
        EXPECT_EQ(model->addServerAddress(c.entry), c.accepted);
        EXPECT_EQ(model->updateServerAddress(c.entry, 0), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(model->serverAddress.front(), c.entry);
        } else {
            EXPECT_EQ(model->serverAddress, before);
        }
        model->serverAddress = before;
    }
}

TEST_F(KMServerAddressModelTest, AnUnreadableCopyCountsAsNone) {
    // Unparseable stored text counts as no copy and gives the six built-in hosts.
    storeCopy("SC_KMServerAddressModel", "{not json");
    EXPECT_EQ(KMServerAddressModel::sharedModel()->serverAddress.size(), 6u);
}

TEST_F(KMServerAddressModelTest, EditsStayInMemoryUntilCommittedAndACommittedListSurvivesARestart) {
    auto model = KMServerAddressModel::sharedModel();
    // Adding appends at the end, updating replaces position 0 and deleting position 1 shifts the
    // rest up; positions out of range return false.
    model->addServerAddress("new.example");
    model->updateServerAddress("first.example", 0);
    model->delServerAddress(1);
    EXPECT_FALSE(model->delServerAddress(99));
    EXPECT_FALSE(model->updateServerAddress("ignored.example", 99));
    model->activeIndex = 5;
    const std::vector<std::string> edited{"first.example", "t1.test.kamuro.cn", "t2.test.kamuro.cn",
                                          "192.168.1.20:8000", "t3.test.kamuro.cn", "new.example"};
    EXPECT_EQ(model->serverAddress, edited);

    env.restart();
    EXPECT_EQ(KMServerAddressModel::sharedModel()->serverAddress.front(), "api.kamuro.cn");

    model = KMServerAddressModel::sharedModel();
    model->serverAddress = edited;
    model->activeIndex = 5;
    // commit stores both the list and activeIndex, and the next restart reads both back.
    model->commit();
    env.restart();
    EXPECT_EQ(KMServerAddressModel::sharedModel()->serverAddress, edited);
    EXPECT_EQ(KMServerAddressModel::sharedModel()->activeIndex, 5);
}

TEST_F(KMServerAddressModelTest, ResetRemovesOnlyTheStoredCopy) {
    auto model = KMServerAddressModel::sharedModel();
    model->activeIndex = 2;
    // reset deletes only the stored copy, so the in-memory list and index stay as they were.
    model->reset();

    EXPECT_FALSE(storedCopy("SC_KMServerAddressModel"));
    EXPECT_EQ(model->activeIndex, 2);
    EXPECT_EQ(model->serverAddress.size(), 6u);
}

TEST_F(KMServerAddressModelTest, LoadWithNothingStoredChangesNothing) {
    PlainModel model;
    // With nothing stored, load returns false and keeps the default; after commit, a fresh
    // instance loads the stored value.
    EXPECT_FALSE(model.load());
    EXPECT_EQ(model.value, 7);

    model.value = 9;
    model.commit();
    PlainModel reloaded;
    EXPECT_TRUE(reloaded.load());
    EXPECT_EQ(reloaded.value, 9);
    EXPECT_EQ(reloaded.storageKey(), "SC_PlainModel");
}

}  // namespace
