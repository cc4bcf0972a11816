/*
 * Tests the shared app-init configuration across simulated process starts. On a first run it is
 * built from built-in defaults, and some of those defaults follow the "web_host" setting. A copy
 * stored in user defaults under kStoredKey replaces those defaults entirely. decdeResponseData
 * merges an answer's "appinfo" object into the live instance and stores the whole model, and
 * commit() reports whether the current model could be stored. Each test uses the fixture's
 * TaskEnvironment; restart() drops the shared instance while user defaults survive, so the next
 * sharedModel() call rebuilds from defaults or from the stored copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMJSONMapper.h"
#include "platform/base/Data.h"
#include "platform/base/Settings.h"
#include "platform/base/UserDefaults.h"
#include "tests/KMKit/ModelFixtures.h"
#include "tests/support/TaskEnvironment.h"

namespace {

// The user-defaults key of the stored copy. The tests write it, read it and check for it directly,
// bypassing the model.
constexpr const char* kStoredKey = "SC_KMAppInitModel";

class KMAppInitModelTest : public ::testing::Test {
protected:
    // restart() stands in for a new process start. The tests rely on the shared instance being
    // rebuilt afterwards while anything stored in user defaults is still there.
    testsupport::TaskEnvironment env;
};

TEST_F(KMAppInitModelTest, FirstRunWorksWithTheBuiltInDefaultsWithoutStoringThem)
{
    // Nothing is stored yet, so the instance is built from the built-in defaults.
    auto config = KMAppInitModel::sharedModel();

    ASSERT_TRUE(config->service_phone);
    // The default phone is ten characters, and service_extend defaults to that same value.
    EXPECT_EQ(config->service_phone->size(), 10u);
    EXPECT_EQ(config->service_extend, config->service_phone);
    EXPECT_EQ(config->service_area_url, "");
    EXPECT_EQ(config->coupon_buy_msg, "");
    EXPECT_EQ(config->buy_coupon_warn, "");
    EXPECT_EQ(config->weixin_share_msg, "小伙伴们速来抢免费上门洗车券，以后躺在家里就能洗车啦");
    EXPECT_EQ(config->cancel_order_reason_list, "临时有事不洗了,等待时间过长,下错单了");
    ASSERT_TRUE(config->h5_base_url);
    EXPECT_TRUE(config->h5_base_url->ends_with("/appv2/"));
    ASSERT_TRUE(config->avaliable_car_instruction);
    // These checks pin down the mixed "\r\n" and "\n" line breaks inside the default instruction
    // text from its start to its end.
    EXPECT_TRUE(config->avaliable_car_instruction->starts_with("服务车型说明:\r\n由于"));
    EXPECT_NE(config->avaliable_car_instruction->find("1.7米以下\n4. 车辆"), std::string::npos);
    EXPECT_NE(config->avaliable_car_instruction->find("无破损\n\n除以上"), std::string::npos);
    EXPECT_TRUE(config->avaliable_car_instruction->ends_with("奔驰唯雅诺"));
    EXPECT_TRUE(config->clean_inside);
    EXPECT_FALSE(config->switch_city);
    EXPECT_EQ(config->marketing_req_time, 5);
    // Fields without a built-in default stay unset rather than becoming empty strings.
    EXPECT_EQ(config->cancel_reserve_order_reason_list, std::nullopt);
    EXPECT_EQ(config->citymsg, std::nullopt);
    EXPECT_EQ(config->ios_app_ver, std::nullopt);
    // Building the defaults writes nothing; only a decoded answer or commit() creates the stored
    // copy.
    EXPECT_FALSE(base::UserDefaults::standard().hasKey(kStoredKey));
}

TEST_F(KMAppInitModelTest, TheDefaultWebAddressesFollowTheWebHostSetting)
{
    struct Case {
        const char* host;
        const char* h5;
        const char* share;
    };
    // A host with a port is used as given. An empty host, one with a "user@" part, and one with a
    // space and a path all fall back to the same built-in addresses.
    const Case cases[] = {
        {"m.staging.example:8443", "https://m.staging.example:8443/appv2/", "https://m.staging.example:8443/"},
        {"", "https://m.kamuro.cn/appv2/", "https://m.kamuro.cn/"},
        {"user@evil.example", "https://m.kamuro.cn/appv2/", "https://m.kamuro.cn/"},
        {"bad host/with path", "https://m.kamuro.cn/appv2/", "https://m.kamuro.cn/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // Without the restart, the instance from the previous case would be returned and the new
        // setting would never be read.
        env.restart();
        // The setting is changed after the restart but before the first sharedModel() call,
        // because the defaults are taken when the instance is built.
        base::Settings::shared().set("web_host", c.host);

        auto config = KMAppInitModel::sharedModel();

        EXPECT_EQ(config->h5_base_url, c.h5);
        EXPECT_EQ(config->weixin_share_url, c.share);
    }
}

// The stored copy is not merged with the defaults. Fields it lacks get their type's empty value
// (nullopt, false, 0), not the defaults seen in the first test (true, 5).
TEST_F(KMAppInitModelTest, AStoredCopyReplacesTheDefaultsEvenForFieldsItLacks)
{
    // The JSON text is written as raw bytes under the key, which is the form the model's own
    // stored copy is compared against in the next test.
    base::UserDefaults::standard().setData(kStoredKey, base::data::bytesOf(R"({"h5_base_url": "https://m.example/v2/"})"));

    auto config = KMAppInitModel::sharedModel();

    EXPECT_EQ(config->h5_base_url, "https://m.example/v2/");
    EXPECT_EQ(config->service_phone, std::nullopt);
    EXPECT_FALSE(config->clean_inside);
    EXPECT_EQ(config->marketing_req_time, 0);
}

TEST_F(KMAppInitModelTest, AnAnswerWithAppInfoFillsEveryFieldAndIsStoredForTheNextRun)
{
    auto config = KMAppInitModel::sharedModel();
    // The fixture answer has an "appinfo" object that sets every field of the model.
    config->decdeResponseData(fixtures::appInitAnswer());

    EXPECT_EQ(config->service_extend, "https://m.example/cs");
    EXPECT_EQ(config->cancel_reserve_order_reason_list, "改天,临时有事");
    EXPECT_EQ(config->citymsg, fixtures::parse(R"({"21": "上海暴雨暂停服务"})"));
    EXPECT_FALSE(config->clean_inside);
    EXPECT_TRUE(config->switch_city);
    EXPECT_EQ(config->ios_app_ver, "3.2.0");
    EXPECT_EQ(config->marketing_req_time, 8);
    // storedCopy parses the bytes under the key, so the stored copy can be compared as JSON with
    // the model's current toJSON().
    EXPECT_EQ(fixtures::storedCopy(kStoredKey), KMJSONMapper::toJSON(*config));

    env.restart();
    // After the restart the model comes only from the stored copy, and its JSON equals the
    // answer's "appinfo" exactly, so every field survives the round trip.
    EXPECT_EQ(KMJSONMapper::toJSON(*KMAppInitModel::sharedModel()), fixtures::at(fixtures::appInitAnswer(), "appinfo"));
}

TEST_F(KMAppInitModelTest, AnAppInfoWithOneKeyChangesThatFieldAndStoresTheWholeModel)
{
    auto config = KMAppInitModel::sharedModel();
    // This snapshot is the default state, since nothing is stored in this test.
    auto before = KMJSONMapper::toJSON(*config);

    config->decdeResponseData(fixtures::parse(R"({"code": 0, "appinfo": {"h5_base_url": "https://m.example/v5/"}})"));

    // Decoding changes only the one key present and keeps every other current value. Loading a
    // stored copy behaves differently: there, absent fields are emptied.
    auto expected = before;
    expected["h5_base_url"] = "https://m.example/v5/";
    EXPECT_EQ(KMJSONMapper::toJSON(*config), expected);
    // The whole model is stored, including the defaults the answer did not touch.
    EXPECT_EQ(fixtures::storedCopy(kStoredKey), expected);
}

TEST_F(KMAppInitModelTest, AnAnswerWithoutAppInfoChangesAndStoresNothing)
{
    // There are four answers without an "appinfo" object: an error code, null, a string, and the
    // fields placed at the top level.
    const char* answers[] = {
        R"({"code": 1001, "message": "服务器繁忙"})",
        R"({"code": 0, "appinfo": null})",
        R"({"code": 0, "appinfo": "h5_base_url"})",
        R"({"code": 0, "h5_base_url": "https://m.example/top/"})",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        // No restart happens inside the loop, so every answer is applied to the same instance and
        // compared with its own snapshot.
        auto config = KMAppInitModel::sharedModel();
        auto before = KMJSONMapper::toJSON(*config);

        config->decdeResponseData(fixtures::parse(answer));

        EXPECT_EQ(KMJSONMapper::toJSON(*config), before);
        // None of these answers may create the stored copy.
        EXPECT_FALSE(base::UserDefaults::standard().hasKey(kStoredKey));
    }
}

TEST_F(KMAppInitModelTest, ValuesOfTheWrongKindInAppInfoFollowTheConversionRules)
{
    auto config = KMAppInitModel::sharedModel();

    // Every value here has the wrong kind for its field: a number for a string, a word for an
    // integer, null for an optional, "NO" for a bool, and an array for a dictionary.
    config->decdeResponseData(fixtures::parse(
        R"({"code": 0, "appinfo": {"service_phone": 4001234567, "marketing_req_time": "soon",
            "ios_app_url": null, "clean_inside": "NO", "citymsg": ["not", "a", "dictionary"]}})"));

    // The number 4001234567 becomes its decimal text and "soon" gives 0. Null leaves the field
    // unset, "NO" reads as false, and the array leaves citymsg unset.
    EXPECT_EQ(config->service_phone, "4001234567");
    EXPECT_EQ(config->marketing_req_time, 0);
    EXPECT_EQ(config->ios_app_url, std::nullopt);
    EXPECT_FALSE(config->clean_inside);
    EXPECT_EQ(config->citymsg, std::nullopt);
}

TEST_F(KMAppInitModelTest, TheSharedInstanceIsOneObjectUntilTheProcessStartsAgain)
{
    auto first = KMAppInitModel::sharedModel();
    // Repeated calls return the same pointer.
    EXPECT_EQ(KMAppInitModel::sharedModel(), first);

    // The change is made in memory only, never committed, so after the restart the rebuilt
    // instance has the default address again.
    first->h5_base_url = "https://m.example/unstored/";
    env.restart();

    EXPECT_NE(KMAppInitModel::sharedModel(), first);
    EXPECT_TRUE(KMAppInitModel::sharedModel()->h5_base_url->ends_with("/appv2/"));
}

TEST_F(KMAppInitModelTest, AStoredConfigurationWithOddValuesStaysReadableOverARestart)
{
    // The largest finite double. Numbers out of range and infinities are expected to come back
    // clamped to it, sign kept, e.g. -HUGE_VAL reads back as -kLargest.
    constexpr double kLargest = std::numeric_limits<double>::max();
    // A dictionary nested as deep as a server answer may be: stored under its key path inside
    // the stored copy, it would no longer read back.
    boost::json::value deep = "x";
    // Each pass wraps the previous value in {"n": ...}; after two passes deep is {"n":{"n":"x"}},
    // and after 32 passes the string sits under 32 objects.
    for (int i = 0; i < 32; ++i)
        deep = boost::json::object{{"n", std::move(deep)}};
    struct Case {
        const char* name;
        std::function<void(KMAppInitModel&)> change;
        bool stored;
        boost::json::value citymsg;   // what the stored copy gives back after a restart
    };
    // The first three changes are stored, with their values adjusted as shown. The deep dictionary
    // makes commit() fail, so the earlier copy stays and citymsg reads back as "earlier".
    const Case cases[] = {
        {"a number beyond the range in the answer",
         [](auto& model) { model.decdeResponseData(*KMJSONMapper::parseObject(R"({"appinfo":{"citymsg":{"021":1e999}}})")); },
         true, boost::json::object{{"021", kLargest}}},
        {"an infinity set in the model",
         [](auto& model) { model.citymsg = boost::json::object{{"021", -HUGE_VAL}}; }, true,
         boost::json::object{{"021", -kLargest}}},
        {"invalid UTF-8 set in the model", [](auto& model) { model.citymsg = boost::json::object{{"021", "停\xe6"}}; },
         true, boost::json::object{{"021", "停\xEF\xBF\xBD"}}},
        {"a dictionary nested too deep", [&deep](auto& model) { model.citymsg = deep.as_object(); }, false,
         boost::json::object{{"021", "earlier"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = KMAppInitModel::sharedModel();
        // A field outside citymsg lets the test confirm that the whole stored copy stays readable,
        // not just the changed dictionary.
        config->service_phone = "4008";
        config->citymsg = boost::json::object{{"021", "earlier"}};
        // This baseline commit must succeed, because it is what the failing case falls back to.
        ASSERT_TRUE(config->commit());

        c.change(*config);
        // commit() reports whether the model was stored.
        EXPECT_EQ(config->commit(), c.stored);
        env.restart();

        auto restarted = KMAppInitModel::sharedModel();
        EXPECT_EQ(restarted->service_phone, "4008");
        // An unset citymsg becomes an empty object, which is wrapped as a JSON value so it
        // compares directly with the case's expected dictionary.
        EXPECT_EQ(boost::json::value(restarted->citymsg.value_or(boost::json::object())), c.citymsg);
    }
}

}  // namespace
