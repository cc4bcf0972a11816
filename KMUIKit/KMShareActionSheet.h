#pragma once

#include <memory>
#include <string>

#include "KMUIKit/KMAlertSheetView.h"
#include "KMUIKit/KMShareDelegate.h"
#include "platform/ui/Image.h"

// The option sheet that shares a web page to WeChat: "分享朋友圈" posts it to Moments,
// "分享好友" sends it to a chat. The share delegate learns NO when nothing was sent (cancel,
// WeChat missing), and after a share request NO when the application comes back to the
// foreground and YES when WeChat answers that the share went through.
//
// The WeChat answer names no request, so a sheet listens from its own request until the first
// share answer after it, or until another sheet sends a request; then it stops listening and
// lets go of itself (it is its own delegate, which the option sheet holds strongly). A sheet
// whose share delegate has gone stops at the next event.
class KMShareActionSheet : public KMAlertSheetView, public KMAlertSheetDelegate {
public:
    // The row numbers of the two kinds of share.
    static constexpr long kTimelineRow = 1;
    static constexpr long kSessionRow = 2;

    // Makes the sheet with its two rows, shows it over the key window and returns it. A caller
    // that wants the result sets shareDelegate and keeps the sheet.
    static std::shared_ptr<KMShareActionSheet> showShareWithTitle(std::string title, std::string content,
                                                                  ui::ImagePtr image, std::string url);

    std::string shareTitle;     // the title of a chat message
    std::string shareContent;   // the description, and the title of a Moments post
    std::string shareUrl;
    ui::ImagePtr shareImage;
    std::weak_ptr<KMShareDelegate> shareDelegate;

    // Whether the sheet waits for a foreground return or WeChat's answer now.
    bool isListening() const { return listening_; }

    void alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) override;

    ~KMShareActionSheet() override;

protected:
    KMShareActionSheet() = default;

private:
    void shareToScene(long row);
    void startListening();
    void stopListening();
    // Tells the share delegate; false when it has gone (or was never set).
    bool report(bool succeeded);

    bool listening_ = false;
};
