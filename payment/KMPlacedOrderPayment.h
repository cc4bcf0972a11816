#pragma once

#include <memory>

class KMOrderAddModel;
namespace ui {
class ViewController;
}  // namespace ui

// What follows a placed order (a wash or a reservation): the online payment of the order while
// the place answer says something is due, else the order-placed page.
class KMPlacedOrderPayment {
public:
    KMPlacedOrderPayment() = delete;
    static std::shared_ptr<ui::ViewController> nextScreen(const KMOrderAddModel& answer);
};
