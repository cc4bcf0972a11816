#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class KMOrderDetailModel;

// The order detail's row of the parking place and, when the order has one, the remark below
// it. Laid out for a table 320 points wide.
class KMOrderInfoCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "1";
    static constexpr double kPlaceLineHeight = 30;

    static std::shared_ptr<KMOrderInfoCell> create();

    // The row's height in whole points: the place line alone, or with the remark below it.
    static std::int64_t getContentHeight(const KMOrderDetailModel& order);

    std::shared_ptr<ui::ImageView> placeImageView;
    std::shared_ptr<ui::Label> placeLabel;
    std::shared_ptr<ui::View> placeSeparateView;
    std::shared_ptr<ui::ImageView> markImageView;
    std::shared_ptr<ui::Label> markNameLabel;
    std::shared_ptr<ui::Label> markLabel;

    void updateWithOrderInfo(const KMOrderDetailModel& order);

protected:
    KMOrderInfoCell();
    void init() override;
};
