/*
 * Runs one customer-service chat screen. viewDidLoad builds the message table, the input bar and
 * the keyboard follower, opens the local history store and registers the screen as the messaging
 * client's receive delegate. Incoming messages arrive on the client's thread in onReceived, which
 * converts them to KMMessage and posts them to the main thread. There addNewMessage stamps a time
 * label, records the message, appends to or trims messageArray_ and schedules one scroll. Sends
 * from the input bar must pass throttle before going through the same addNewMessage path. Leaving
 * asks first while a human agent is attached, then tells the server and pops the screen.
 */
#include "chat/KMCSContactViewController.h"

#include <algorithm>
#include <utility>

#include "KMKit/KMJSONConvert.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "chat/KMCTextMessage.h"
#include "chat/KMLeaveAlertView.h"
#include "chat/KMMessageStore.h"
#include "chat/KMMessageTableView.h"
#include "platform/base/Clock.h"
#include "platform/base/Dates.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/device/AudioPlayer.h"
#include "platform/ui/KeyboardFollower.h"
#include "platform/ui/Label.h"
#include "platform/ui/Make.h"
#include "platform/ui/NavigationController.h"

namespace {

// Name of the delayed scroll scheduled in addNewMessage; that method first cancels every pending
// delayed call for this object, so only the newest scroll runs.
constexpr const char* kScrollCall = "scrollToBottom";
// Throttle windows in seconds of uptime: under 1 second since the last accepted send gets a toast,
// 1 up to 2 is refused silently, 2 or more is accepted.
constexpr double kThrottleSilent = 1;
constexpr double kThrottleAccept = 2;
constexpr std::size_t kLeftShown = 10;   // of one delivery only the last eleven reach the chat

}  // namespace

std::shared_ptr<KMCSContactViewController> KMCSContactViewController::initWithGroupId(std::string groupId,
                                                                                      std::int32_t convStatus) {
    // The constructor is protected, so screens are only made through this factory.
    return ui::make<KMCSContactViewController>(std::move(groupId), convStatus);
}

KMCSContactViewController::~KMCSContactViewController() {
    // Pending delayed scrolls are dropped first so none fires for a screen being destroyed.
    base::DelayedCalls::cancelAll(this);
    messageDb_.reset();
    // A newer chat screen keeps receiving; only this screen's own registration ends.
    auto& client = sdk::MessagingClient::shared();
    const auto current = client.receiveMessageDelegate();
    // The cast moves this to its MessagingReceiveDelegate base, whose address can differ from the
    // screen's own with several bases; only then does the comparison with the stored delegate
    // match.
    if (!current || current.get() == static_cast<sdk::MessagingReceiveDelegate*>(this)) client.setReceiveMessageDelegate({});
    // The follower exists only if viewDidLoad ran.
    if (keyboardFollower_) keyboardFollower_->remove();
}

void KMCSContactViewController::setInitData(const boost::json::object& /*data*/) {}

// Called from viewDidLoad with the constructor's status and from onReceived's conv_status command;
// the stored value later decides whether viewWillPopback asks before leaving.
void KMCSContactViewController::updateConvStatus(std::int32_t status) {
    setTitle(status == 2 ? "人工客服" : "小洁客服");
    convStatus_ = status;
}

void KMCSContactViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    // The throttle counts from load, so a send within two seconds of the screen loading is not
    // accepted.
    lastSendTime_ = base::Clock::shared().uptime();
    updateConvStatus(convStatus_);
    messageArray_.clear();

    const auto bounds = view()->bounds();
    // The table fills the height above the bar: a view 800 tall gives a table 750 tall with the
    // bar at y 750.
    const double tableHeight = bounds.size.height - kInputBarHeight;
    messageTableView_ = KMMessageTableView::create({0, 0, bounds.size.width, tableHeight});
    messageTableView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    messageTableView_->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    // A short list can still be pulled down for older history.
    messageTableView_->alwaysBounceVertical = true;
    messageTableView_->setBackgroundColor(KMKit::mainBgColor());
    messageTableView_->delegate = KMKit::weakSelf(this);
    messageTableView_->dataSource = KMKit::weakSelf(this);
    historyLabel_ = ui::make<ui::Label>();
    // At y -40 the label sits above the first row and shows only while the list is pulled past its
    // top.
    historyLabel_->setFrame({0, -40, bounds.size.width, 40});
    historyLabel_->font = ui::Font::system(14);
    historyLabel_->textAlignment = ui::TextAlignment::Center;
    historyLabel_->setBackgroundColor(KMKit::mainBgColor());
    historyLabel_->setText("--历史记录--");
    messageTableView_->addSubview(historyLabel_);
    view()->addSubview(messageTableView_);

    inputBar_ = KMMessageInputBar::create({0, tableHeight, bounds.size.width, kInputBarHeight});
    inputBar_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin;
    inputBar_->delegate = KMKit::weakSelf(this);
    view()->addSubview(inputBar_);

    // addNewMessage formats every time label with this one formatter, which is why it forces the
    // view to load first.
    dateFormatter_ = std::make_shared<const base::DateFormatter>("MM-dd HH:mm:ss");

    // The follower reports the keyboard frame in this view's coordinates; only its top is used.
    keyboardFollower_ = ui::KeyboardFollower::create(
        view(), KMKit::weakCallback(this, [](KMCSContactViewController& self, ui::Rect keyboard, bool) {
            self.layoutForKeyboardTop(keyboard.y());
        }));
    // Dragging the messages down into the keyboard pulls it, the bar riding on top of it.
    keyboardFollower_->addPanning(messageTableView_, inputBar_->frame().height());

    // If the store fails to open, messages still show; addNewMessage skips recording while
    // messageDb_ is empty.
    initDatabase();

    auto& client = sdk::MessagingClient::shared();
    // The custom type is registered before the delegate is set, so received contents can decode as
    // KMCTextMessage in onReceived.
    client.registerMessageType<KMCTextMessage>();
    client.setReceiveMessageDelegate(KMKit::weakSelf(this));

    // The keyboard opens with the screen: now, or as soon as the screen is in a window.
    keyboardPending_ = !inputBar_->textView->becomeFirstResponder();
}

void KMCSContactViewController::viewDidAppear(bool animated) {
    KMBaseViewController::viewDidAppear(animated);
    // exchange clears the flag, so only the first appearance after a failed attempt retries the
    // keyboard.
    if (std::exchange(keyboardPending_, false)) inputBar_->textView->becomeFirstResponder();
}

void KMCSContactViewController::layoutForKeyboardTop(double keyboardTop) {
    // A keyboard whose top lies below the view leaves the bar at the bottom. With a view 800 tall,
    // a bar 50 tall and a keyboard top at 500, the bar moves to y 450 and the table becomes 450
    // tall.
    const double top = std::min(keyboardTop, view()->bounds().size.height);
    auto barFrame = inputBar_->frame();
    barFrame.origin.y = top - barFrame.size.height;
    inputBar_->setFrame(barFrame);
    auto tableFrame = messageTableView_->frame();
    tableFrame.size.height = top - barFrame.size.height;
    messageTableView_->setFrame(tableFrame);
    scrollToBottom();
}

void KMCSContactViewController::onHeightChange(double height) {
    const auto bounds = view()->bounds();
    double keyboardHeight = 0;
    // Keyboard height is the distance from the keyboard's top to the view's bottom, never below
    // zero: view 800 and keyboard top 500 give 300; a bar 80 tall then sits at y 420 over a table
    // 420 tall.
    if (keyboardFollower_) keyboardHeight = std::max(0.0, bounds.size.height - keyboardFollower_->keyboardFrameInView().y());
    const double bottom = bounds.size.height - keyboardHeight;
    inputBar_->setFrame({0, bottom - height, bounds.size.width, height});
    messageTableView_->setFrame({0, 0, bounds.size.width, bottom - height});
}

