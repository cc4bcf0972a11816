/*
 * Drives the complaint form end to end. Page data in JSON, or an order detail model, fills the
 * labels and question buttons, and taps choose questions. On submit the form checks for a photo
 * and then a description before posting to "order/comment/add". Sending happens in two stages:
 * photo encoding on a background queue, then the request. The helpers run both explicitly, and the
 * fake server's reply decides between a toast that leaves the form locked and an alert that
 * returns to home. The tests also cover a reply arriving after the user has left, and how editing
 * moves the form on short screens.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <memory>
#include <string>
#include <vector>

#include "KMKit/KMOrderDetailModel.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/UIColorKMKit.h"
#include "orders/KMComplainViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageOps.h"
#include "platform/ui/TextView.h"
#include "tests/account/AccountScreenTest.h"
#include "tests/support/Pictures.h"

namespace {

using accounttest::Pairs;
using harness::text;

// Route of the complaint request; sentCount, lastParams and answer all match on it.
constexpr const char* kRoute = "order/comment/add";
// Finds the description text view that the tests type into.
const harness::Finder kDescription = harness::ofType<ui::TextView>("description");

class KMComplainViewControllerTest : public accounttest::AccountScreenTest {
protected:
    // Builds the form from a JSON literal and pushes it so the tester can reach it; as_object
    // throws if the text is not a JSON object.
    std::shared_ptr<KMComplainViewController> open(const char* data) {
        auto form = KMComplainViewController::create();
        form->setInitData(boost::json::parse(data).as_object());
        push(form);
        return form;
    }
    // orderid arrives as a string and "texts" separates questions with "|"; the order block
    // supplies the service item, plate and brand.
    std::shared_ptr<KMComplainViewController> openWithQuestions() {
        return open(R"({"orderid": "88", "texts": "迟到|没洗干净|态度差",
                        "order": {"server_items_desc": "外观清洗", "car": {"plate": "沪A12345", "brand": "大众 朗逸"}}})");
    }
    // Pictures are appended straight to the photo view's list, and initView must follow so the
    // view is rebuilt from that list.
    static void addPhotos(KMComplainViewController& form, int count) {
        for (int i = 0; i < count; ++i) form.photoRemarkView->picArray.push_back(testsupport::blockPicture(64, 64, 8));
        form.photoRemarkView->initView();
    }
    // The submit button lies below the first screenful: the user scrolls down to it.
    void tapSubmit() {
        // Dragging the photo prompt up 300 points scrolls the submit button into reach; one step
        // lets the scroll settle.
        ASSERT_TRUE(tester.drag(text("请上车辆传照片"), ui::Point{0, -300})) << tester.lastError();
        env.advance(1);
        ASSERT_TRUE(tester.tap(text("提交"))) << tester.lastError() << tester.tree();
    }
    // Taps submit, then runs the background encoding and every task left. When this returns, the
    // request has reached the fake server and is waiting for an answer.
    void submit() {
        tapSubmit();
        env.runBackground();   // the photos are encoded there before the form goes out
        env.runUntilIdle();
    }
    bool formIsOnTop(const std::shared_ptr<KMComplainViewController>& form) const {
        return app->navigation->topViewController() == form;
    }
    // Returns the value of the first pair named key, or "<absent>" when there is none, so a test
    // can assert that a parameter was not sent.
    static std::string valueOf(const Pairs& pairs, const std::string& key) {
        for (const auto& [name, value] : pairs)
            if (name == key) return value;
        return "<absent>";
    }
};

TEST_F(KMComplainViewControllerTest, PageDataFillsTheFormAndItsQuestions) {
    struct Case {
        const char* name;
        const char* data;
        std::vector<std::string> questions;
    };
    const Case cases[] = {
        {"three questions", R"({"texts": "迟到|没洗干净|态度差"})", {" 迟到", " 没洗干净", " 态度差"}},
        {"empty text: one empty question", R"({"texts": ""})", {" "}},
        {"no texts: no question", R"({})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = open(c.data);
        const auto buttons = form->complaintScroll->subviews();
        ASSERT_EQ(buttons.size(), c.questions.size());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto button = std::dynamic_pointer_cast<ui::Button>(buttons[i]);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->currentTitle(), c.questions[i]);
            // Buttons stack 40 apart from y 0, 30 high, inset 15 on a 290 width: the third sits at
            // y 80.
            EXPECT_EQ(button->frame(), (ui::Rect{15, 40.0 * static_cast<double>(i), 290, 30}));
        }
        // Popping without animation and waiting a step clears the stack for the next case.
        app->navigation->popViewController(false);
        env.advance(1);
    }
    auto form = openWithQuestions();
    // The string "88" is read as the number 88, and the car label brackets the plate before the
    // brand.
    EXPECT_EQ(form->orderid, 88);
    EXPECT_EQ(form->serviceCarLabel->text(), "服务车辆: [沪A12345] 大众 朗逸");
    EXPECT_EQ(form->serviceItemLabel->text(), "服务项目: 外观清洗");
    EXPECT_EQ(form->title(), "投诉");
    EXPECT_EQ(KMComplainViewController::viewControllerIdentify(), "order_complain");
    EXPECT_EQ(form->pageIdentify(), "order_complain");
}

TEST_F(KMComplainViewControllerTest, TheOrderDetailFillsTheForm) {
    KMOrderDetailModel order;
    order.orderId = "1024";
    order.server_items_desc = "打蜡";
    order.complaint_texts = "迟到|态度差";
    order.car = std::make_shared<KMUserCarModel>();
    order.car->plate = "京B00001";
    order.car->brand = "丰田";
    const auto form = KMComplainViewController::create(order);
    // The model is parsed the same way: orderId "1024" becomes 1024, and complaint_texts is split
    // at "|" without the leading space that button titles get.
    EXPECT_EQ(form->orderid, 1024);
    EXPECT_EQ(form->server_items_desc, "打蜡");
    EXPECT_EQ(form->texts, (std::vector<std::string>{"迟到", "态度差"}));
    EXPECT_EQ(form->plate, "京B00001");
    EXPECT_EQ(form->brand, "丰田");
}

TEST_F(KMComplainViewControllerTest, ChecksComeInOrderBeforeAnythingIsSent) {
    auto form = openWithQuestions();
    ASSERT_TRUE(tester.tap(text(" 迟到")));
    // No photo is reported first, even with a question chosen.
    tapSubmit();
    EXPECT_EQ(toasts(), std::vector<std::string>{"请添加问题照片"});
    // Waiting three steps lets the toast pass, so the next check sees only its own toast.
    env.advance(3);

    addPhotos(*form, 1);
    form->bgScrollView->setContentOffset({0, 0});
    // A second tap on a chosen question deselects it and turns its background back to white.
    ASSERT_TRUE(tester.tap(text(" 迟到")));   // deselected again
    EXPECT_EQ(form->complaintScroll->subviews()[0]->backgroundColor(), ui::Color::whiteColor());
    tapSubmit();
    EXPECT_EQ(toasts(), std::vector<std::string>{"问题描述不能为空"});
    env.advance(3);
    // A failed check sends nothing and leaves submit usable.
    EXPECT_EQ(sentCount(kRoute), 0u);
    EXPECT_TRUE(form->submitBtn->userInteractionEnabled);

    // Spaces are a description; typing hides the placeholder.
    form->bgScrollView->setContentOffset({0, 0});
    EXPECT_FALSE(form->questionLabel->hidden);
    ASSERT_TRUE(tester.type("   ", kDescription)) << tester.lastError();
    EXPECT_TRUE(form->questionLabel->hidden);
    submit();
    ASSERT_EQ(sentCount(kRoute), 1u);
    const Pairs sent = lastParams(kRoute);
    EXPECT_EQ(valueOf(sent, "orderid"), "88");
    // rating goes out as 40 and comment is the text as typed, spaces kept. With no question
    // chosen, complaint_desc is left out rather than sent empty.
    EXPECT_EQ(valueOf(sent, "rating"), "40");
    EXPECT_EQ(valueOf(sent, "comment"), "   ");
    EXPECT_EQ(valueOf(sent, "complaint_desc"), "<absent>") << "no question chosen";
    // Once the request is out, submit stays disabled and the busy indicator shows.
    EXPECT_FALSE(form->submitBtn->userInteractionEnabled);
    EXPECT_TRUE(busy());
}

TEST_F(KMComplainViewControllerTest, ChosenQuestionsAndPhotosGoInOrder) {
    auto form = openWithQuestions();
    // The questions are chosen out of list order but are still sent in list order, joined by ", ".
    // A chosen question turns green.
    ASSERT_TRUE(tester.tap(text(" 态度差")));
    ASSERT_TRUE(tester.tap(text(" 迟到")));
    EXPECT_EQ(form->complaintScroll->subviews()[0]->backgroundColor(), KMKit::greenTextColor());
    // Told apart by their shapes once redrawn: the first chosen goes first.
    const ui::Size shapes[] = {{100, 200}, {200, 100}, {100, 100}, {100, 400}};
    for (const auto& shape : shapes)
        form->photoRemarkView->picArray.push_back(ui::imageWithLongestSide(*ui::Image::withColor(ui::Color::whiteColor(), shape)));
    submit();
    ASSERT_EQ(sentCount(kRoute), 1u);
    EXPECT_EQ(valueOf(lastParams(kRoute), "complaint_desc"), " 迟到, 态度差");
    const auto request = server->requestsTo(kRoute).back().request;
    ASSERT_EQ(request.fileParts.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Parts are named comment_pic1 to comment_pic4 in list order. Each decodes to its shape
        // scaled so the longer side is 640, so 100 × 200 becomes 320 × 640.
        EXPECT_EQ(request.fileParts[i].name, "comment_pic" + std::to_string(i + 1));
        const auto decoded = ui::decodeImage(
            std::string_view(reinterpret_cast<const char*>(request.fileParts[i].bytes.data()), request.fileParts[i].bytes.size()));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->size(), ui::sizeWithLongestSide(shapes[i], 640));
    }
}

TEST_F(KMComplainViewControllerTest, AFailureKeepsTheFormAndAnotherTrySucceeds) {
    auto form = openWithQuestions();
    addPhotos(*form, 1);
    ASSERT_TRUE(tester.tap(text(" 没洗干净")));
    submit();
    // A non-zero code shows the server's message as the toast and clears busy; the form stays on
    // top with submit still disabled.
    answer(kRoute, {{"code", 500}, {"message", "订单不存在"}});
    EXPECT_EQ(toasts(), std::vector<std::string>{"订单不存在"});
    EXPECT_FALSE(busy());
    EXPECT_TRUE(formIsOnTop(form));
    EXPECT_FALSE(form->submitBtn->userInteractionEnabled) << "the form must be opened again to retry";
    env.advance(3);

    ASSERT_TRUE(tester.back());
    env.advance(1);
    auto again = openWithQuestions();
    addPhotos(*again, 1);
    ASSERT_TRUE(tester.tap(text(" 没洗干净")));
    submit();
    // A transport failure shows the generic network toast instead of a server message.
    fail(kRoute);
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络错误"});
    env.advance(3);

    ASSERT_TRUE(tester.back());
    env.advance(1);
    again = openWithQuestions();
    addPhotos(*again, 1);
    ASSERT_TRUE(tester.tap(text(" 没洗干净")));
    submit();
    // Code 0 opens an alert with a left-aligned message, and its "确定" button returns to the home
    // controller.
    answer(kRoute, {{"code", 0}});
    const auto alert = tester.find<KMAlertView>(harness::ofType<KMAlertView>("alert"));
    ASSERT_TRUE(alert) << tester.tree();
    EXPECT_EQ(alert->title(), "提交成功");
    EXPECT_EQ(alert->message(), "洁途客服之后会与您联系解决问题,请您耐心等待!");
    EXPECT_EQ(alert->messageLabel->textAlignment, ui::TextAlignment::Left);
    ASSERT_TRUE(tapAlertButton("确定"));
    env.advance(1);
    EXPECT_EQ(app->navigation->topViewController(), app->home);
}

TEST_F(KMComplainViewControllerTest, ALateAnswerChangesNothingOnceTheUserHasLeft) {
    auto form = openWithQuestions();
    addPhotos(*form, 1);
    ASSERT_TRUE(tester.type("车门没擦", kDescription));
    submit();
    ASSERT_TRUE(tester.back());
    env.advance(1);
    auto other = ui::make<ui::ViewController>();
    push(other);
    // The success reply arrives after the form was popped and another controller pushed: no alert
    // appears, the stack is untouched, and busy still ends.
    answer(kRoute, {{"code", 0}});
    EXPECT_FALSE(tester.find(harness::ofType<KMAlertView>("alert")));
    EXPECT_EQ(app->navigation->topViewController(), other);
    EXPECT_FALSE(busy());
}

TEST_F(KMComplainViewControllerTest, EditingMovesTheFormOnlyOnShortScreens) {
    // A 480-high screen counts as short, and the scroll view is raised 200 while the description
    // is edited; at 568 it stays put. In both cases, leaving ends editing and restores y 0.
    for (const double height : {480.0, 568.0}) {
        SCOPED_TRACE(height);
        ui::Application::shared().mainScreenBounds = {0, 0, 320, height};
        auto form = openWithQuestions();
        ASSERT_TRUE(tester.type("a", kDescription));
        env.advance(1);
        EXPECT_EQ(form->bgScrollView->frame().origin.y, height <= 480 ? -200 : 0);
        ASSERT_TRUE(tester.back());   // ends editing and leaves
        env.advance(1);
        EXPECT_EQ(form->bgScrollView->frame().origin.y, 0);
        EXPECT_FALSE(form->questionTextView->isFirstResponder());
    }
    // mainScreenBounds belongs to the shared application, so it is reset for the tests that
    // follow.
    ui::Application::shared().mainScreenBounds = {0, 0, 320, 568};
}

}  // namespace
