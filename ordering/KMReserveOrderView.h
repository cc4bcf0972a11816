#pragma once

#include <memory>

#include "KMUIKit/KMActionView.h"
#include "platform/ui/View.h"

// The middle section of the reservation page: the service item (its value label
// "服务介绍" is a link of its own), the time slot with its price, and the discount, each
// with the arrow. The page hides the discount row while no discount applies.
class KMReserveOrderView : public ui::View {
public:
    static std::shared_ptr<KMReserveOrderView> create(const ui::Rect& frame);

    static constexpr double kTypeRowHeight = 45;
    static constexpr double kTimeRowHeight = 64;
    static constexpr double kDiscountRowHeight = 45;

    std::shared_ptr<KMActionView> reserveTypeView;
    std::shared_ptr<KMActionView> reserveTimeView;
    std::shared_ptr<KMActionView> reserveDiscountView;

protected:
    explicit KMReserveOrderView(const ui::Rect& frame) : ui::View(frame) {}
    void init() override;
};
