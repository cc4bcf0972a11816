/*
 * Checks the built-in page bridge actions. One test checks the names in the list and their order.
 * The other checks that the launch installs that list and that the home's hidden web view
 * registers every name. Impostor, a second action named like the first built-in one, shows that a
 * taken name keeps its built-in action. namesOf turns action classes into names so lists compare
 * as strings.
 */
#include "app/KMBuiltInBridgeActions.h"

#include <gtest/gtest.h>

#include "KMUIKit/BridgedWebView/KMBaseBridgeAction.h"
#include "KMUIKit/BridgedWebView/KMBridgeActionList.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebView.h"
#include "tests/app/StartupFixture.h"

namespace {

// Keeps order and duplicates, so comparing its results checks order and count as well as names.
std::vector<std::string> namesOf(const std::vector<KMBridgeActionClass>& classes) {
    std::vector<std::string> names;
    for (const auto& actionClass : classes) names.push_back(actionClass.actionName);
    return names;
}

// Answers nothing; stands for a page action of another kind that wants a built-in name.
class Impostor : public KMBaseBridgeAction {
public:
    static std::string actionName() { return "gps"; }
    void startCommand(const KMPageRelay::Data&) override {}
};

TEST(KMBuiltInBridgeActionsTest, TheListKeepsTheRegistrationOrder) {
    EXPECT_EQ(namesOf(KMBuiltInBridgeActions::list()),
              (std::vector<std::string>{"gps", "http", "gotourl", "open_native", "pay", "goback", "toast",
                                        "contents_user_reviews_info", "show_contents_user_reviews", "deviceinfo",
                                        "share", "sendmessage", "nativesupport"}));
}

class BuiltInActionsAtLaunchTest : public apptest::StartupTest {};

TEST_F(BuiltInActionsAtLaunchTest, TheLaunchInstallsTheListAndTheHomesPreloadRegistersIt) {
    // Checked before reachHome, so the later equality proves the launch did the installing.
    EXPECT_TRUE(KMBridgeActionList::installed().empty()) << "nothing before the launch";
    const auto home = reachHome();
    ASSERT_TRUE(home);
    EXPECT_EQ(namesOf(KMBridgeActionList::installed()), namesOf(KMBuiltInBridgeActions::list()));

    ASSERT_TRUE(home->hiddenWebView);
    for (const auto& name : namesOf(KMBuiltInBridgeActions::list())) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(home->hiddenWebView->actionDict.contains(name));
    }
    // registerAction answers false for a name already taken, here "gps", the first of the list.
    EXPECT_FALSE(home->hiddenWebView->registerAction(KMBridgeActionClass::of<Impostor>())) << "the built-in one stays";
}

}  // namespace
