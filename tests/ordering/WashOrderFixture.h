#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ordering/KMWashOrderViewController.h"
#include "tests/account/AccountScreenTest.h"

namespace washtest {

// Pieces of the server's estimate for the wash order page.
boost::json::object amountDiscount(const char* id, double value, const char* typeId = "-1");
boost::json::object rateDiscount(const char* id, double value, const char* typeId = "-1");
boost::json::object coupon(const char* id, const char* typeName);
// One level of a service; a discount or coupon of its own when given.
boost::json::object level(int id, double price, int sort = 0, std::optional<boost::json::object> discount = {},
                          std::optional<boost::json::object> coupon = {});
// One value-added service type with its levels.
boost::json::object valueAdded(const char* typeId, boost::json::array levels, std::int64_t eta = 0, int needTime = 0);

// An estimate: the wash item (none: no wash level), the value-added types and the prices
// (wash 25, wheel 10 / 15, interior 20 / 30, offer "月卡" at 0.8 with recommend_url).
struct Estimate {
    std::optional<boost::json::object> washLevel;
    boost::json::array valueAddeds;
    double realWashPrice = 25;
    double wheelNeed = 10, wheelOriginal = 15;
    double insideNeed = 20, insideOriginal = 30;
    std::optional<double> endWorkTime = 1780300800;
    bool needReserve = false;
    int cleanInsideOn = 0;
    std::optional<std::string> recommendUrl = std::string("kamuro://card?from=order");
    boost::json::object json() const;
};

boost::json::object carJSON(const char* id, const char* plate, const char* desc);

// The screen fixture with a logged-in user and an open wash order page.
class WashOrderTest : public accounttest::AccountScreenTest {
protected:
    WashOrderTest();

    // Pushes the page for the estimate; `prepare` sets the opener's inputs before the push.
    std::shared_ptr<KMWashOrderViewController> open(
        const Estimate& estimate, const std::function<void(KMWashOrderViewController&)>& prepare = {});
    // Opens the page, answers the car list with one car and the pre-order with the estimate.
    std::shared_ptr<KMWashOrderViewController> openAndLoad(
        const Estimate& estimate, const std::function<void(KMWashOrderViewController&)>& prepare = {});
    void answerPreorder(const Estimate& estimate);
    // Answers the offer request of the first display with the offer "m1".
    void showOffer();
    // Shows the offer, accepts it and answers its actions.
    void acceptOffer(const boost::json::array& actions);

    std::string contentOf(int tag) const;
    std::string titleOf(int tag) const;
    std::string total() const { return page->payInfoLabel->text(); }
    // The value of a parameter of the latest request to the route, none when not sent.
    std::optional<std::string> sent(const std::string& route, const std::string& key) const;

    std::shared_ptr<KMWashOrderViewController> page;
};

}  // namespace washtest
