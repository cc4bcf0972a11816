#include "KMUIKit/BridgedWebView/KMNativeSupportAction.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <algorithm>

#include "tests/KMUIKit/BridgedWebView/BridgeActionPage.h"

namespace {

TEST(KMNativeSupportActionTest, AWebPageScreenListsEveryActionItsPageCanCall) {
    testsupport::TaskEnvironment env;
    auto server = net::FakeTransport::install();
    bridgetest::BridgeActionPage app(env, *server);

    const auto answer = boost::json::parse(app.ask("nativesupport")).at(0);
    EXPECT_EQ(answer.at("code"), 0);
    EXPECT_EQ(answer.at("message"), "返回成功");
    std::vector<std::string> names;
    for (const auto& name : answer.at("data").at("nativesupport").as_array())
        names.emplace_back(name.as_string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"contents_user_reviews_info", "deviceinfo", "header", "nativesupport",
                                               "sendmessage", "share", "show_contents_user_reviews"}));
}

}  // namespace
