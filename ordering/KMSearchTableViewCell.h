#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// One row of the address search: the place's name, its address below, and a thin line under
// the row.
class KMSearchTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cell";
    static constexpr double kRowHeight = 50;
    static std::shared_ptr<KMSearchTableViewCell> create();

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> addressLabel;
    std::shared_ptr<ui::View> view;   // the line under the row

    void layoutSubviews() override;

protected:
    KMSearchTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}
    void init() override;
};
