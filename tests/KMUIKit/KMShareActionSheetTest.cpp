/*
 * Tests the share sheet, which offers two WeChat rows plus cancel and reports results to a share
 * delegate. Choosing a row sends a request that the WeChat object records. The sheet then keeps
 * itself alive and listens. It reports false when the application returns to the foreground and
 * true for a response with error code 0, then lets itself go. The fixture registers the app and
 * launches the application. Its destructor posts a cancel response so no sheet is left listening.
 * Tests hold sheets only through weak_ptr, so expiry shows exactly when a sheet stopped keeping
 * itself alive.
 */
#include "KMUIKit/KMShareActionSheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/harness/Tester.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "tests/KMUIKit/TestScreen.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using harness::text;

// Keeps every result in arrival order, so tests can compare whole sequences and catch a duplicate
// or missing report.
class RecordingShareDelegate : public KMShareDelegate {
public:
    std::vector<bool> results;
    void onShareResult(bool succeeded) override { results.push_back(succeeded); }
};

class KMShareActionSheetTest : public ::testing::Test {
protected:
    KMShareActionSheetTest() {
        wechat().registerApp("wxtest");
        ui::Application::shared().launch(std::make_shared<ui::ApplicationDelegate>());
    }
    // A sheet that still listens keeps itself alive until WeChat answers: the test answers.
    ~KMShareActionSheetTest() override { postResponse(-2); }

    static sdk::WeChat& wechat() { return sdk::WeChat::shared(); }

    // A sheet as the order pages use it: a delegate set, the sheet kept only weakly here.
    std::weak_ptr<KMShareActionSheet> showSheet() {
        // The returned shared_ptr dies with this scope. After a row is chosen, only the sheet's
        // own self-reference can keep it alive.
        auto sheet = KMShareActionSheet::showShareWithTitle("洗车订单", "上门洗车，干净省心", logo, "https://m.example/share");
        sheet->shareDelegate = listener;
        return sheet;
    }
    void choose(const char* row) {
        ASSERT_TRUE(tester.tap(text(row))) << tester.tree();
        env.advance(1);
    }
    // WeChat hands control back: the application returns to the foreground, then the answer
    // arrives through the application delegate.
    static void returnFromWeChat(int errCode) {
        auto& application = ui::Application::shared();
        // The foreground return comes before the response because the tests expect that order: the
        // return yields the false report, and the response yields the second report.
        application.moveToBackground();
        application.returnToForeground();
        postResponse(errCode);
    }
    static void postResponse(int errCode) {
        auto response = std::make_shared<sdk::WXSendMessageResp>();
        response->errCode = errCode;
        // The response object carries only its error code; it reaches the sheet through the
        // default notification center under this name.
        base::NotificationCenter::defaultCenter().post("wx_share_response_notification", response);
    }

    testsupport::TaskEnvironment env;
    kmuitest::TestScreen screen = kmuitest::TestScreen::show();
    harness::Tester tester;
    ui::ImagePtr logo = ui::Image::named("Logo");
    std::shared_ptr<RecordingShareDelegate> listener = std::make_shared<RecordingShareDelegate>();
};

TEST_F(KMShareActionSheetTest, TheSheetOffersMomentsAndChatWithoutATitleRow) {
    auto sheet = showSheet().lock();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->superview(), screen.window);
    EXPECT_EQ(sheet->rowCount(), 2u);
    EXPECT_TRUE(tester.has(text("分享朋友圈")));
    EXPECT_TRUE(tester.has(text("分享好友")));
    EXPECT_TRUE(tester.has(text("取消")));
    // The sheet handles its own row taps.
    EXPECT_EQ(sheet->delegate, sheet) << "its own delegate";
    // Cancelling closes the sheet so it does not stay on screen past the test.
    choose("取消");
}

