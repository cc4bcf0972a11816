#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class KMOrderPicModel;

// One photo of the work in the order detail: its name above the picture, loaded by URL. A tap
// on the picture reaches the button under it, which the screen wires. Laid out for a table
// 320 points wide.
class KMPictureCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "2";
    static constexpr const char* kPlaceholderImage = "CarLogoDefault";

    static std::shared_ptr<KMPictureCell> create();

    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::ImageView> picImageView;
    std::shared_ptr<ui::Button> actionButton;

    // Shows the photo and hands back the button that takes the taps on it.
    std::shared_ptr<ui::Button> updateWithPicInfo(const KMOrderPicModel& photo);

protected:
    KMPictureCell();
    void init() override;
};
