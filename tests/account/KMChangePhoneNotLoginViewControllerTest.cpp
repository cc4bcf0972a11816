/*
 * Drives the signed-out phone-change form through a harness that taps, types and answers the
 * form's one server route. The form sits in its own navigation stack, presented over the home
 * screen. The fixture builds the form, makes it the stack's root and presents the stack before
 * each test body runs. Tests cover layout, how editing lifts the scrolling question area, the
 * return-key chains, the check made on submit, the request's fields and photo part, the server's
 * answers, and how a licence photo is picked and fitted.
 */
#include "account/KMChangePhoneNotLoginViewController.h"

#include <boost/json/object.hpp>
#include <gtest/gtest.h>

#include <algorithm>

#include "KMUIKit/KMAlertView.h"
#include "platform/device/ImagePicker.h"
#include "tests/account/AccountScreenTest.h"
#include "tests/support/Pictures.h"

namespace {

using accounttest::Pairs;
using harness::text;

constexpr const char* kRoute = "third_party/api/modify/mobile/no/auth";
// One notice serves every bad required answer, so the message alone never tells which field
// failed.
constexpr const char* kIncomplete = "尊敬的车主，请将必填项完善后才能提交验证";
constexpr const char* kSubmitted = "信息已提交成功，洁途客服尽快确认信息，请保持手机畅通";

class ChangePhoneNotLoginTest : public accounttest::AccountScreenTest {
protected:
    // Advancing the virtual clock one second lets the animated presentation finish before a test
    // looks at the screen.
    ChangePhoneNotLoginTest() {
        app->home->presentViewController(stack, true);
        env.advance(1);
    }

    // Answers every required question; the optional ones stay empty.
    void fillRequired() {
        // Eleven characters, the one length the submit check accepts: the cases below show that
        // ten and twelve are both refused.
        form->originMobile->setText("13800000000");
        form->plate->setText("沪A12345");
        form->color->setText("白色");
        form->brand->setText("大众");
        form->washAddress->setText("长宁区仙霞路");
        form->newmobile->setText("13900000000");
        form->reason->setText("原号码已停用");
    }
    std::shared_ptr<KMAlertView> alert() const { return tester.find<KMAlertView>(harness::ofType<KMAlertView>("alert")); }
    // A lift shows as a negative origin: a lift of 130 reads -130 here, and a resting form reads
    // 0.
    double questionsY() const { return form->backgroundView->frame().y(); }

