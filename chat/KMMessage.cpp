/*
 * Handles the sending side of a chat message. Each send fills the message's fields and hands
 * matching SDK content to the shared messaging client; the client's callbacks move to the main
 * thread to update the sent status. Picture and recording sends also manage the upload indicator,
 * which appears only on the bubble bound to this message and is dropped when the outcome arrives.
 * Text and voice callbacks hold strong references, while picture callbacks hold weak ones, so a
 * discarded picture message ignores its outcome.
 */
#include "chat/KMMessage.h"

#include <cmath>

#include "KMUIKit/KMToast.h"
#include "chat/KMMessageCell.h"
#include "chat/LProgressView.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/sdk/MessagingClient.h"
#include "platform/ui/Make.h"

namespace {

// Clock time rounded down to whole seconds, the unit of messageDate.
std::int64_t nowInSeconds() { return static_cast<std::int64_t>(std::floor(base::Clock::shared().now())); }

}  // namespace

// Takes the indicator off its bubble before the message goes.
KMMessage::~KMMessage() { clearProgressView(); }

void KMMessage::sendTextMessage(const std::string& text, const std::string& groupId) {
    messageDirection = 1;
    sentStatus = Sending;
    messageType = Text;
    textMessage = text;
    messageDate = nowInSeconds();
    // The outcome keeps the message until it arrives; a failed text shows nothing.
    sdk::MessagingClient::shared().sendMessage(
        kConversationType, groupId, sdk::TextMessageContent::messageWithContent(text), std::nullopt, std::nullopt,
        [self = shared_from_this()](long) { base::postToMain([self] { self->sentStatus = Sent; }); },
        [self = shared_from_this()](int, long) { base::postToMain([self] { self->sentStatus = Failed; }); });
}

void KMMessage::sendImageMessage(const ui::ImagePtr& image, const std::string& groupId) {
    // The indicator is made before the send, so progress callbacks have a view to update.
    showProgressView();
    std::weak_ptr<KMMessage> weak = weak_from_this();
    const auto sent = sdk::MessagingClient::shared().sendImageMessage(
        kConversationType, groupId, sdk::ImageMessageContent::messageWithImage(image), std::nullopt, std::nullopt,
        [weak](int percent, long) {
            base::postToMain([weak, percent] {
                auto self = weak.lock();
                // A percentage becomes a fraction; for example, 45 gives 0.45.
                if (self && self->progressView) self->progressView->setProgress(static_cast<float>(percent) / 100.0f);
            });
        },
        [weak](long) {
            base::postToMain([weak] {
                if (auto self = weak.lock()) {
                    self->sentStatus = Sent;
                    self->clearProgressView();
                }
            });
        },
        [weak](int, long) {
            base::postToMain([weak] {
                if (auto self = weak.lock()) {
                    self->sentStatus = Failed;
                    self->clearProgressView();
                    KMToast::showHUDWithText("图片发送失败！");
                }
            });
        });
    // The fields are set after the client returns the sent message, because the thumbnail and URI
    // come from the content the client built.
    messageDirection = 1;
    sentStatus = Sending;
    messageType = Image;
    // Content of any other type leaves the thumbnail and URL empty.
    if (const auto content = std::dynamic_pointer_cast<sdk::ImageMessageContent>(sent->content)) {
        thumbImage = content->thumbnailImage;
        imageUrl = content->imageUri;
    }
    messageDate = nowInSeconds();
}

void KMMessage::sendVoiceMessage(const std::vector<unsigned char>& wavData, std::int32_t duration,
                                 const std::string& groupId) {
    showProgressView();
    messageDirection = 1;
    sentStatus = Sending;
    messageType = Voice;
    wavAudioData = wavData;
    wavTime = duration;
    messageDate = nowInSeconds();
    // The outcome keeps the message until it arrives.
    sdk::MessagingClient::shared().sendMessage(
        kConversationType, groupId, sdk::VoiceMessageContent::messageWithAudio(wavData, duration), std::nullopt,
        std::nullopt,
        [self = shared_from_this()](long) {
            base::postToMain([self] {
                self->sentStatus = Sent;
                self->clearProgressView();
            });
        },
        [self = shared_from_this()](int, long) {
            base::postToMain([self] {
                self->sentStatus = Failed;
                self->clearProgressView();
                KMToast::showHUDWithText("语音发送失败！");
            });
        });
}

void KMMessage::showProgressView() {
    // An existing indicator is detached first, so calling this again moves it rather than adding a
    // second one.
    if (progressView) {
        progressView->removeFromSuperview();
    } else {
        progressView = ui::make<LProgressView>(ui::Rect{0, 0, kProgressSide, kProgressSide});
    }
    const auto shownBy = cell.lock();
    // The bubble may have been rebound to another message since; the identity check keeps the
    // indicator off another message's bubble.
    if (shownBy && shownBy->message().get() == this) shownBy->addProcessView(progressView);
}

void KMMessage::removeProgressView() {
    if (progressView) progressView->removeFromSuperview();
}

void KMMessage::clearProgressView() {
    if (!progressView) return;
    progressView->removeFromSuperview();
    progressView.reset();
}
