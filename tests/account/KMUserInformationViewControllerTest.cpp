/*
 * Tests the personal information page and the profile header. Each case first writes the shared
 * KMUserProfileModel through profile(), then checks the labels the page shows and the
 * form-of-address and age sheets. It also checks the order of the checks made before saving, the
 * parameters sent to the profile route, and what follows a successful, refused or late answer. The
 * page is reused across some tests and recreated per case in others, and tests move back and
 * advance time between cases so each case starts on a fresh page.
 */
#include "account/KMUserInformationViewController.h"

#include <gtest/gtest.h>

#include "KMKit/KMUserProfileModel.h"
#include "account/KMChangeUserPhoneViewController.h"
#include "account/KMUserInforView.h"
#include "platform/ui/ImageView.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using accounttest::Pairs;
using harness::into;
using harness::text;

// The profile save route, used both to read the sent parameters and to show that a failed check
// sends nothing.
constexpr const char* kProfileRoute = "third_party/api/user/profile_modify";

// The shared profile of a logged-in user.
std::shared_ptr<KMUserProfileModel> profile(std::optional<std::string> name, std::optional<KMNumber> gender,
                                            std::optional<std::string> ageGroup) {
    // Overwrites every field the tests read on the shared singleton, so a case never inherits the
    // previous case's name, gender or age group.
    auto shared = KMUserProfileModel::sharedModel();
    shared->isLogin = true;
    shared->mobile = "138****5678";
    shared->uuid = "U1001";
    shared->name = std::move(name);
    shared->gender = gender;
    shared->age_group = std::move(ageGroup);
    return shared;
}

class UserInformationTest : public accounttest::AccountScreenTest {
protected:
    // The fixture's page is created before the test body calls profile(), so tests using open()
    // rely on the page reading the profile when pushed, not when created.
    void open() { push(page); }
    // Opens a sheet by tapping its label, taps a row, then advances time so the choice takes
    // effect.
    void choose(const char* label, const char* row) {
        ASSERT_TRUE(tester.tap(text(label))) << tester.tree();
        ASSERT_TRUE(tester.tap(text(row))) << tester.tree();
        env.advance(1);
    }
    std::shared_ptr<KMUserInformationViewController> page = KMUserInformationViewController::create();
};

