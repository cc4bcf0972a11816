#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

// One brand row of the brand picker: logo, name and a thin line under the row.
class KMSelectCarViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cell";
    static std::shared_ptr<KMSelectCarViewCell> create();

    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::ImageView> logoImageView;
    std::shared_ptr<ui::View> underLine;

    void layoutSubviews() override;

protected:
    KMSelectCarViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}
    void init() override;
};
