/*
 * Checks the deviceinfo bridge action, whose answer reports the os, system version and name,
 * model, localized model, app version and a device id. All of these except the id come from the
 * main bundle, which the fixture sets so the expected answer can be written out in full. The id is
 * the one the API calls carry and is kept in the keychain. A page served from a host other than
 * the service host gets no answer at all.
 */
#include "KMUIKit/BridgedWebView/KMDeviceInfo.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebView.h"
#include "platform/base/Bundle.h"
#include "platform/base/Keychain.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"

namespace {

class KMDeviceInfoTest : public bridgetest::BridgeActionTest {
protected:
    KMDeviceInfoTest() {
        auto& bundle = base::Bundle::main();
        bundle.systemVersion = "9.3.2";
        bundle.systemName = "System";
        bundle.model = "Phone";
        bundle.localizedModel = "手机";
        bundle.shortVersion = "2.3.1";
    }
};

TEST_F(KMDeviceInfoTest, ThePageLearnsTheSystemTheDeviceTheVersionAndTheDeviceId) {
    // A stored id is used as it stands, so the answer can be predicted.
    base::Keychain::save("kmwqKeyChain", "6F1C2A3B-0000-4000-8000-00000000D1CE");
    const auto expected = json(R"([{"code": 0, "message": "Success", "data": {
        "os": "ios", "sys_version": "9.3.2", "sys_name": "System", "localized_model": "手机", "sys_model": "Phone",
        "soft_version": "2.3.1", "uuid": "6F1C2A3B-0000-4000-8000-00000000D1CE"}}])");

    ask("deviceinfo");
    EXPECT_EQ(takeAnswers(), expected);
    // Input data is ignored; the same answer comes back.
    ask("deviceinfo", json(R"({"any": 1})"));
    EXPECT_EQ(takeAnswers(), expected) << "input changes nothing";
}

TEST_F(KMDeviceInfoTest, TheIdIsTheOneTheAPICallsCarryFromTheFirstUse) {
    ask("deviceinfo");
    const auto answers = takeAnswers();
    const auto& uuid = answers.at(0).at("data").at("uuid");
    // The id matches what VersionCompare::deviceUuid returns and is then held in the keychain
    // under the same key.
    EXPECT_EQ(uuid, boost::json::value(VersionCompare::deviceUuid()));
    EXPECT_EQ(base::Keychain::load("kmwqKeyChain"), std::string(uuid.as_string())) << "stored for later runs";
}

TEST_F(KMDeviceInfoTest, APageOnAForeignHostGetsNoAnswer) {
    struct Case { const char* name; std::string url; bool answered; };
    const Case cases[] = {
        {"the service's page host", bridgetest::kServiceHost + "wire.html", true},
        {"a foreign host", "https://evil.example.com/wire.html", false},
    };
    // A fake transport serves both addresses, so neither case touches the network.
    auto server = net::FakeTransport::install();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto wire = ui::make<KMBridgedWebView>(ui::Rect(0, 0, 320, 480));
        bridgetest::open(env, *server, *wire, c.url, bridgetest::kWirePage);

        bridgetest::evaluate(env, *wire, "post([{data: {action: 'deviceinfo'}, callbackId: 'd'}])");
        const auto delivered = boost::json::parse(bridgetest::evaluate(env, *wire, "JSON.stringify(raw)").value_or(""));
        ASSERT_TRUE(delivered.is_array());
        // Only the service host gets its one answer; the page on the other host receives an empty
        // array.
        EXPECT_EQ(delivered.as_array().size(), c.answered ? 1u : 0u) << delivered;
    }
}

}  // namespace
