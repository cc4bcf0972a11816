#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/KMAlertSheetDelegate.h"
#include "KMUIKit/KMAlertViewDelegate.h"
#include "KMUIKit/KMBaseViewController.h"
#include "chat/KMMessage.h"
#include "chat/KMMessageInputBar.h"
#include "chat/KMMessageStore.h"
#include "platform/device/ImagePicker.h"
#include "platform/sdk/MessagingClient.h"
#include "platform/ui/HTMLLabel.h"
#include "platform/ui/TableView.h"

class KMMessageTableView;
namespace base {
class DateFormatter;
}
namespace device {
class AudioPlayer;
}
namespace ui {
class KeyboardFollower;
class Label;
}  // namespace ui

// The screen of one customer-service conversation: the messages of this visit, older ones from
// the local history on demand, sending texts, photos and recordings, what the agents send, the
// conversation status the server pushes, links in the agents' messages, and telling the
// server when the user leaves or ends the conversation.
class KMCSContactViewController : public KMBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public KMMessageInputBarProtocol,
                                  public sdk::MessagingReceiveDelegate,
                                  public ui::HTMLLabelDelegate,
                                  public KMAlertSheetDelegate,
                                  public KMAlertViewDelegate,
                                  public device::ImagePickerDelegate {
public:
    static std::shared_ptr<KMCSContactViewController> initWithGroupId(std::string groupId, std::int32_t convStatus);
    ~KMCSContactViewController() override;

    static std::string viewControllerIdentify() { return "callcenter"; }
    std::string pageIdentify() const override { return viewControllerIdentify(); }
    void setInitData(const boost::json::object& data) override;

    // The title follows the status: "人工客服" for 2 (a human agent), else "小洁客服".
    void updateConvStatus(std::int32_t status);
    // Shows one new message: time label, history, list (trimmed beyond 100), scroll.
    void addNewMessage(const std::shared_ptr<KMMessage>& message);
    // Sends a command notification to the conversation; its outcome is ignored.
    void sendCommand(const std::string& name, const std::string& data);
    void scrollToBottom();

    // What the input bar hands over. Sends answer whether they were accepted.
    bool onSendMessageEvent(const std::string& text) override;
    bool onSendVoiceMessageEvent(const base::data::Bytes& wavData, int duration) override;
    void onTakePhotoEvent() override;
    void onHeightChange(double height) override;

    // Opens the history (a status of 0 starts it afresh); a failure is reported once.
    bool initDatabase();
    // Puts up to ten stored messages older than the first shown at the front of the list.
    void loadHistory();

    const std::string& groupId() const { return groupId_; }
    std::int32_t convStatus() const { return convStatus_; }
    const std::vector<std::shared_ptr<KMMessage>>& messageArray() const { return messageArray_; }
    std::shared_ptr<KMMessageTableView> messageTableView() const { return messageTableView_; }
    std::shared_ptr<KMMessageInputBar> inputBar() const { return inputBar_; }
    std::shared_ptr<device::AudioPlayer> player() const { return player_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillPopback() override;

    // Messaging client, on its thread.
    void onReceived(const std::shared_ptr<sdk::MessagingMessage>& message, int left,
                    const std::shared_ptr<void>& object) override;
    // Links in the bubbles.
    void didSelectLinkWithURL(ui::HTMLLabel& label, const std::string& url) override;
    // The photo choice and the leave dialog.
    void alertSheet(KMAlertSheetView& sheet, long clickedButtonAtIndex) override;
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;
    void imagePickerController(device::ImagePicker& picker, const device::PickedMedia& info) override;

    // The table.
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    static constexpr double kInputBarHeight = 50;
    static constexpr std::size_t kMostMessages = 100;
    static constexpr std::size_t kKeptMessages = 50;
    static constexpr std::int64_t kTimeLabelGap = 100;   // seconds
    static constexpr double kScrollDelay = 0.2;
    static constexpr double kCommandWait = 2;
    static constexpr double kPullForHistory = -30;
    static constexpr int kLeaveAlertTag = 0;

protected:
    KMCSContactViewController(std::string groupId, std::int32_t convStatus)
        : groupId_(std::move(groupId)), convStatus_(convStatus) {}

private:
    enum class Throttle { Accepted, Refused, TooFast };
    // Accepts a send two seconds or more after the last accepted one.
    Throttle throttle();
    std::shared_ptr<ui::TableViewCell> infoCell(ui::TableView& tableView, const KMMessage& message);
    void showImage(const KMMessage& message);
    void playVoice(const std::shared_ptr<KMMessage>& message);
    void leave(bool close);
    void layoutForKeyboardTop(double keyboardTop);
    void openPicker(device::ImagePickerSourceType source);

    std::string groupId_;
    std::int32_t convStatus_ = 0;
    std::vector<std::shared_ptr<KMMessage>> messageArray_;
    std::int64_t prevShowTime_ = 0;
    double lastSendTime_ = 0;
    std::shared_ptr<const base::DateFormatter> dateFormatter_;
    std::unique_ptr<KMMessageStore> messageDb_;
    std::shared_ptr<KMMessageTableView> messageTableView_;
    std::shared_ptr<ui::Label> historyLabel_;
    std::shared_ptr<KMMessageInputBar> inputBar_;
    std::shared_ptr<ui::KeyboardFollower> keyboardFollower_;
    std::shared_ptr<device::AudioPlayer> player_;
    std::shared_ptr<KMMessage> isPlayingMessage_;
    bool keyboardPending_ = false;   // the view was not in a window yet when it loaded
};
