/*
 * Lays out one chat message as a table cell. setMessage binds a message, links it back to the cell
 * through its weak cell pointer, picks text or picture content and the bubble side, and puts the
 * indicator back while sending. layoutSubviews then sizes the head picture, bubble and content
 * from the bound message and the cell's bounds. sizeFitMessage gives the content height that rows
 * are sized by, measured with the same font and margin.
 */
#include "chat/KMMessageCell.h"

#include <algorithm>
#include <cmath>

#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/UIColorKMKit.h"
#include "chat/LProgressView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Make.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kMessageFontSize = 15;
constexpr double kTimeLabelHeight = 20;
constexpr double kLinkLineSpacing = 10;
constexpr int kShownLines = 200;
constexpr int kMeasuredLines = 100;
constexpr double kMeasuredHeight = 1000;
constexpr double kMessageTextMargin = 120;   // head pictures and bubble edges around a text
constexpr double kLargestTextWidth = 600;

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on std::string::replace here.
std::string withLineBreaks(std::string_view text) {
    constexpr std::string_view tag = "<br>";
    std::string result;
    result.reserve(text.size());
    // Each pass copies the part before the next "<br>", adds a newline and drops the tag; for
    // example, "a<br>b" gives "a\nb". Text without the tag is copied whole.
    for (std::size_t at = text.find(tag); at != std::string_view::npos; at = text.find(tag)) {
        result.append(text.substr(0, at));
        result.push_back('\n');
        text.remove_prefix(at + tag.size());
    }
    result.append(text);
    return result;
}

}  // namespace

std::shared_ptr<KMMessageCell> KMMessageCell::create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    return ui::make<KMMessageCell>(style, std::move(reuseIdentifier));
}

