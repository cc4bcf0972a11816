#pragma once

#include <memory>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// A slot of the time-slot picker's grid: a state picture filling the cell, the slot's time and
// its price (or why it is full) under it. The picker sets the texts, the picture and the
// colours; the cell only lays them out.
class KMCollectionViewCell : public ui::CollectionViewCell {
public:
    static std::shared_ptr<KMCollectionViewCell> create();

    std::shared_ptr<ui::ImageView> stateImageView;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Label> priceLabel;

    void layoutSubviews() override;

protected:
    KMCollectionViewCell() = default;
    void init() override;
};
