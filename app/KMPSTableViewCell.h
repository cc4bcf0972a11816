#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A row of the side drawer: an icon, a title, an arrow at the right and an underline of its own.
class KMPSTableViewCell : public ui::TableViewCell {
public:
    static std::shared_ptr<KMPSTableViewCell> create(std::string reuseIdentifier);

    std::shared_ptr<ui::ImageView> serviceImage;
    std::shared_ptr<ui::Label> serviceTitleLabel;
    std::shared_ptr<ui::ImageView> arrowImage;
    std::shared_ptr<ui::View> underLine;

    // Also colours the icon view and the title label.
    void setBackgroundColor(const ui::Color& color) override;
    void layoutSubviews() override;

protected:
    explicit KMPSTableViewCell(std::string reuseIdentifier);
    void init() override;
};