    // Must stay declared before stack, because members initialise in declaration order and stack's
    // initialiser reads form. As the stack's root, the form has nothing to pop back to, so back
    // dismisses the whole stack.
    std::shared_ptr<KMChangePhoneNotLoginViewController> form = KMChangePhoneNotLoginViewController::create();
    std::shared_ptr<ui::NavigationController> stack = ui::make<ui::NavigationController>(form);
};

TEST_F(ChangePhoneNotLoginTest, TheFormShowsItsTitleBarAndSubmitButtonBelowTheQuestions) {
    EXPECT_FALSE(stack->isNavigationBarHidden()) << "the bar shows although the form is the stack's first screen";
    EXPECT_TRUE(tester.has(text("信息验证")));
    EXPECT_EQ(stack->navigationBar()->titleTextAttributes.color, ui::Color::whiteColor());
    // On the 320 by 568 screen the question area is 568 - 124 = 444 tall yet scrolls over 570, and
    // the button sits at y 454, ten points below the area's bottom edge.
    EXPECT_EQ(form->backgroundView->frame(), (ui::Rect{0, 0, 320, 568 - 124}));
    EXPECT_EQ(form->backgroundView->contentSize(), (ui::Size{320, 570}));
    EXPECT_EQ(form->sendButton->frame(), (ui::Rect{15, 568 - 114, 290, 40}));
    EXPECT_TRUE(form->sendButton->isEnabled()) << "every check happens on submit";
    EXPECT_EQ(form->brand->frame().maxX(), 320 - 15);
}

// Each case focuses one field, checks its lift, then resigns and checks the area is back at 0, so
// lifts never carry over between cases. Plate and old number stand for the fields that lift
// nothing.
TEST_F(ChangePhoneNotLoginTest, TaggedFieldsLiftTheQuestionsWhileTheyEdit) {
    struct Case {
        const char* name;
        std::shared_ptr<ui::TextField> field;
        double lift;
    };
    const Case cases[] = {
        {"amount", form->consumePrice, 100},
        {"payment way", form->consumePaytype, 100},
        {"new number", form->newmobile, 130},
        {"reason", form->reason, 190},
        {"plate", form->plate, 0},
        {"old number", form->originMobile, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.field->becomeFirstResponder());
        EXPECT_EQ(questionsY(), -c.lift);
        c.field->resignFirstResponder();
        EXPECT_EQ(questionsY(), 0);
    }
}

// Each case checks one hop only: the focused field loses focus and, where the chain goes on, the
// next field gains it.
TEST_F(ChangePhoneNotLoginTest, TheReturnKeyWalksItsChains) {
    struct Case {
        const char* name;
        std::shared_ptr<ui::TextField> from;
        std::shared_ptr<ui::TextField> next;   // none: the chain ends
    };
    const Case cases[] = {
        {"plate", form->plate, form->color},
        {"colour", form->color, form->brand},
        {"brand", form->brand, nullptr},
        {"address", form->washAddress, form->consumePrice},
        {"amount", form->consumePrice, form->consumeMonthCode},
        {"month", form->consumeMonthCode, form->consumePaytype},
        {"payment way", form->consumePaytype, form->newmobile},
        {"reason", form->reason, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.from->becomeFirstResponder());
        ASSERT_TRUE(tester.pressReturn());
        EXPECT_FALSE(c.from->isFirstResponder());
        if (c.next) {
            EXPECT_TRUE(c.next->isFirstResponder());
        }
        // Ending editing drops whichever field the hop focused, such as the new number after the
        // payment way, whose 130 lift would otherwise carry into the next case.
        form->view()->endEditing(true);
        EXPECT_EQ(questionsY(), 0) << "every lift is undone";
    }
}

// Each case refills every required answer and then breaks just one, so the notice can come only
// from that field. Old numbers of ten and twelve characters show that exactly eleven pass.
TEST_F(ChangePhoneNotLoginTest, AnyMissingOrMalformedRequiredAnswerGetsTheOneNotice) {
    struct Case {
        const char* name;
        std::shared_ptr<ui::TextField> field;
        const char* value;
    };
    const Case cases[] = {
        {"old number of ten", form->originMobile, "1380000000"},
        {"old number of twelve", form->originMobile, "138000000001"},
        {"no plate", form->plate, ""},
        {"no colour", form->color, ""},
        {"no brand", form->brand, ""},
        {"no address", form->washAddress, ""},
        {"new number of ten", form->newmobile, "1390000000"},
        {"no reason", form->reason, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillRequired();
        c.field->setText(c.value);
        ASSERT_TRUE(tester.tap(form->sendButton));
        ASSERT_TRUE(alert()) << tester.tree();
        EXPECT_EQ(alert()->title(), "温馨提示");
        EXPECT_EQ(alert()->message(), kIncomplete);
        EXPECT_EQ(alert()->messageLabel->textAlignment, ui::TextAlignment::Left);
        EXPECT_EQ(sentCount(kRoute), 0u);
        ASSERT_TRUE(tapAlertButton("确定"));
        // Lets the alert's dismissal finish so that the next case's alert() finds the new alert.
        env.advance(1);
    }
}

// Parameters go in this fixed order, with reason ahead of the new number. Blank optional answers
// are still sent as empty strings, and the amount goes as typed, unit included.
TEST_F(ChangePhoneNotLoginTest, TheAnswersGoInTheirOrderWithEmptyOptionalOnesAndNoPhoto) {
    fillRequired();
    form->consumePrice->setText("39元");
    ASSERT_TRUE(tester.tap(form->sendButton));
    EXPECT_TRUE(busy());
    const auto sent = server->requestsTo(kRoute);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request.method, net::Method::Post);
    EXPECT_EQ(paramsOf(sent[0].request), (Pairs{{"origin_mobile", "13800000000"},
                                                {"plate", "沪A12345"},
                                                {"color", "白色"},
                                                {"brand", "大众"},
                                                {"wash_address", "长宁区仙霞路"},
                                                {"reason", "原号码已停用"},
                                                {"new_mobile", "13900000000"},
                                                {"consume_price", "39元"},
                                                {"consume_month_code", ""},
                                                {"consume_paytype", ""}}));
    // No photo means no background encoding, so the request leaves at once and has no file part.
    EXPECT_TRUE(sent[0].request.fileParts.empty());
}

TEST_F(ChangePhoneNotLoginTest, ASuccessIsConfirmedAndItsButtonClosesTheWholeForm) {
    fillRequired();
    ASSERT_TRUE(tester.tap(form->sendButton));
    answer(kRoute, {{"code", 0}});
    EXPECT_FALSE(busy());
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), kSubmitted);
    EXPECT_EQ(alert()->messageLabel->textAlignment, ui::TextAlignment::Left);
    // Dismissing the confirmation dismisses the whole presented stack from home, not just the
    // form.
    ASSERT_TRUE(tapAlertButton("确定"));
    env.advance(1);
    EXPECT_EQ(app->home->presentedViewController(), nullptr);
}