TEST_F(KMShareActionSheetTest, EachRowSharesThePageToItsSceneWithItsTitle) {
    struct Case {
        const char* row;
        sdk::WXShareReq::Scene scene;
        const char* title;
    };
    const Case cases[] = {
        {"分享朋友圈", sdk::WXShareReq::Scene::Timeline, "上门洗车，干净省心"},
        {"分享好友", sdk::WXShareReq::Scene::Session, "洗车订单"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Requests pile up across the loop's cases, so each case counts from the size before it.
        const std::size_t before = wechat().shareRequests().size();
        showSheet();
        choose(c.row);
        ASSERT_EQ(wechat().shareRequests().size(), before + 1);
        const auto& sent = wechat().shareRequests().back();
        EXPECT_EQ(sent.scene, c.scene);
        // Pins the raw scene values: Timeline is 1 and Session is 0.
        EXPECT_EQ(static_cast<int>(sent.scene), c.scene == sdk::WXShareReq::Scene::Timeline ? 1 : 0);
        // The moments row sends the description as its title, while the chat row sends the real
        // title.
        EXPECT_EQ(sent.title, c.title);
        EXPECT_EQ(sent.description, "上门洗车，干净省心");
        EXPECT_EQ(sent.webpageUrl, "https://m.example/share");
        EXPECT_EQ(sent.thumbImage, logo);
        EXPECT_TRUE(listener->results.empty()) << "nothing is reported when the request goes out";
        EXPECT_FALSE(tester.has(text("分享好友"))) << "the sheet closed";
    }
}

TEST_F(KMShareActionSheetTest, EmptyTextsAndNoThumbnailArePassedOnAsTheyAre) {
    // Empty strings and a null thumbnail go into the request unchanged, with no defaults put in
    // their place.
    KMShareActionSheet::showShareWithTitle("", "", nullptr, "");
    choose("分享好友");
    ASSERT_EQ(wechat().shareRequests().size(), 1u);
    EXPECT_EQ(wechat().shareRequests()[0].title, "");
    EXPECT_EQ(wechat().shareRequests()[0].thumbImage, nullptr);
}

TEST_F(KMShareActionSheetTest, ASuccessfulShareReportsNoOnTheReturnThenYesAndThenLetsTheSheetGo) {
    const auto sheet = showSheet();
    choose("分享朋友圈");
    ASSERT_FALSE(sheet.expired()) << "kept alive while it listens";
    EXPECT_TRUE(sheet.lock()->isListening());

    returnFromWeChat(0);
    // The foreground return adds false and the zero error code adds true. The sheet then has no
    // owner left and expires.
    EXPECT_EQ(listener->results, (std::vector<bool>{false, true}));
    EXPECT_TRUE(sheet.expired());

    returnFromWeChat(0);
    // The second response finds no listening sheet, so the recorded results do not grow.
    EXPECT_EQ(listener->results, (std::vector<bool>{false, true})) << "a later share is none of its business";
}

TEST_F(KMShareActionSheetTest, AShareCancelledInWeChatReportsOnlyTheNoOfTheReturn) {
    const auto sheet = showSheet();
    choose("分享好友");
    returnFromWeChat(-2);
    EXPECT_EQ(listener->results, (std::vector<bool>{false}));
    EXPECT_TRUE(sheet.expired()) << "the first answer ends the listening";
}

TEST_F(KMShareActionSheetTest, CancelReportsNoOnceAndSendsNothing) {
    const auto sheet = showSheet();
    choose("取消");
    // Cancel reports false at once and releases the sheet without waiting for any WeChat event.
    EXPECT_EQ(listener->results, (std::vector<bool>{false}));
    EXPECT_TRUE(wechat().shareRequests().empty());
    EXPECT_TRUE(sheet.expired());
    returnFromWeChat(0);
    EXPECT_EQ(listener->results, (std::vector<bool>{false}));
}

TEST_F(KMShareActionSheetTest, WithoutWeChatASystemAlertExplainsAndNoIsReported) {
    // With WeChat marked as not installed, choosing a row shows a one-button system alert instead
    // of sending anything, reports false and releases the sheet.
    wechat().setInstalled(false);
    const auto sheet = showSheet();
    choose("分享朋友圈");
    const auto alerts = ui::AlertController::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "您的微信版本过低或未安装，无法分享！");
    ASSERT_EQ(alerts[0]->numberOfButtons(), 1u);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(listener->results, (std::vector<bool>{false}));
    EXPECT_TRUE(wechat().shareRequests().empty());
    EXPECT_TRUE(sheet.expired());

    EXPECT_TRUE(tester.pressAlertButton("确定"));
    EXPECT_TRUE(ui::AlertController::visibleAlerts().empty());
    // Dismissing the alert adds no further report.
    EXPECT_EQ(listener->results, (std::vector<bool>{false}));
}

TEST_F(KMShareActionSheetTest, AnotherSheetsRequestEndsTheListeningOfTheFirst) {
    const auto first = showSheet();
    choose("分享朋友圈");
    auto secondListener = std::make_shared<RecordingShareDelegate>();
    KMShareActionSheet::showShareWithTitle("t", "c", nullptr, "u")->shareDelegate = secondListener;
    choose("分享好友");
    // The first sheet stops listening as soon as the second request goes out, so the next response
    // reaches only the second delegate.
    EXPECT_TRUE(first.expired());

    returnFromWeChat(0);
    EXPECT_TRUE(listener->results.empty()) << "the answer belongs to the second request";
    EXPECT_EQ(secondListener->results, (std::vector<bool>{false, true}));
}

TEST_F(KMShareActionSheetTest, AGoneDelegateEndsTheListeningAtTheNextEvent) {
    const auto sheet = showSheet();
    choose("分享朋友圈");
    // Drops the only strong reference to the delegate. The next application event then finds it
    // gone and ends the listening, with no WeChat response needed.
    listener.reset();
    auto& application = ui::Application::shared();
    application.moveToBackground();
    application.returnToForeground();
    EXPECT_TRUE(sheet.expired());
}

TEST_F(KMShareActionSheetTest, ASheetWithoutADelegateReportsNothingAndGoesAtTheReturn) {
    // A sheet with no delegate still sends its request and still keeps itself alive; returning
    // from WeChat releases it.
    const std::weak_ptr<KMShareActionSheet> sheet = KMShareActionSheet::showShareWithTitle("t", "c", nullptr, "u");
    choose("分享好友");
    EXPECT_EQ(wechat().shareRequests().size(), 1u);
    ASSERT_FALSE(sheet.expired());
    returnFromWeChat(0);
    EXPECT_TRUE(sheet.expired());
}

}  // namespace