void KMCSContactViewController::scrollToBottom() {
    if (!messageTableView_) return;
    // Content shorter than the table keeps offset 0; content 1200 tall in a table 700 tall scrolls
    // to 500.
    const double y = std::max(messageTableView_->contentSize().height - messageTableView_->bounds().size.height, 0.0);
    messageTableView_->setContentOffset({0, y});
}

bool KMCSContactViewController::initDatabase() {
    // The store is opened for the current conversation status.
    messageDb_ = KMMessageStore::open(convStatus_);
    if (messageDb_) return true;
    KMToast::showHUDWithText("数据库初始化失败，消息记录将不会被保存！");
    return false;
}

void KMCSContactViewController::onReceived(const std::shared_ptr<sdk::MessagingMessage>& received, int left,
                                           const std::shared_ptr<void>& /*object*/) {
    // On the client's thread: read the message, then hand over to the UI thread.
    if (!received || left > static_cast<int>(kLeftShown)) return;
    // Messages of other conversation types are dropped.
    if (received->conversationType != KMMessage::kConversationType) return;
    auto message = std::make_shared<KMMessage>();
    const auto& content = received->content;
    // Content is matched in order: SDK text, the app's own text type, image, information notice,
    // command. Anything else is dropped, and commands other than conv_status are ignored.
    if (const auto text = std::dynamic_pointer_cast<sdk::TextMessageContent>(content)) {
        message->messageType = KMMessage::Text;
        message->textMessage = text->content;
    } else if (const auto own = std::dynamic_pointer_cast<KMCTextMessage>(content)) {
        message->messageType = KMMessage::Text;
        // Own text without content shows as empty text.
        message->textMessage = own->content.value_or("");
    } else if (const auto image = std::dynamic_pointer_cast<sdk::ImageMessageContent>(content)) {
        message->messageType = KMMessage::Image;
        message->imageUrl = image->imageUri;
        message->thumbImage = image->thumbnailImage;
    } else if (const auto info = std::dynamic_pointer_cast<sdk::InformationNotificationContent>(content)) {
        message->messageType = KMMessage::Information;
        message->textMessage = info->message;
    } else if (const auto command = std::dynamic_pointer_cast<sdk::CommandNotificationContent>(content)) {
        if (command->name != "conv_status") return;
        // The command's data text goes to KMJSONConvert as a JSON string value to get the status
        // number.
        const auto status =
            static_cast<std::int32_t>(KMJSONConvert::integerFrom(boost::json::value(boost::json::string(command->data))));
        // The title is UI, so the status update runs on the main thread.
        base::postToMain(KMKit::weakCallback(this, [status](KMCSContactViewController& self) {
            self.updateConvStatus(status);
        }));
        return;
    } else {
        return;
    }
    // sentTime is in milliseconds; dividing gives the seconds kTimeLabelGap is measured in, so
    // 125500 becomes 125.
    message->messageDate = received->sentTime / 1000;
    message->messageDirection = received->messageDirection;
    base::postToMain(KMKit::weakCallback(this, [message](KMCSContactViewController& self) { self.addNewMessage(message); }));
}