TEST_F(ChangePhoneNotLoginTest, ARefusalKeepsTheFormForAnotherTry) {
    fillRequired();
    ASSERT_TRUE(tester.tap(form->sendButton));
    // A refusal toasts the server's message and keeps the answers, so a second submit works. The
    // transport failure of that second submit then toasts the generic network text.
    answer(kRoute, {{"code", 1004}, {"message", "信息不符"}});
    EXPECT_EQ(toasts(), (std::vector<std::string>{"信息不符"}));
    EXPECT_EQ(form->plate->text(), "沪A12345");
    ASSERT_TRUE(tester.tap(form->sendButton));
    fail(kRoute);
    EXPECT_EQ(toasts().back(), "网络错误");
    EXPECT_EQ(app->home->presentedViewController(), stack);
}

TEST_F(ChangePhoneNotLoginTest, TheBackButtonClosesTheWholeForm) {
    ASSERT_TRUE(tester.back());
    env.advance(1);
    EXPECT_EQ(app->home->presentedViewController(), nullptr);
}

// Denied and restricted behave alike: choosing the camera entry shows a permission alert, and no
// picker is presented.
TEST_F(ChangePhoneNotLoginTest, TheCameraNeedsPermission) {
    for (const auto status : {device::CameraAuthorizationStatus::Denied, device::CameraAuthorizationStatus::Restricted}) {
        SCOPED_TRACE(static_cast<int>(status));
        device::ImagePicker::setCameraAuthorizationStatus(status);
        ASSERT_TRUE(tester.tap(form->addDrivingBookImage));
        ASSERT_TRUE(tester.tap(text("打开相机拍照"))) << tester.tree();
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->title(), "提示");
        EXPECT_EQ(alert()->message(), "您没有赋予洁途洗车系统相机使用权限，请进入 “设置－>洁途洗车” 打开相机权限");
        EXPECT_EQ(device::ImagePicker::shown(), nullptr);
        ASSERT_TRUE(tapAlertButton("确定"));
        env.advance(1);
    }
}

