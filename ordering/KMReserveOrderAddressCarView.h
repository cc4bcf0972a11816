#pragma once

#include <memory>

#include "KMUIKit/KMActionView.h"
#include "platform/ui/View.h"

// The top section of the reservation page: where the car stands (the map's address, not
// tappable) and which car is served (tappable, with the arrow). Both rows show their text in
// the title alone, on as many lines as it needs.
class KMReserveOrderAddressCarView : public ui::View {
public:
    static std::shared_ptr<KMReserveOrderAddressCarView> create(const ui::Rect& frame);

    static constexpr double kRowHeight = 64;

    std::shared_ptr<KMActionView> reserveAddressView;
    std::shared_ptr<KMActionView> reserveCarView;

protected:
    explicit KMReserveOrderAddressCarView(const ui::Rect& frame) : ui::View(frame) {}
    void init() override;
};
