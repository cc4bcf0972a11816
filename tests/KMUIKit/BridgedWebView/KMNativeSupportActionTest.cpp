/*
 * Asks the "nativesupport" action on a bridged page and checks that it answers code 0 with the
 * fixed message and a list of action names. Once sorted, the list must equal the built-in actions
 * plus "header".
 */
#include "KMUIKit/BridgedWebView/KMNativeSupportAction.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/KMUIKit/BridgedWebView/BridgeActionTest.h"

namespace {

class KMNativeSupportActionTest : public bridgetest::BridgeActionTest {};

TEST_F(KMNativeSupportActionTest, AWebPageScreenListsEveryActionItsPageCanCall) {
    ask("nativesupport");
    const auto answers = takeAnswers();
    ASSERT_EQ(answers.as_array().size(), 1u) << answers;
    const auto& answer = answers.at(0);
    EXPECT_EQ(answer.at("code"), 0);
    EXPECT_EQ(answer.at("message"), "返回成功");
    std::vector<std::string> names;
    for (const auto& name : answer.at("data").at("nativesupport").as_array()) names.emplace_back(name.as_string());
    // Sorting makes the comparison independent of the order in which the action lists its names.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"contents_user_reviews_info", "deviceinfo", "goback", "gotourl", "gps",
                                               "header", "http", "nativesupport", "open_native", "pay", "sendmessage",
                                               "share", "show_contents_user_reviews", "toast"}))
        << "the built-in actions and the screen's header";
}

}  // namespace
