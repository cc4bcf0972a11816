#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "KMKit/KMServerAddressModel.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/TaskEnvironment.h"

namespace {

std::optional<boost::json::value> storedCopy(const std::string& key) {
    const auto data = base::UserDefaults::standard().dataForKey(key);
    if (!data) return std::nullopt;
    boost::system::error_code error;
    auto value = boost::json::parse(std::string(data->begin(), data->end()), error);
    return error ? std::nullopt : std::optional<boost::json::value>(value);
}

void storeCopy(const std::string& key, const std::string& json) {
    base::UserDefaults::standard().setData(key, std::vector<unsigned char>(json.begin(), json.end()));
}

// A persisted model with nothing stored under its key.
class PlainModel : public SeralizeableModel {
public:
    std::string className() const override { return "PlainModel"; }
    boost::json::object toJSONObject() const override { return {{"value", value}}; }
    void fillFromJSON(const boost::json::object& json) override {
        const boost::json::value* stored = json.if_contains("value");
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

TEST_F(KMServerAddressModelTest, AnUnreadableCopyCountsAsNone) {
    storeCopy("SC_KMServerAddressModel", "{not json");
    EXPECT_EQ(KMServerAddressModel::sharedModel()->serverAddress.size(), 6u);
}

TEST_F(KMServerAddressModelTest, EditsStayInMemoryUntilCommittedAndACommittedListSurvivesARestart) {
    auto model = KMServerAddressModel::sharedModel();
    model->addServerAddress("new.example");
    model->updateServerAddress("first.example", 0);
    model->delServerAddress(1);
    model->delServerAddress(99);
    model->updateServerAddress("ignored", 99);
    model->activeIndex = 5;
    const std::vector<std::string> edited{"first.example", "t1.test.kamuro.cn", "t2.test.kamuro.cn",
                                          "192.168.1.20:8000", "t3.test.kamuro.cn", "new.example"};
    EXPECT_EQ(model->serverAddress, edited);

    env.restart();
    EXPECT_EQ(KMServerAddressModel::sharedModel()->serverAddress.front(), "api.kamuro.cn");

    model = KMServerAddressModel::sharedModel();
    model->serverAddress = edited;
    model->activeIndex = 5;
    model->commit();
    env.restart();
    EXPECT_EQ(KMServerAddressModel::sharedModel()->serverAddress, edited);
    EXPECT_EQ(KMServerAddressModel::sharedModel()->activeIndex, 5);
}

TEST_F(KMServerAddressModelTest, ResetRemovesOnlyTheStoredCopy) {
    auto model = KMServerAddressModel::sharedModel();
    model->activeIndex = 2;
    model->reset();

    EXPECT_FALSE(storedCopy("SC_KMServerAddressModel"));
    EXPECT_EQ(model->activeIndex, 2);
    EXPECT_EQ(model->serverAddress.size(), 6u);
}

TEST_F(KMServerAddressModelTest, LoadWithNothingStoredChangesNothing) {
    PlainModel model;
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
