/*
 * Tests for the add/edit car form. Each test opens the form on the home stack of the account
 * fixture, with the profile name that decides whether the owner section shows. It then types into
 * fields and picks options from sheets, answers the form's requests on the fake server, and checks
 * the toasts, sent parameters, navigation and layout that follow. Several tests loop over cases on
 * one fixture, so each case pops back to the root, ends open requests and advances time before the
 * next. A listener records each reported addition and whether the form was still on top at that
 * moment.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMKit/KMUserProfileModel.h"
#include "KMUIKit/KMAlertSheetView.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMCameraPermission.h"
#include "account/KMAddUserCarViewController.h"
#include "account/KMAvaliableCarView.h"
#include "account/KMCarView.h"
#include "account/KMSelectCarViewCell.h"
#include "platform/base/UserDefaults.h"
#include "platform/device/ImagePicker.h"
#include "platform/ui/Application.h"
#include "tests/account/AccountScreenTest.h"
#include "tests/support/Pictures.h"

namespace {

using accounttest::Pairs;
using harness::accessibility;
using harness::into;
using harness::text;

// Stored flag that decides whether the car-type notice shows on the form's first appearance in add
// mode.
constexpr const char* kNoticeKey = KMAvaliableCarView::kShowCarAvaliableKey;

// Records each addition with whether the form was still on top when it was told.
class AddListener : public KMAddUserCarDelegate {
public:
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::ViewController> form;
    std::vector<bool> formOnTopWhenTold;
    // Records true only if the form is still the top screen when the addition is reported. So an
    // order where the pop happens first, or an answer arriving after the user left, shows up as
    // false.
    void addUserCarSuccess() override { formOnTopWhenTold.push_back(navigation->topViewController() == form); }
};

class KMAddUserCarViewControllerTest : public accounttest::AccountScreenTest {
protected:
    // The car-type notice stays away unless a test asks for it.
    KMAddUserCarViewControllerTest() { base::UserDefaults::standard().setBool(kNoticeKey, true); }
    // Some cases change the global screen height to 480. Restoring 568 here keeps it from leaking
    // into later tests.
    ~KMAddUserCarViewControllerTest() override { ui::Application::shared().mainScreenBounds = {0, 0, 320, 568}; }

    // Opens the form for the car (below 1: a new car) with the profile's name, or none.
    std::shared_ptr<KMAddUserCarViewController> open(std::int32_t carid, std::optional<std::string> profileName) {
        // The shared profile's name is set before the form is created, because the form reads it
        // to decide whether to show the owner section and what to send as withname.
        KMUserProfileModel::sharedModel()->name = std::move(profileName);
        listener->navigation = app->navigation;
        auto form = KMAddUserCarViewController::create(carid, listener);
        // The listener learns the form only now, so the top-of-stack comparison in
        // addUserCarSuccess refers to this form.
        listener->form = form;
        push(form);
        return form;
    }
    // Answers the form's car/detail with a car.
    void loadCar(const char* pic = "") {
        // Gives car 12 with model 33 and colour. The edit-mode tests expect these values in the
        // fields and, unchanged, in the save parameters. An empty pic leaves the placeholder
        // picture.
        answer("car/detail", {{"code", 0},
                              {"car",
                               {{"id", "12"},
                                {"plate", "沪B54321"},
                                {"brand", "宝马"},
                                {"model", "3系"},
                                {"color", "黑色"},
                                {"carmodelid", 33},
                                {"pic", pic}}}});
    }
    void fillCar(KMAddUserCarViewController& form) {
        tester.type("京A12345", into("请输入车牌号码"));
        // The model is set through the maker callback, as the model picker would, rather than by
        // tapping through it. The third argument is the model id that save sends as carmodelid.
        form.didSelectedCarMaker("奥迪", "A4L", "77");
        // A second lets anything the model choice starts settle before the colour is typed.
        env.advance(1);
        tester.type("白色", into("请输入车身颜色"));
    }
    void fillOwner() {
        tester.type("张三", into("请输入您的姓名"));
        // The title 女士 is later sent as gender 0, and 80后 is sent as age_group.
        choose("选择称谓", "女士");
        choose("选择年龄", "80后");
    }
    // Opens the option sheet of a row and picks one of its rows.
    void choose(const char* row, const char* option) {
        // Rows are found by accessibility label, and each pause of 0.5 s lets the sheet's show and
        // hide animations finish.
        ASSERT_TRUE(tester.tap(accessibility(row))) << tester.lastError();
        env.advance(0.5);
        // The row of the sheet, not the form's label that may show the same text.
        const auto sheet = tester.find(harness::ofType<KMAlertSheetView>("option sheet"));
        ASSERT_TRUE(sheet) << tester.tree();
        // The match is limited to views inside the sheet. Otherwise a form label already showing
        // the same option text could be tapped instead.
        const harness::Finder inSheet(option, [sheet, option](const ui::View& view) {
            const auto texts = harness::shownTexts(view);
            return view.isDescendantOf(sheet.get()) && std::find(texts.begin(), texts.end(), option) != texts.end();
        });
        ASSERT_TRUE(tester.tap(inSheet)) << tester.lastError() << tester.tree();
        env.advance(0.5);
    }
    bool formIsOnTop(const std::shared_ptr<ui::ViewController>& form) const {
        return app->navigation->topViewController() == form;
    }
    std::shared_ptr<KMAvaliableCarView> notice() const {
        return tester.find<KMAvaliableCarView>(harness::ofType<KMAvaliableCarView>("car-type notice"));
    }

    // One listener serves every case of a test. Cases that check it clear its record first.
    std::shared_ptr<AddListener> listener = std::make_shared<AddListener>();
};

// ---- Opening ----

TEST_F(KMAddUserCarViewControllerTest, PageDataChoosesTheMode) {
    struct Case {
        const char* name;
        const char* data;
        std::int32_t carid;
    };
    // Only a whole number that fits in 32 bits counts, given as a number, as digits or as a real
    // with no fraction. The text 4294967308 is 2^32 + 12; wrapping would give 12, but the expected
    // value is 0.
    const Case cases[] = {
        {"no id", R"({})", 0},
        {"id as text", R"({"id": "12"})", 12},
        {"id as number", R"({"id": 12})", 12},
        {"id as object", R"({"id": {"n": 12}})", 0},
        {"id beyond 32 bits", R"({"id": 1099511627776})", 0},
        {"id beyond 64 bits", R"({"id": 18446744073709551615})", 0},
        {"text beyond 32 bits", R"({"id": "4294967308"})", 0},
        {"text with more than digits", R"({"id": "12abc"})", 0},
        {"empty text", R"({"id": ""})", 0},
        {"whole number as a real", R"({"id": 12.0})", 12},
        {"fraction", R"({"id": 12.5})", 0},
        {"null", R"({"id": null})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = KMAddUserCarViewController::create();
        form->carid = 99;   // page data replaces whatever was set before
        form->setInitData(boost::json::parse(c.data).as_object());
        EXPECT_EQ(form->carid, c.carid);
    }
    EXPECT_EQ(KMAddUserCarViewController::viewControllerIdentify(), "car_edit");
    EXPECT_EQ(KMAddUserCarViewController::create()->pageIdentify(), "car_edit");
}

// An id in page data puts the form in edit mode. Pushing it sends car/detail with that id and
// shows a busy indicator until the answer fills the fields.
TEST_F(KMAddUserCarViewControllerTest, PageDataWithATextIdOpensThatCarForEditing) {
    auto form = KMAddUserCarViewController::create();
    form->setInitData(boost::json::parse(R"({"id": "12"})").as_object());
    push(form);
    EXPECT_EQ(form->title(), "汽车资料");
    EXPECT_EQ(lastParams("car/detail"), (Pairs{{"id", "12"}}));
    EXPECT_TRUE(busy());
    loadCar();
    EXPECT_FALSE(busy());
    EXPECT_EQ(form->carPlateField->text(), "沪B54321");
    EXPECT_EQ(form->carMakerLable->text(), "宝马 3系");
    EXPECT_EQ(form->carColorField->text(), "黑色");
    EXPECT_TRUE(tester.has(text("保存修改")));
    EXPECT_TRUE(tester.has(text("删除车辆")));
    EXPECT_FALSE(tester.has(text("确认添加")));
}

// The owner section shows only when the profile has no name (an empty name counts as a name). On a
// 480-high screen in add mode with the owner section, the bottom add button is replaced by one
// inside the scroll view, whose content grows to 519. Edit mode always shows save and delete
// instead.
TEST_F(KMAddUserCarViewControllerTest, TheModeDecidesButtonsAndOwnerSection) {
    struct Case {
        const char* name;
        std::int32_t carid;
        std::optional<std::string> profileName;
        double screenHeight;
        bool ownerShown, addShown, addInShown, editShown;
        double contentHeight;   // 0: left alone
    };
    const Case cases[] = {
        {"add, named", -1, "李四", 568, false, true, false, false, 0},
        {"add, empty name counts as a name", -1, "", 568, false, true, false, false, 0},
        {"add, no name", -1, std::nullopt, 568, true, true, false, false, 0},
        {"add, no name, short screen", -1, std::nullopt, 480, true, false, true, false, 519},
        {"add, named, short screen", -1, "李四", 480, false, true, false, false, 0},
        {"edit, named", 12, "李四", 568, false, false, false, true, 0},
        {"edit, no name", 12, std::nullopt, 480, true, false, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application::shared().mainScreenBounds = {0, 0, 320, c.screenHeight};
        auto form = open(c.carid, c.profileName);
        EXPECT_EQ(!form->userInformationView->hidden, c.ownerShown);
        EXPECT_EQ(!form->addCarBtn->hidden, c.addShown);
        EXPECT_EQ(!form->addCarBtnIn->hidden, c.addInShown);
        EXPECT_EQ(!form->doneBtn->hidden, c.editShown);
        EXPECT_EQ(!form->deleteCarBtn->hidden, c.editShown);
        if (c.contentHeight > 0) {
            EXPECT_EQ(form->bgScrollView->contentSize().height, c.contentHeight);
        }
        EXPECT_EQ(form->title(), c.carid < 1 ? "添加车辆" : "汽车资料");
        app->navigation->popToRootViewController(false);
        // Ends the open car/detail request of edit cases so that the next case starts with none.
        while (server->fail("")) {
        }
        env.advance(1);
    }
}

// ---- Checks and saving ----

TEST_F(KMAddUserCarViewControllerTest, ChecksStopAtTheFirstMissingValueInOrder) {
    struct Case {
        const char* name;
        const char* plate;
        bool model;
        const char* color;
        const char* ownerName;
        const char* gender;
        const char* age;
        const char* toast;
    };
    const Case cases[] = {
        {"nothing", "", false, "", "", nullptr, nullptr, "车牌号码不能为空"},
        {"colour but no plate", "", true, "白色", "张三", "先生", "90后", "车牌号码不能为空"},
        {"plate", "京A1", false, "白色", "张三", "先生", "90后", "车型不能为空"},
        {"spaces are a plate", "   ", false, "", "", nullptr, nullptr, "车型不能为空"},
        {"plate, model", "京A1", true, "", "张三", "先生", "90后", "颜色不能为空"},
        {"car complete", "京A1", true, "白色", "", "先生", "90后", "称呼不能为空"},
        {"name", "京A1", true, "白色", "张三", nullptr, "90后", "称谓不能为空"},
        {"name and title", "京A1", true, "白色", "张三", "先生", nullptr, "年龄不能为空"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = open(-1, std::nullopt);
        if (*c.plate) tester.type(c.plate, into("请输入车牌号码"));
        if (c.model) form->didSelectedCarMaker("奥迪", "A4L", "77");
        if (*c.color) tester.type(c.color, into("请输入车身颜色"));
        if (*c.ownerName) tester.type(c.ownerName, into("请输入您的姓名"));
        if (c.gender) choose("选择称谓", c.gender);
        if (c.age) choose("选择年龄", c.age);
        // A test that forgets to pop would leave several forms on the stack. Each case therefore
        // pops and waits 5 s, so its toast is gone before the next case counts toasts.
        ASSERT_TRUE(tester.tap(text("确认添加"))) << tester.lastError();
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(sentCount("car/save"), 0u);
        EXPECT_TRUE(formIsOnTop(form));
        app->navigation->popToRootViewController(false);
        env.advance(5);
    }
}

TEST_F(KMAddUserCarViewControllerTest, EachWayOfSavingSendsItsParameters) {
    struct Case {
        const char* name;
        std::int32_t carid;
        std::optional<std::string> profileName;
        double screenHeight;
        bool owner;           // fill the owner section
        const char* button;
        const char* confirm;  // the dialog's button, if one asks
        Pairs sent;
        bool told;
    };
    // Parameters go in a fixed order: id, carmodelid, color, plate, withname, then name, gender
    // and age_group only when withname is 1. Adding sends id -1, and a named profile sends
    // withname 0.
    const Pairs named{{"id", "-1"}, {"carmodelid", "77"}, {"color", "白色"}, {"plate", "京A12345"}, {"withname", "0"}};
    const Pairs withOwner{{"id", "-1"},     {"carmodelid", "77"}, {"color", "白色"},   {"plate", "京A12345"},
                          {"withname", "1"}, {"name", "张三"},     {"gender", "0"},    {"age_group", "80后"}};
    // An edit sends the loaded car back unchanged, with withname 0 even though the owner section
    // shows. The owner fields are then neither checked nor sent.
    const Pairs change{{"id", "12"}, {"carmodelid", "33"}, {"color", "黑色"}, {"plate", "沪B54321"}, {"withname", "0"}};
    const Case cases[] = {
        {"add with a named profile", -1, "李四", 568, false, "确认添加", nullptr, named, true},
        {"add with an owner", -1, std::nullopt, 568, true, "确认添加", nullptr, withOwner, true},
        {"add inside the form on a short screen", -1, std::nullopt, 480, true, "确认添加", nullptr, withOwner, true},
        {"change, owner section neither checked nor sent", 12, std::nullopt, 568, false, "保存修改", "确定", change,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application::shared().mainScreenBounds = {0, 0, 320, c.screenHeight};
        listener->formOnTopWhenTold.clear();
        auto form = open(c.carid, c.profileName);
        if (c.carid < 1) {
            fillCar(*form);
        } else {
            loadCar("");
        }
        if (c.owner) fillOwner();
        ASSERT_TRUE(tester.tap(text(c.button))) << tester.lastError() << tester.tree();
        // Only saving an edit asks for confirmation first. The dialog's 0.5 s is advanced before
        // checking that nothing was sent yet.
        if (c.confirm) {
            env.advance(0.5);
            EXPECT_EQ(sentCount("car/save"), 0u) << "nothing is sent before the dialog is answered";
            ASSERT_TRUE(tapAlertButton(c.confirm));
        }
        ASSERT_EQ(server->requestsTo("car/save").size(), 1u) << tester.tree();
        const auto request = server->requestsTo("car/save").back().request;
        EXPECT_EQ(paramsOf(request), c.sent);
        EXPECT_TRUE(request.fileParts.empty()) << "no photo was taken, so no pic part";
        EXPECT_TRUE(busy());
        answer("car/save", {{"code", 0}});
        EXPECT_FALSE(busy());
        // A successful addition is reported once, with the form still on top. An edit is not
        // reported at all.
        EXPECT_EQ(listener->formOnTopWhenTold, c.told ? std::vector<bool>{true} : std::vector<bool>{});
        env.advance(1);
        EXPECT_EQ(app->navigation->topViewController(), app->home);
        // A fresh fake server per case restarts the request counts, so the next case's single
        // car/save check sees only its own request.
        server = net::FakeTransport::install();
    }
}

TEST_F(KMAddUserCarViewControllerTest, TheTitleChoiceTravelsAsGender) {
    struct Case {
        const char* title;
        const char* gender;
    };
    // Choosing a title twice keeps the last choice, and cancelling the age sheet keeps 50后. With
    // the owner layout of the save parameters, index 6 is gender and index 7 is age_group. 先生 maps
    // to "1" and 女士 to "0".
    for (const Case& c : {Case{"先生", "1"}, Case{"女士", "0"}}) {
        SCOPED_TRACE(c.title);
        auto form = open(-1, std::nullopt);
        fillCar(*form);
        tester.type("张三", into("请输入您的姓名"));
        choose("选择称谓", "女士");
        choose("选择称谓", c.title);   // the last choice counts
        choose("选择年龄", "50后");
        choose("选择年龄", "取消");    // cancelling keeps the age group
        EXPECT_EQ(form->userGender->text(), c.title);
        ASSERT_TRUE(tester.tap(text("确认添加")));
        const auto sent = lastParams("car/save");
        EXPECT_EQ(sent.at(6), (std::pair<std::string, std::string>{"gender", c.gender}));
        EXPECT_EQ(sent.at(7), (std::pair<std::string, std::string>{"age_group", "50后"}));
        answer("car/save", {{"code", 0}});
        env.advance(1);
    }
}

TEST_F(KMAddUserCarViewControllerTest, AFailedSaveKeepsTheFormAndShowsWhy) {
    struct Case {
        const char* name;
        bool transportFails;
        const char* toast;
    };
    // A refusal (non-zero code) shows the server's message, and a transport failure shows a fixed
    // network message. In both cases the busy indicator goes, nothing is reported, and the typed
    // form stays on top.
    for (const Case& c : {Case{"refused", false, "车牌号码已存在"}, Case{"no connection", true, "网络错误"}}) {
        SCOPED_TRACE(c.name);
        auto form = open(-1, "李四");
        fillCar(*form);
        ASSERT_TRUE(tester.tap(text("确认添加")));
        if (c.transportFails) {
            fail("car/save");
        } else {
            answer("car/save", {{"code", 1001}, {"message", c.toast}});
        }
        EXPECT_FALSE(busy());
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_TRUE(listener->formOnTopWhenTold.empty());
        env.advance(1);
        EXPECT_TRUE(formIsOnTop(form));
        EXPECT_EQ(form->carPlateField->text(), "京A12345");
        app->navigation->popToRootViewController(false);
        env.advance(5);
    }
}

// Deleting and saving each ask first, and cancelling sends nothing. A refused delete shows the
// server's message and keeps the form. A successful delete returns to home without reporting an
// addition.
TEST_F(KMAddUserCarViewControllerTest, DeletingAsksFirstAndCancelChangesNothing) {
    auto form = open(12, "李四");
    loadCar();
    ASSERT_TRUE(tester.tap(text("删除车辆")));
    env.advance(0.5);
    EXPECT_TRUE(tester.has(text("是否确认删除车辆")));
    ASSERT_TRUE(tapAlertButton("取消"));
    env.advance(1);
    EXPECT_EQ(sentCount("car/delete"), 0u);
    EXPECT_TRUE(formIsOnTop(form));

    ASSERT_TRUE(tester.tap(text("保存修改")));
    env.advance(0.5);
    EXPECT_TRUE(tester.has(text("是否确认修改车辆信息")));
    ASSERT_TRUE(tapAlertButton("取消"));
    env.advance(1);
    EXPECT_EQ(sentCount("car/save"), 0u);

    ASSERT_TRUE(tester.tap(text("删除车辆")));
    env.advance(0.5);
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_EQ(lastParams("car/delete"), (Pairs{{"id", "12"}}));
    answer("car/delete", {{"code", 1}, {"message", "车辆有未完成的订单"}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"车辆有未完成的订单"});
    EXPECT_TRUE(formIsOnTop(form));
    env.advance(1);

    ASSERT_TRUE(tester.tap(text("删除车辆"))) << tester.lastError() << tester.tree();
    env.advance(0.5);
    ASSERT_TRUE(tapAlertButton("确定"));
    answer("car/delete", {{"code", 0}});
    env.advance(1);
    EXPECT_EQ(app->navigation->topViewController(), app->home);
    EXPECT_TRUE(listener->formOnTopWhenTold.empty()) << "only an addition is reported";
}

// A server photo URL loads over the network after the disk-cache lookup in the background, with an
// Accept header for images. The 600-by-300 picture is fitted into 300 by 105 with k = min(300/600,
// 105/300) = 0.35, giving 210 by 105 around the old centre. carImage stays unset, so saving sends
// no pic part.
TEST_F(KMAddUserCarViewControllerTest, TheServersPhotoIsShownButNeverSentBack) {
    auto form = open(12, "李四");
    loadCar("https://img.example/car.png");
    const ui::Point center = form->carImageView->center();
    EXPECT_EQ(form->carImageView->image->name(), "IconcarDefault");
    env.runBackground();   // the disk cache has no copy
    env.runUntilIdle();
    const auto asked = server->requestsTo("car.png");
    ASSERT_EQ(asked.size(), 1u);
    const auto& headers = asked[0].request.headers;
    EXPECT_NE(std::find(headers.begin(), headers.end(), std::pair<std::string, std::string>{"Accept", "image/*"}),
              headers.end());
    ASSERT_TRUE(server->answerRaw("car.png", testsupport::pngOf(*testsupport::blockPicture(600, 300, 100))));
    // Loading and decoding hop between the background and main queues, so both are drained a few
    // times until the picture reaches the view.
    for (int i = 0; i < 3; ++i) {
        env.runUntilIdle();
        env.runBackground();
    }
    env.runUntilIdle();
    EXPECT_EQ(form->carImageView->bounds().size, (ui::Size{210, 105}));
    EXPECT_EQ(form->carImageView->center(), center);
    EXPECT_EQ(form->carImageView->contentMode, ui::ContentMode::ScaleAspectFill);
    EXPECT_FALSE(form->carImage);

    ASSERT_TRUE(tester.tap(text("保存修改")));
    env.advance(0.5);
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_TRUE(server->requestsTo("car/save").back().request.fileParts.empty());
}

// When the photo request fails, the default picture stays in its aspect-fit mode and the full
// 300-by-105 box.
TEST_F(KMAddUserCarViewControllerTest, APhotoThatCannotBeLoadedKeepsThePlaceholder) {
    auto form = open(12, "李四");
    loadCar("https://img.example/car.png");
    env.runBackground();
    env.runUntilIdle();
    ASSERT_TRUE(server->fail("car.png"));
    env.runUntilIdle();
    EXPECT_EQ(form->carImageView->image->name(), "IconcarDefault");
    EXPECT_EQ(form->carImageView->contentMode, ui::ContentMode::ScaleAspectFit);
    EXPECT_EQ(form->carImageView->bounds().size, (ui::Size{300, 105}));
}

// A refused car/detail shows no toast and leaves the fields empty. Saving then stops at the plate
// check before any confirmation dialog.
TEST_F(KMAddUserCarViewControllerTest, AFailedLoadLeavesTheEditFormEmpty) {
    auto form = open(12, "李四");
    answer("car/detail", {{"code", 404}, {"message", "车辆不存在"}});
    EXPECT_FALSE(busy());
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(form->carPlateField->text(), "");
    EXPECT_EQ(form->carMakerLable->text(), "");
    ASSERT_TRUE(tester.tap(text("保存修改")));
    EXPECT_EQ(toasts(), std::vector<std::string>{"车牌号码不能为空"});
}

// The user leaves before the answer, and the test drops its own reference to the form. The answer
// must not pop the home screen, but the addition is still reported, with the form no longer on
// top.
TEST_F(KMAddUserCarViewControllerTest, AnAnswerAfterTheUserLeftPopsNothingBelow) {
    auto form = open(-1, "李四");
    fillCar(*form);
    ASSERT_TRUE(tester.tap(text("确认添加")));
    ASSERT_TRUE(tester.back());
    env.advance(1);
    form.reset();
    answer("car/save", {{"code", 0}});
    env.advance(1);
    EXPECT_EQ(app->navigation->viewControllers().size(), 1u);
    EXPECT_EQ(listener->formOnTopWhenTold, std::vector<bool>{false}) << "the addition is still reported";
}

// ---- Photos ----

TEST_F(KMAddUserCarViewControllerTest, APhotoFromTheAlbumIsFittedAndSent) {
    auto form = open(-1, "李四");
    const ui::Point center = form->carImageView->center();
    ASSERT_TRUE(tester.tap(accessibility("车辆照片")));
    env.advance(0.5);
    ASSERT_TRUE(tester.tap(text("从相册中选择照片"))) << tester.tree();
    env.advance(0.5);
    const auto picker = device::ImagePicker::shown();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType, device::ImagePickerSourceType::SavedPhotosAlbum);
    picker->pick(testsupport::blockPicture(640, 960, 80));
    env.advance(1);
    ASSERT_TRUE(tester.tap(text("确定"))) << tester.tree();
    env.advance(1);
    ASSERT_TRUE(formIsOnTop(form));
    ASSERT_TRUE(form->carImage);
    const ui::Size size = form->carImage->size();
    const double k = std::min(300 / size.width, 105 / size.height);
    EXPECT_EQ(form->carImageView->image, form->carImage);
    EXPECT_EQ(form->carImageView->contentMode, ui::ContentMode::ScaleAspectFill);
    EXPECT_DOUBLE_EQ(form->carImageView->bounds().width(), size.width * k);
    EXPECT_DOUBLE_EQ(form->carImageView->bounds().height(), size.height * k);
    EXPECT_EQ(form->carImageView->center(), center);

    fillCar(*form);
    ASSERT_TRUE(tester.tap(text("确认添加")));
    // The save request is only sent after the background encoding has run, and it then carries
    // exactly one file part, named "pic".
    env.runBackground();   // the photo is encoded there before the form goes out
    env.runUntilIdle();
    ASSERT_EQ(server->requestsTo("car/save").size(), 1u);
    const auto request = server->requestsTo("car/save").back().request;
    ASSERT_EQ(request.fileParts.size(), 1u);
    EXPECT_EQ(request.fileParts[0].name, "pic");
}

TEST_F(KMAddUserCarViewControllerTest, PhotosAreFittedIntoTheBoxAroundTheCentre) {
    struct Case {
        const char* name;
        ui::Size photo;
        ui::Size shown;
    };
    // k = min(300/w, 105/h). For 600 by 100, k = 0.5, giving 300 by 50. For 100 by 210, k = 0.5,
    // giving 50 by 105. For 30 by 10, k = min(10, 10.5) = 10, giving 300 by 100, so small photos
    // are enlarged too.
    const Case cases[] = {
        {"wide photo is limited by the width", {600, 100}, {300, 50}},
        {"tall photo is limited by the height", {100, 210}, {50, 105}},
        {"small photo is enlarged", {30, 10}, {300, 100}},
        {"exact box", {300, 105}, {300, 105}},
    };
    auto form = open(-1, "李四");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ui::Point center = form->carImageView->center();
        ui::Image::registerNamed(c.name, c.photo);
        form->showCarPhoto(ui::Image::named(c.name));
        EXPECT_EQ(form->carImageView->bounds().size, c.shown);
        EXPECT_EQ(form->carImageView->center(), center);
    }
}

TEST_F(KMAddUserCarViewControllerTest, APhotoWithoutAnAreaKeepsThePlaceholder) {
    auto form = open(-1, "李四");
    const auto before = form->carImageView->image;
    const ui::Rect frame = form->carImageView->frame();
    // A width or height of 0 would make the scale factor meaningless, so such an image is ignored
    // and the view keeps its picture and frame.
    for (const ui::Size size : {ui::Size{0, 40}, ui::Size{40, 0}}) {
        ui::Image::registerNamed("EmptyPhoto", size);
        form->showCarPhoto(ui::Image::named("EmptyPhoto"));
        EXPECT_EQ(form->carImageView->image, before);
        EXPECT_EQ(form->carImageView->frame(), frame);
    }
}

TEST_F(KMAddUserCarViewControllerTest, ADeniedCameraShowsTheSettingsHintInstead) {
    struct Case {
        device::CameraAuthorizationStatus status;
        bool opens;
    };
    // Denied and Restricted show the settings hint instead of the camera. NotDetermined and
    // Authorized open the camera picker.
    const Case cases[] = {
        {device::CameraAuthorizationStatus::Denied, false},
        {device::CameraAuthorizationStatus::Restricted, false},
        {device::CameraAuthorizationStatus::NotDetermined, true},
        {device::CameraAuthorizationStatus::Authorized, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        device::ImagePicker::setCameraAuthorizationStatus(c.status);
        auto form = open(-1, "李四");
        ASSERT_TRUE(tester.tap(accessibility("车辆照片")));
        env.advance(0.5);
        ASSERT_TRUE(tester.tap(text("打开相机拍照")));
        env.advance(1);
        const auto picker = device::ImagePicker::shown();
        EXPECT_EQ(picker != nullptr && picker->sourceType == device::ImagePickerSourceType::Camera, c.opens);
        EXPECT_EQ(tester.has(text(KMCameraPermission::kDeniedMessage)), !c.opens);
        if (picker) {
            picker->cancel();
            env.advance(1);
            // Cancelling the picker must leave carImage unset.
            EXPECT_FALSE(form->carImage) << "a cancelled photo changes nothing";
        } else {
            // The hint is an alert that must be dismissed before the next case, or a later alert
            // lookup could find it.
            ASSERT_TRUE(tapAlertButton("确定"));
        }
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

// Both brands show AddCarDefault in their popular tile and in their row. The first brand has an
// empty logo URL; the second shows it while its logo loads and again after every request for it
// fails.
TEST_F(KMAddUserCarViewControllerTest, TheBrandPickerShowsAddCarDefaultWhereNoLogoCanBeShown) {
    open(-1, "李四");
    ASSERT_TRUE(tester.tap(accessibility("选择车型")));
    env.advance(1);
    answer("car/models", boost::json::parse(R"({"code":0,"hot":[1,2],"models":[
        {"name":"奥迪","pinyin":"aodi","id":1,"logo":"","models":[]},
        {"name":"宝马","pinyin":"baoma","id":2,"logo":"https://img.example/bmw.png","models":[]}]})")
                             .as_object());
    env.advance(1);
    // Each brand's logo, in its popular tile and in its row, as "name: picture".
    const auto logos = [&] {
        std::vector<std::string> shown;
        for (const auto& view : tester.findAll(harness::ofType<KMCarView>("popular tile"))) {
            const auto tile = std::static_pointer_cast<KMCarView>(view);
            const auto& image = tile->carLogoImageView->image;
            shown.push_back("tile " + tile->carNameLabel->text() + ": " + (image ? image->name() : "none"));
        }
        for (const auto& view : tester.findAll(harness::ofType<KMSelectCarViewCell>("brand row"))) {
            const auto row = std::static_pointer_cast<KMSelectCarViewCell>(view);
            const auto& image = row->logoImageView->image;
            shown.push_back("row " + row->nameLabel->text() + ": " + (image ? image->name() : "none"));
        }
        // Sorting makes the comparison independent of the order in which tiles and rows are found.
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    const std::vector<std::string> placeholders{"row 奥迪: AddCarDefault", "row 宝马: AddCarDefault",
                                                "tile 奥迪: AddCarDefault", "tile 宝马: AddCarDefault"};
    EXPECT_EQ(logos(), placeholders) << "while the logo loads, and for a brand without one";
    env.runBackground();   // the disk cache has no copy
    env.runUntilIdle();
    ASSERT_GT(server->openCount("bmw.png"), 0u);
    while (server->openCount("bmw.png") > 0) ASSERT_TRUE(server->fail("bmw.png"));
    env.runUntilIdle();
    EXPECT_EQ(logos(), placeholders) << "a logo that cannot be loaded";
}

// ---- Model, keyboard ----

TEST_F(KMAddUserCarViewControllerTest, AChosenModelWhoseIdIsNoNumberIsSentAsModelZero) {
    auto form = open(12, "李四");
    loadCar();
    form->didSelectedCarMaker("大众", "高尔夫", "not a number");
    EXPECT_EQ(form->carMakerLable->text(), "大众 高尔夫");
    ASSERT_TRUE(tester.tap(text("保存修改")));
    env.advance(0.5);
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_EQ(lastParams("car/save").at(1), (std::pair<std::string, std::string>{"carmodelid", "0"}));
}

TEST_F(KMAddUserCarViewControllerTest, EditingAFieldMovesTheFormOutOfTheKeyboard) {
    struct Case {
        const char* name;
        double screenHeight;
        const char* field;
        double move;
    };
    // The scroll view moves up by a fixed amount per field and screen height. The name field moves
    // 200 and the colour field 150 on a short screen. The plate moves 30 on a short screen, and
    // the tall screen's car fields stay put. Ending editing brings it back to its original y after
    // the move animation.
    const Case cases[] = {
        {"name", 568, "请输入您的姓名", 200},
        {"colour on a tall screen", 568, "请输入车身颜色", 0},
        {"colour on a short screen", 480, "请输入车身颜色", 150},
        {"plate on a short screen", 480, "请输入车牌号码", 30},
        {"plate on a tall screen", 568, "请输入车牌号码", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application::shared().mainScreenBounds = {0, 0, 320, c.screenHeight};
        auto form = open(-1, std::nullopt);
        const double top = form->bgScrollView->frame().y();
        ASSERT_TRUE(tester.type("x", into(c.field)));
        EXPECT_EQ(form->bgScrollView->frame().y(), top - c.move);
        env.advance(KMAddUserCarViewController::kMoveDuration);
        form->view()->endEditing(true);
        EXPECT_EQ(form->bgScrollView->frame().y(), top);
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

TEST_F(KMAddUserCarViewControllerTest, ReturnMovesToTheNextField) {
    struct Case {
        std::optional<std::string> profileName;
        bool nameTakesOver;
    };
    // Return moves from plate to colour. From colour it moves on to the owner's name only when the
    // owner section shows, that is, without a profile name. Otherwise the keyboard just goes.
    for (const Case& c : {Case{"李四", false}, Case{std::nullopt, true}}) {
        SCOPED_TRACE(c.nameTakesOver);
        auto form = open(-1, c.profileName);
        ASSERT_TRUE(tester.type("京A1", into("请输入车牌号码")));
        ASSERT_TRUE(tester.pressReturn());
        EXPECT_TRUE(form->carColorField->isFirstResponder());
        ASSERT_TRUE(tester.pressReturn());
        EXPECT_FALSE(form->carColorField->isFirstResponder());
        EXPECT_EQ(form->userName->isFirstResponder(), c.nameTakesOver);
        app->navigation->popToRootViewController(false);
        env.advance(1);
    }
}

// ---- The car-type notice ----

TEST_F(KMAddUserCarViewControllerTest, TheNoticeFollowsTheStoredFlagOnTheFirstAppearanceOfAddMode) {
    struct Case {
        const char* name;
        std::optional<bool> flag;
        std::int32_t carid;
        bool shown;
    };
    const Case cases[] = {
        {"flag absent", std::nullopt, -1, true},
        {"flag NO", false, -1, true},
        {"flag YES", true, -1, false},
        {"edit mode never", std::nullopt, 12, false},
    };
    // The notice appears 0.1 s after the first appearance, and only in add mode with the flag
    // absent or false. It is 30 narrower than the form's view, and the "确认协议" button dismisses it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.flag) {
            base::UserDefaults::standard().setBool(kNoticeKey, *c.flag);
        } else {
            base::UserDefaults::standard().removeObject(kNoticeKey);
        }
        KMUserProfileModel::sharedModel()->name = "李四";
        auto form = KMAddUserCarViewController::create(c.carid);
        app->navigation->pushViewController(form, false);
        env.advance(0.09);
        EXPECT_FALSE(notice()) << "not before 0.1 s";
        env.advance(0.02);
        EXPECT_EQ(notice() != nullptr, c.shown) << tester.tree();
        if (const auto card = notice()) {
            EXPECT_EQ(card->frame().width(), form->view()->bounds().width() - 30);
            ASSERT_TRUE(tester.tap(text("确认协议")));
            env.advance(1);
            EXPECT_FALSE(notice());
        }
        // A later appearance shows nothing.
        form->selectCarBrand();
        env.advance(1);
        app->navigation->popViewController(false);
        env.advance(1);
        EXPECT_FALSE(notice());
        app->navigation->popToRootViewController(false);
        // Ends the requests the brand picker left open before the next case.
        while (server->fail("")) {
        }
        env.advance(1);
    }
}

}  // namespace