TEST_F(UserInformationTest, ThePageShowsTheStoredProfile) {
    struct Case {
        const char* name;
        std::optional<KMNumber> gender;
        const char* sexText;
        std::int64_t chosen;
    };
    // Gender 1 shows 先生 and 0 shows 女士. Any other value, or none, shows only "称谓:" and leaves
    // gender at -1. The filled labels put two spaces after the colon.
    const Case cases[] = {
        {"a man", KMNumber(std::int64_t{1}), "称谓:  先生", 1},
        {"a woman", KMNumber(std::int64_t{0}), "称谓:  女士", 0},
        {"another value", KMNumber(std::int64_t{2}), "称谓:", -1},
        {"no gender", std::nullopt, "称谓:", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profile("张三", c.gender, "80后");
        auto shown = KMUserInformationViewController::create();
        push(shown);
        EXPECT_EQ(shown->title(), "个人信息");
        EXPECT_EQ(shown->phone->text(), "手机:  138****5678");
        EXPECT_EQ(shown->nameText->text(), "张三");
        EXPECT_EQ(shown->sexLabel->text(), c.sexText);
        EXPECT_EQ(shown->gender, c.chosen);
        EXPECT_EQ(shown->ageLabel->text(), "年龄:  80后");
        EXPECT_EQ(shown->ageGroup, "80后");
        // Going back and advancing removes this case's page before the next case pushes its own.
        ASSERT_TRUE(tester.back());
        env.advance(1);
    }
}

TEST_F(UserInformationTest, SavingChecksFormOfAddressAgeAndNameInThatOrder) {
    struct Case {
        const char* name;
        std::optional<KMNumber> gender;
        std::optional<std::string> ageGroup;
        std::optional<std::string> userName;
        const char* toast;
    };
    // Only one toast appears per save: form of address is checked first, then age group, then
    // name. With no form of address, the other fields do not matter.
    const Case cases[] = {
        {"no form of address, although name and age are there", std::nullopt, "80后", "张三", "称谓不能为空！"},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, "称谓不能为空！"},
        {"no age group", KMNumber(std::int64_t{1}), std::nullopt, std::nullopt, "年龄不能为空"},
        {"no name", KMNumber(std::int64_t{1}), "80后", std::nullopt, "姓名不能为空"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profile(c.userName, c.gender, c.ageGroup);
        auto shown = KMUserInformationViewController::create();
        push(shown);
        ASSERT_TRUE(tester.tap(text("保存")));
        EXPECT_EQ(toasts(), (std::vector<std::string>{c.toast}));
        // A failed check sends nothing to the profile route.
        EXPECT_EQ(sentCount(kProfileRoute), 0u);
        ASSERT_TRUE(tester.back());
        env.advance(5);
    }
}

TEST_F(UserInformationTest, TheFormOfAddressSheetSetsTheChoice) {
    profile("张三", std::nullopt, "80后");
    open();
    // Choosing twice keeps the last choice, and the save sends gender as the text "0".
    choose("请选择", "先生");
    EXPECT_EQ(page->gender, 1);
    EXPECT_EQ(page->sexLabel->text(), "称谓:  先生");
    choose("请选择", "女士");
    EXPECT_EQ(page->gender, 0);
    EXPECT_EQ(page->sexLabel->text(), "称谓:  女士");
    ASSERT_TRUE(tester.tap(text("保存")));
    EXPECT_EQ(lastParams(kProfileRoute), (Pairs{{"name", "张三"}, {"gender", "0"}, {"age_group", "80后"}}));
}

TEST_F(UserInformationTest, TheAgeSheetSetsTheChosenGroupAndCancelKeepsIt) {
    profile("张三", KMNumber(std::int64_t{1}), std::nullopt);
    open();
    const char* groups[] = {"90后", "80后", "70后", "60后", "50后"};
    for (const char* group : groups) {
        SCOPED_TRACE(group);
        // The age sheet opens from the view found by kAgeGroupTag, not by label text.
        ASSERT_TRUE(tester.tap(page->view()->viewWithTag(KMUserInformationViewController::kAgeGroupTag)));
        ASSERT_TRUE(tester.tap(text(group)));
        env.advance(1);
        EXPECT_EQ(page->ageGroup, group);
        EXPECT_EQ(page->ageLabel->text(), std::string("年龄:  ") + group);
    }
    ASSERT_TRUE(tester.tap(page->view()->viewWithTag(KMUserInformationViewController::kAgeGroupTag)));
    // Cancel leaves the last chosen group, 50后, in place.
    ASSERT_TRUE(tester.tap(text("取消")));
    env.advance(1);
    EXPECT_EQ(page->ageGroup, "50后");
    EXPECT_TRUE(tester.has(text("请选择"))) << "the choosing labels keep their text";
}

TEST_F(UserInformationTest, ASaveSendsTheNameAsTypedAndGoesBackAfterTheNotice) {
    profile(std::nullopt, KMNumber(std::int64_t{0}), "70后");
    open();
    ASSERT_TRUE(tester.type("  李 四 ", into("请您输入")));
    ASSERT_TRUE(tester.tap(text("保存")));
    EXPECT_TRUE(busy());
    // The name is sent exactly as typed, surrounding and inner spaces included.
    EXPECT_EQ(lastParams(kProfileRoute), (Pairs{{"name", "  李 四 "}, {"gender", "0"}, {"age_group", "70后"}}));
    answer(kProfileRoute, {{"code", 0}, {"profile", {{"name", "  李 四 "}}}});
    EXPECT_FALSE(busy());
    EXPECT_EQ(toasts(), (std::vector<std::string>{"保存成功"}));
    // The page pops only after kPopDelay: 0.1 before it the page is still on top, and at kPopDelay
    // the home is.
    env.advance(KMUserInformationViewController::kPopDelay - 0.1);
    EXPECT_EQ(app->navigation->topViewController(), page);
    env.advance(0.1);
    EXPECT_EQ(app->navigation->topViewController(), app->home);
}

TEST_F(UserInformationTest, ARefusedSaveShowsTheMessageAsReceived) {
    profile("张三", KMNumber(std::int64_t{1}), "80后");
    open();
    for (const char* message : {"昵称含有敏感词", ""}) {
        SCOPED_TRACE(message);
        ASSERT_TRUE(tester.tap(text("保存")));
        answer(kProfileRoute, {{"code", 1005}, {"message", message}});
        // The refusal message is shown even when empty, as an empty toast, and the page stays.
        EXPECT_EQ(toasts(), (std::vector<std::string>{message}));
        env.advance(5);
        EXPECT_EQ(app->navigation->topViewController(), page);
    }
}

// The answer arrives after the page was left and another controller pushed. The success toast
// still shows, but the delayed pop does not remove that controller.
TEST_F(UserInformationTest, ASaveAnsweredAfterThePageLeftPopsNothing) {
    profile("张三", KMNumber(std::int64_t{1}), "80后");
    open();
    ASSERT_TRUE(tester.tap(text("保存")));
    ASSERT_TRUE(tester.back());
    env.advance(1);
    auto other = ui::make<ui::ViewController>();
    app->navigation->pushViewController(other, false);
    answer(kProfileRoute, {{"code", 0}});
    EXPECT_EQ(toasts(), (std::vector<std::string>{"保存成功"}));
    env.advance(5);
    EXPECT_EQ(app->navigation->topViewController(), other);
}

TEST_F(UserInformationTest, ComingBackFromThePhoneChangeShowsTheStoredValuesAgain) {
    profile("张三", KMNumber(std::int64_t{1}), "80后");
    open();
    page->nameText->setText("未保存");
    choose("请选择", "女士");
    ASSERT_TRUE(tester.tap(text("更改号码")));
    env.advance(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<KMChangeUserPhoneViewController>(app->navigation->topViewController()));
    // The mobile changes while the phone page is on top, to show that coming back reads the stored
    // profile again.
    KMUserProfileModel::sharedModel()->mobile = "139****0000";
    ASSERT_TRUE(tester.back());
    env.advance(1);
    EXPECT_EQ(page->phone->text(), "手机:  139****0000");
    // The unsaved name and the unsaved 女士 choice give way to the stored 张三 and 先生.
    EXPECT_EQ(page->nameText->text(), "张三");
    EXPECT_EQ(page->sexLabel->text(), "称谓:  先生");
}

TEST(UserInforViewTest, TheHeaderShowsTheProfileAndAStandInName) {
    testsupport::TaskEnvironment env;
    // Built with no profile written in this test, the header shows the default name.
    auto header = ui::make<KMUserInforView>(ui::Rect{0, 0, 280, 100});
    EXPECT_EQ(header->userName->text(), "称呼: 洁途用户");
    EXPECT_EQ(header->userPhoneNum->frame(), (ui::Rect{75, 22.5, 150, 20}));
    struct Case {
        const char* label;
        std::optional<std::string> name;
        const char* shown;
    };
    const Case cases[] = {
        {"a name", "张三", "称呼: 张三"},
        {"no name", std::nullopt, "称呼: 洁途用户"},
        {"an empty name", "", "称呼: 洁途用户"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        profile(c.name, std::nullopt, std::nullopt);
        header->reloadUserInfo();
        EXPECT_EQ(header->userName->text(), c.shown);
        EXPECT_EQ(header->userPhoneNum->text(), "手机: 138****5678");
        EXPECT_EQ(header->userNum->text(), "洁途用户号: U1001");
    }
}

}  // namespace