void KMCSContactViewController::addNewMessage(const std::shared_ptr<KMMessage>& message) {
    // Forces the view to load so the formatter, table and store exist.
    view();   // the list, the formatter and the history are made with the view
    // A label shows only after more than 100 seconds since the last labelled message: labelled at
    // 1000, a message at 1100 gets none, one at 1101 gets one and becomes the new reference.
    if (message->messageDate - prevShowTime_ <= kTimeLabelGap) {
        message->timeStr.reset();
    } else {
        prevShowTime_ = message->messageDate;
        message->timeStr = dateFormatter_->format(static_cast<double>(message->messageDate));
    }
    // Recorded before trimming, so the store keeps messages that leave the list.
    if (messageDb_) messageDb_->recordHistoryMessage(*message);

    // The list grows while it holds at most 100, so it can reach 101 rows. The next message keeps
    // the last 50 and appends, leaving 51. Row positions shift then, so the whole table reloads.
    if (messageArray_.size() <= kMostMessages) {
        messageArray_.push_back(message);
        if (messageTableView_)
            messageTableView_->insertRowsAtIndexPaths({ui::IndexPath::forRow(messageArray_.size() - 1, 0)},
                                                      ui::TableViewRowAnimation::None);
    } else {
        messageArray_.erase(messageArray_.begin(), messageArray_.end() - static_cast<std::ptrdiff_t>(kKeptMessages));
        messageArray_.push_back(message);
        if (messageTableView_) messageTableView_->reloadData();
    }

    // A burst of messages ends in one scroll, 0.2 seconds after the last.
    base::DelayedCalls::cancelAll(this);
    base::DelayedCalls::perform(this, kScrollCall, kScrollDelay,
                                KMKit::weakCallback(this, [](KMCSContactViewController& self) { self.scrollToBottom(); }));
}

KMCSContactViewController::Throttle KMCSContactViewController::throttle() {
    const double now = base::Clock::shared().uptime();
    const double since = now - lastSendTime_;
    // Only an accepted send moves the reference time, so repeated refused taps do not extend the
    // wait.
    if (since >= kThrottleAccept) {
        lastSendTime_ = now;
        return Throttle::Accepted;
    }
    if (since >= kThrottleSilent) return Throttle::Refused;
    KMToast::showHUDWithText("您发送得太快了！");
    return Throttle::TooFast;
}

bool KMCSContactViewController::onSendMessageEvent(const std::string& text) {
    // A send that is not accepted creates no message and reports false to the input bar.
    if (throttle() != Throttle::Accepted) return false;
    auto message = std::make_shared<KMMessage>();
    message->sendTextMessage(text, groupId_);
    // The own message shows at once and is recorded like a received one.
    addNewMessage(message);
    return true;
}

bool KMCSContactViewController::onSendVoiceMessageEvent(const base::data::Bytes& wavData, int duration) {
    if (throttle() != Throttle::Accepted) return false;
    auto message = std::make_shared<KMMessage>();
    message->sendVoiceMessage(wavData, duration, groupId_);
    addNewMessage(message);
    return true;
}

void KMCSContactViewController::sendCommand(const std::string& name, const std::string& data) {
    // Both result callbacks are empty, so success and failure go unnoticed.
    sdk::MessagingClient::shared().sendMessage(KMMessage::kConversationType, groupId_,
                                               sdk::CommandNotificationContent::notificationWithName(name, data),
                                               std::nullopt, std::nullopt, [](long) {}, [](int, long) {});
}

void KMCSContactViewController::viewWillPopback() {
    view()->endEditing(true);
    // With a human agent attached, the user chooses in the alert, whose answer comes back through
    // alertView; any other status leaves at once.
    if (convStatus_ == 2) {
        auto alert = KMLeaveAlertView::create(KMKit::weakSelf(this));
        // The tag lets alertView recognise this dialog.
        alert->tag = kLeaveAlertTag;
        alert->show();
        return;
    }
    leave(false);
}

void KMCSContactViewController::alertView(KMAlertView& alert, long clickedButtonAtIndex) {
    view()->endEditing(true);
    if (alert.tag != kLeaveAlertTag) return;
    // Button 0 leaves, button 1 closes the conversation; any other index only ends editing.
    if (clickedButtonAtIndex == 0) leave(false);
    if (clickedButtonAtIndex == 1) leave(true);
}

void KMCSContactViewController::leave(bool close) {
    if (close)
        KMBFRequest::closeConvRequestWithResult({});
    else
        KMBFRequest::leaveConvRequestWithResult({});
    // The screen pops right away, without waiting for the request's result.
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
