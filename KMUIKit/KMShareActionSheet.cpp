/*
 * Builds a two-row option sheet that sends a web-page share request to WeChat and reports the
 * outcome to a weakly held share delegate. A row tap goes through alertSheet to shareToScene,
 * which sends the request and starts listening for three notifications: the return to the
 * foreground, WeChat's answer and another sheet's send. Each path that ends the share reports
 * where needed and calls stopListening. That call removes the observers and drops the sheet's
 * reference to itself as delegate.
 */
#include "KMUIKit/KMShareActionSheet.h"

#include "KMUIKit/WeakSelf.h"
#include "platform/base/NotificationCenter.h"
#include "platform/sdk/WeChat.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

namespace {

constexpr const char* kShareResponse = "wx_share_response_notification";
// Posted by a sheet as it sends its request, so that the sheet listening before stops.
constexpr const char* kShareSent = "KMShareActionSheetDidSendRequest";

}  // namespace

std::shared_ptr<KMShareActionSheet> KMShareActionSheet::showShareWithTitle(std::string title, std::string content,
                                                                           ui::ImagePtr image, std::string url) {
    auto sheet = ui::make<KMShareActionSheet>();
    sheet->addButtonWithText("分享朋友圈");
    sheet->addButtonWithText("分享好友");
    sheet->shareTitle = std::move(title);
    sheet->shareContent = std::move(content);
    sheet->shareImage = std::move(image);
    sheet->shareUrl = std::move(url);
    sheet->delegate = sheet;   // its own delegate until it stops listening
    sheet->showInView(ui::Window::keyWindow());
    return sheet;
}

KMShareActionSheet::~KMShareActionSheet() { base::NotificationCenter::defaultCenter().removeObserver(this); }

void KMShareActionSheet::alertSheet(KMAlertSheetView&, long clickedButtonAtIndex) {
    // Any other index, such as the cancel row, reports failure and ends the listening.
    if (clickedButtonAtIndex == kTimelineRow || clickedButtonAtIndex == kSessionRow) return shareToScene(clickedButtonAtIndex);
    report(false);
    stopListening();
}

void KMShareActionSheet::shareToScene(long row) {
    auto& wechat = sdk::WeChat::shared();
    if (!wechat.isWXAppInstalled()) {
        ui::AlertController::create("提示", "您的微信版本过低或未安装，无法分享！", {}, "确定")->show();
        report(false);
        return stopListening();
    }
    // For Moments the content becomes the request's title, while a chat message gets the title
    // with the content as description.
    const bool timeline = row == kTimelineRow;
    sdk::WXShareReq request;
    request.title = timeline ? shareContent : shareTitle;
    request.description = shareContent;
    request.thumbImage = shareImage;
    request.webpageUrl = shareUrl;
    request.scene = timeline ? sdk::WXShareReq::Scene::Timeline : sdk::WXShareReq::Scene::Session;

    // The notice is posted before this sheet starts listening, so it does not hear its own send,
    // while an earlier sheet that is still listening does.
    base::NotificationCenter::defaultCenter().post(kShareSent, std::static_pointer_cast<KMShareActionSheet>(shared_from_this()));
    startListening();
    if (!wechat.sendShareReq(request)) {
        // WeChat refused the request (no registered identifier): nothing will answer.
        report(false);
        stopListening();
    }
}

void KMShareActionSheet::startListening() {
    // A second call while already listening adds no second set of observers.
    if (listening_) return;
    listening_ = true;
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(this, base::kApplicationWillEnterForeground,
                       KMKit::weakCallback(this, [](KMShareActionSheet& self, const base::Notification&) {
                           // Returning to the foreground without an answer reports failure, but
                           // the sheet keeps listening for a late answer. It stops only when the
                           // delegate has gone.
                           if (!self.report(false)) self.stopListening();
                       }));
    center.addObserver(this, kShareResponse, KMKit::weakCallback(this, [](KMShareActionSheet& self, const base::Notification& note) {
                           const auto* response = static_cast<const sdk::WXBaseResp*>(note.object.get());
                           // Only a response with error code 0 reports success; any other code, or
                           // no response object, reports nothing. Every answer ends the listening.
                           if (response && response->errCode == 0) self.report(true);
                           self.stopListening();
                       }));
    center.addObserver(this, kShareSent, KMKit::weakCallback(this, [](KMShareActionSheet& self, const base::Notification& note) {
                           // Another sheet's send ends this sheet's listening without any report.
                           if (note.object.get() != static_cast<void*>(&self)) self.stopListening();
                       }));
}

void KMShareActionSheet::stopListening() {
    listening_ = false;
    base::NotificationCenter::defaultCenter().removeObserver(this);
    delegate.reset();   // callers hold the sheet alive while they run
}

bool KMShareActionSheet::report(bool succeeded) {
    // Because the delegate is held weakly, a delegate that has gone turns report into a no-op that
    // returns false.
    const auto listener = shareDelegate.lock();
    if (!listener) return false;
    listener->onShareResult(succeeded);
    return true;
}
