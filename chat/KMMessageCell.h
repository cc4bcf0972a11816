#pragma once

#include <memory>

#include "chat/KMMessage.h"
#include "platform/base/Dates.h"
#include "platform/ui/HTMLLabel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

// One text, picture or voice message of the chat as a bubble beside a head picture, with an
// optional time label above it and, while a picture or recording uploads, the upload
// indicator on it. Texts are simple HTML with tappable links. The cell's own picture view
// shows a picture or the voice symbol; its own text label is the time label.
class KMMessageCell : public ui::TableViewCell {
public:
    static std::shared_ptr<KMMessageCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<ui::HTMLLabel> htmlLabel;
    std::shared_ptr<ui::ImageView> headImageView;
    std::shared_ptr<ui::ImageView> messageBgImageView;
    std::shared_ptr<const base::DateFormatter> formatter;   // "MM-dd HH:mm:ss", the chat's

    const std::shared_ptr<KMMessage>& message() const { return message_; }
    void setMessage(std::shared_ptr<KMMessage> message);

    // Height of the message's content in points; the chat adds the margins and the time label.
    static double sizeFitMessage(const KMMessage& message);
    // Puts the upload indicator on the picture, centred.
    void addProcessView(const std::shared_ptr<ui::View>& view);

    void layoutSubviews() override;

    static constexpr double kHeadWidth = 60;
    static constexpr double kVoiceWidth = 100;
    static constexpr double kPictureWidthWithoutThumbnail = 150;

protected:
    KMMessageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}
    void init() override;

private:
    std::shared_ptr<KMMessage> message_;
};
