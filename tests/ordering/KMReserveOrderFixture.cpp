/*
 * Implements the reservation page fixture: it logs the user in, pushes a page built from a decoded
 * estimate, answers the page's first queries and reads back sent parameters.
 */
#include "tests/ordering/KMReserveOrderFixture.h"

#include "KMKit/KMUserProfileModel.h"

namespace reservetest {

ReserveOrderTest::ReserveOrderTest() { KMUserProfileModel::sharedModel()->isLogin = true; }

std::shared_ptr<KMReserveOrderViewController> ReserveOrderTest::open(const Estimate& estimate) {
    page = KMReserveOrderViewController::create();
    auto model = std::make_shared<KMReserveProOrderModel>();
    // The page starts from the decoded estimate, a fixed address and a fixed coordinate; the place
    // form's lat, lon and address come from these.
    model->decdeResponseData(estimate.json());
    page->orderInfo = model;
    page->addressString = "朝阳区建国路";
    page->coord = {39.9999999, 116.3969709};
    push(page);
    return page;
}

std::shared_ptr<KMReserveOrderViewController> ReserveOrderTest::openAndLoad(const Estimate& estimate,
                                                                            const TimePrice& prices) {
    open(estimate);
    // The estimate is answered before the time prices.
    answer(kPreorder, estimate.json());
    answer(kTimePrice, prices.json());
    return page;
}

std::optional<std::string> ReserveOrderTest::sent(const std::string& route, const std::string& key) const {
    // Returns the first parameter with the key, so a key sent twice yields its first value.
    for (const auto& [name, value] : lastParams(route)) {
        if (name == key) return value;
    }
    return std::nullopt;
}

}  // namespace reservetest
