#include "KMUIKit/BridgedWebView/KMDeviceInfo.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebView.h"
#include "platform/base/Bundle.h"
#include "platform/base/Keychain.h"
#include "tests/KMUIKit/BridgedWebView/BridgeActionPage.h"
#include "tests/KMUIKit/BridgedWebView/BridgeTestPages.h"

namespace {

class KMDeviceInfoTest : public ::testing::Test {
protected:
    KMDeviceInfoTest() {
        auto& bundle = base::Bundle::main();
        bundle.systemVersion = "9.3.2";
        bundle.systemName = "System";
        bundle.model = "Phone";
        bundle.localizedModel = "手机";
        bundle.shortVersion = "2.3.1";
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> server = net::FakeTransport::install();
};

TEST_F(KMDeviceInfoTest, ThePageLearnsTheSystemTheDeviceTheVersionAndTheDeviceId) {
    base::Keychain::save("kmwqKeyChain", "6F1C2A3B-0000-4000-8000-00000000D1CE");
    bridgetest::BridgeActionPage app(env, *server);

    const auto expected = boost::json::parse(R"([{"code":0,"message":"Success","data":{
        "os":"ios","sys_version":"9.3.2","sys_name":"System","localized_model":"手机","sys_model":"Phone",
        "soft_version":"2.3.1","uuid":"6F1C2A3B-0000-4000-8000-00000000D1CE"}}])");
    EXPECT_EQ(boost::json::parse(app.ask("deviceinfo")), expected);
    EXPECT_EQ(boost::json::parse(app.ask("deviceinfo", "{any: 1}")), expected) << "input changes nothing";
}

TEST_F(KMDeviceInfoTest, TheIdIsTheOneTheAPICallsCarryFromTheFirstUse) {
    bridgetest::BridgeActionPage app(env, *server);
    const auto answer = boost::json::parse(app.ask("deviceinfo"));
    const auto& uuid = answer.at(0).at("data").at("uuid");
    EXPECT_EQ(uuid, boost::json::value(VersionCompare::deviceUuid()));
    EXPECT_EQ(base::Keychain::load("kmwqKeyChain"), std::string(uuid.as_string())) << "stored for later runs";
}

TEST_F(KMDeviceInfoTest, APageOnAForeignHostGetsNoAnswer) {
    struct Case { const char* name; std::string url; bool answered; };
    const Case cases[] = {
        {"the service's page host", bridgetest::kServiceHost + "wire.html", true},
        {"a foreign host", "https://evil.example.com/wire.html", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto webView = ui::make<KMBridgedWebView>(ui::Rect(0, 0, 320, 480));
        webView->registerAction(KMBridgeActionClass::of<KMDeviceInfo>());
        bridgetest::open(env, *server, *webView, c.url, bridgetest::kWirePage);

        bridgetest::evaluate(env, *webView, "post([{data: {action: 'deviceinfo'}, callbackId: 'd'}])");
        const auto delivered = boost::json::parse(bridgetest::evaluate(env, *webView, "JSON.stringify(raw)").value_or(""));
        ASSERT_TRUE(delivered.is_array());
        EXPECT_EQ(delivered.as_array().size(), c.answered ? 1u : 0u) << delivered;
    }
}

}  // namespace
