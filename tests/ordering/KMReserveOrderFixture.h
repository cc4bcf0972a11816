#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ordering/KMReserveOrderViewController.h"
#include "tests/account/AccountScreenTest.h"
#include "tests/ordering/KMReserveOrderAnswers.h"

namespace reservetest {

// The screen fixture with a logged-in user and an open reservation page.
class ReserveOrderTest : public accounttest::AccountScreenTest {
protected:
    ReserveOrderTest();

    // Pushes the page for the estimate (it asks for a fresh one as it appears).
    std::shared_ptr<KMReserveOrderViewController> open(const Estimate& estimate = {});
    // Opens the page and answers its estimate and its time prices.
    std::shared_ptr<KMReserveOrderViewController> openAndLoad(const Estimate& estimate = {},
                                                               const TimePrice& prices = {});

    // The value of a parameter of the latest request to the route, none when not sent.
    std::optional<std::string> sent(const std::string& route, const std::string& key) const;
    std::shared_ptr<ui::ViewController> top() const { return app->navigation->topViewController(); }
    std::shared_ptr<KMActionView> timeRow() const { return page->reserveTypeView->reserveTimeView; }
    std::shared_ptr<KMActionView> discountRow() const { return page->reserveTypeView->reserveDiscountView; }
    std::shared_ptr<KMActionView> typeRow() const { return page->reserveTypeView->reserveTypeView; }
    std::shared_ptr<KMActionView> agreementRow() const { return page->reserveWorkerMarkView->reserveAgreementView; }
    std::string tree() const { return tester.tree(); }

    std::shared_ptr<KMReserveOrderViewController> page;
};

}  // namespace reservetest