// Photos are scaled by min(300 / width, 105 / height) and recentred. A 1000 by 500 photo gives
// min(0.3, 0.21) = 0.21, so 210 by 105. A 100 by 20 photo gives min(3, 5.25) = 3, so 300 by 60. An
// image with no area, or none when the picker is cancelled, is refused and the 130 by 90
// placeholder stays.
TEST_F(ChangePhoneNotLoginTest, APhotoIsFittedIntoThreeHundredByOneHundredFiveAroundItsCentre) {
    ui::Image::registerNamed("flat", {0, 40});
    struct Case {
        const char* name;
        ui::ImagePtr image;
        ui::Size shown;
        bool kept;
    };
    const Case cases[] = {
        {"wide photo", ui::Image::withColor(ui::Color::redColor(), {1000, 500}), {210, 105}, true},
        {"small photo, enlarged", ui::Image::withColor(ui::Color::redColor(), {100, 20}), {300, 60}, true},
        {"no area", ui::Image::named("flat"), {130, 90}, false},
        {"cancelled", nullptr, {130, 90}, false},
    };
    const ui::Point centre = form->drivingBookImageView->center();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets to the placeholder: no kept photo, the add icon, and the frame at x
        // (320 - 130) / 2 = 95.
        form->drivingBookImage = nullptr;
        form->drivingBookImageView->image = ui::Image::named("IconCarAdd");
        form->drivingBookImageView->setFrame({(320 - 130) / 2.0, 165, 130, 90});
        form->showDrivingBookImage(c.image);
        EXPECT_EQ(form->drivingBookImageView->bounds().size, c.shown);
        EXPECT_EQ(form->drivingBookImageView->center(), centre);
        EXPECT_EQ(form->drivingBookImage, c.kept ? c.image : nullptr);
        // A kept photo is shown as given and so carries no registered name, while a refused one
        // leaves the named add icon.
        EXPECT_EQ(form->drivingBookImageView->image->name(), c.kept ? "" : "IconCarAdd");
    }
}

TEST_F(ChangePhoneNotLoginTest, TheCroppedLicencePhotoIsShownAndSentAsItsOwnPart) {
    ASSERT_TRUE(tester.tap(form->addDrivingBookImage));
    ASSERT_TRUE(tester.tap(text("从相册中选择照片"))) << tester.tree();
    env.advance(1);
    const auto picker = device::ImagePicker::shown();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType, device::ImagePickerSourceType::SavedPhotosAlbum);
    picker->pick(testsupport::blockPicture(640, 960, 80));
    env.advance(1);
    ASSERT_TRUE(tester.tap(text("确定"))) << tester.tree();
    env.advance(1);
    EXPECT_EQ(stack->topViewController(), form);

    const auto photo = form->drivingBookImage;
    ASSERT_TRUE(photo);
    const ui::Size size = photo->size();
    // Same fit rule as above, taken from the cropped size, since the crop decides the final
    // dimensions.
    const double scale = std::min(300 / size.width, 105 / size.height);
    EXPECT_EQ(form->drivingBookImageView->image, photo);
    EXPECT_EQ(form->drivingBookImageView->bounds().size, (ui::Size{size.width * scale, size.height * scale}));

    fillRequired();
    ASSERT_TRUE(tester.tap(form->sendButton));
    // With a photo, submit first encodes it on the background queue. The request appears only
    // after that queue runs and the main queue drains its completion.
    EXPECT_EQ(sentCount(kRoute), 0u) << "the photo is encoded on the background queue first";
    env.runBackground();
    env.runUntilIdle();
    const auto sent = server->requestsTo(kRoute);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].request.fileParts.size(), 1u);
    EXPECT_EQ(sent[0].request.fileParts[0].name, "driving_book_pic");
    EXPECT_FALSE(sent[0].request.fileParts[0].bytes.empty());
    // The photo adds one part, and the ten text parameters are unchanged.
    EXPECT_EQ(paramsOf(sent[0].request).size(), 10u) << "the texts stay as they are";
}

// With camera access allowed the picker opens on the camera source. Cancelling it dismisses the
// picker and keeps the placeholder.
TEST_F(ChangePhoneNotLoginTest, AnAllowedCameraOpensAndACancelledPhotoChangesNothing) {
    ASSERT_TRUE(tester.tap(form->addDrivingBookImage));
    ASSERT_TRUE(tester.tap(text("打开相机拍照")));
    env.advance(1);
    const auto picker = device::ImagePicker::shown();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType, device::ImagePickerSourceType::Camera);
    picker->cancel();
    env.advance(1);
    EXPECT_EQ(form->presentedViewController(), nullptr);
    EXPECT_EQ(form->drivingBookImage, nullptr);
    EXPECT_EQ(form->drivingBookImageView->image->name(), "IconCarAdd");
}

}  // namespace