void KMMessageCell::init() {
    ui::TableViewCell::init();
    htmlLabel = ui::make<ui::HTMLLabel>();
    htmlLabel->numberOfLines = kShownLines;
    htmlLabel->font = ui::Font::system(kMessageFontSize);
    htmlLabel->setBackgroundColor(ui::Color::clearColor());
    htmlLabel->linkLineSpacing = kLinkLineSpacing;
    if (VersionCompare::isAboveVersion("7.0.0")) htmlLabel->linkColor = KMKit::mainTextColor();

    headImageView = ui::make<ui::ImageView>(ui::Image::named("IconWashOn"));
    headImageView->contentMode = ui::ContentMode::Top;
    headImageView->setBackgroundColor(ui::Color::clearColor());

    textLabel()->font = ui::Font::system(12);
    textLabel()->textAlignment = ui::TextAlignment::Center;
    textLabel()->textColor = ui::Color::grayColor();

    messageBgImageView = ui::make<ui::ImageView>();
    contentView()->addSubview(headImageView);
    contentView()->addSubview(messageBgImageView);
    messageBgImageView->addSubview(htmlLabel);
    // Links in the bubble take taps.
    headImageView->userInteractionEnabled = true;
    messageBgImageView->userInteractionEnabled = true;

    setBackgroundColor(KMKit::mainBgColor());
    contentView()->setBackgroundColor(KMKit::mainBgColor());
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

void KMMessageCell::setMessage(std::shared_ptr<KMMessage> message) {
    // The previous message keeps its indicator but loses its place on this bubble, so the
    // indicator can be shown again wherever that message is bound next.
    if (message_) message_->removeProgressView();
    message_ = std::move(message);
    if (!message_) return;
    // The message's weak back pointer lets showProgressView find this bubble and check that it
    // still shows that message.
    message_->cell = std::static_pointer_cast<KMMessageCell>(shared_from_this());

    // Non-empty text means a text or information line. Otherwise the picture view shows the voice
    // symbol when there is audio, and the thumbnail when there is not.
    if (!message_->textMessage.empty()) {
        htmlLabel->setText(message_->textMessage);
        htmlLabel->hidden = false;
        imageView()->hidden = true;
    } else {
        imageView()->image = message_->wavAudioData.empty() ? message_->thumbImage : ui::Image::named("IconVoiceBg");
        imageView()->hidden = false;
        htmlLabel->hidden = true;
    }

    if (message_->messageDirection == 1) {
        auto bubble = ui::Image::named("MsgTextBubbleRight");
        // Stretchable caps keep the bubble's corners fixed while its middle grows; a missing image
        // leaves the bubble blank.
        messageBgImageView->image = bubble ? bubble->stretchable({15, 18, 8, 18}) : nullptr;
        htmlLabel->textColor = ui::Color::whiteColor();
    } else {
        auto bubble = ui::Image::named("MsgBubbleLeft");
        messageBgImageView->image = bubble ? bubble->stretchable({15, 18, 10, 18}) : nullptr;
        htmlLabel->textColor = ui::Color::blackColor();
    }
    if (message_->sentStatus == KMMessage::Sending) message_->showProgressView();
    setNeedsLayout();
}

double KMMessageCell::sizeFitMessage(const KMMessage& message) {
    if (message.messageType == KMMessage::Text) {
        const auto window = ui::Application::shared().keyWindow();
        const double width = (window ? window->bounds().size.width : 0) - kMessageTextMargin;
        return ui::HTMLLabel::sizeOfHTML(withLineBreaks(message.textMessage), ui::Font::system(kMessageFontSize),
                                         {width, kMeasuredHeight}, kMeasuredLines)
            .height;
    }
    // Voice rows and picture rows have fixed heights; any type other than Text and Voice is
    // treated as a picture.
    if (message.messageType == KMMessage::Voice) return 15;
    return 100;
}

void KMMessageCell::addProcessView(const std::shared_ptr<ui::View>& view) {
    imageView()->addSubview(view);
    const auto bounds = imageView()->bounds();
    view->setCenter({bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2});
}

void KMMessageCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!message_) return;
    const double width = bounds().size.width;
    // b is the height left after a 15-point bottom margin.
    const double b = bounds().size.height - 15;

    const bool hasTime = message_->timeStr.has_value();
    textLabel()->hidden = !hasTime;
    double contentTop = 5;
    double contentHeight = b;
    if (hasTime) {
        textLabel()->setFrame({0, 3, width, kTimeLabelHeight});
        textLabel()->setText(formatter ? formatter->format(static_cast<double>(message_->messageDate)) : *message_->timeStr);
        // With a time label, the content starts below it: 3 points of top, 20 of label and 2 of
        // gap give 25, and the content loses the label's 20 points of height.
        contentTop = 25;
        contentHeight = b - kTimeLabelHeight;
    }
    // inner is the content area inside the bubble's 5-point top and bottom insets.
    const double inner = contentHeight - 10;
    double contentWidth = 0;
    if (!message_->textMessage.empty()) {
        const double widest = width - kMessageTextMargin;
        contentWidth = std::min(htmlLabel->sizeThatFits({widest, kLargestTextWidth}).width, widest);
    } else if (!message_->wavAudioData.empty()) {
        contentWidth = kVoiceWidth;
    } else if (message_->thumbImage && message_->thumbImage->size().height > 0) {
        const auto size = message_->thumbImage->size();
        // A thumbnail keeps its aspect ratio at the inner height, plus 10; for example, inner 80
        // and a 160x120 picture give 80/120*160+10 = 116.67, floored to 116.
        contentWidth = inner / size.height * size.width + 10;
    } else {
        contentWidth = kPictureWidthWithoutThumbnail;
    }
    contentWidth = std::floor(contentWidth);

    // Sent messages sit at the right. The head picture is against the right edge, and the bubble
    // is 20 wider than the content and ends 60 points, the head width, from the edge. Received
    // messages mirror this from the left.
    if (message_->messageDirection == 1) {
        headImageView->setFrame({width - kHeadWidth, contentTop, kHeadWidth, contentHeight});
        messageBgImageView->setFrame({width - contentWidth - 80, contentTop + 5, contentWidth + 20, contentHeight});
        htmlLabel->setFrame({5, 5, contentWidth, inner});
    } else {
        headImageView->setFrame({0, contentTop, kHeadWidth, contentHeight});
        messageBgImageView->setFrame({kHeadWidth, contentTop + 5, contentWidth + 20, contentHeight});
        htmlLabel->setFrame({15, 5, contentWidth, inner});
    }
    // The picture view takes the label's frame in content-view coordinates, so pictures and the
    // voice symbol fill the same area text would.
    imageView()->setFrame(htmlLabel->convertRect(htmlLabel->bounds(), contentView().get()));
    // Layout may move the picture view, so while sending, the indicator is re-centred on it.
    if (message_->sentStatus == KMMessage::Sending) message_->showProgressView();
}
