// Orders over plain HTTP, checked on what the sandbox stored: the estimate agrees with the
// order placed after it, an order is cancelled until its washer is on the way, and what goes
// back is what was paid, the way it was paid.
#include <regex>

#include "tests/sandbox/SandboxClient.h"
#include "tests/sandbox/SandboxFixture.h"

namespace sandboxtest {
namespace {

// Each helper sends one request through `client` and returns the whole JSON answer, so the tests
// can read its "code" or the stored fields themselves; the tests log in with a different mobile
// for each case, so that every order gets its own user and balance.
class SandboxOrdersTest : public SandboxFixture {
protected:
    // A fresh user with a car and a wash placed (29.00, awaiting payment); the order's id.
    std::int64_t washFor(const std::string& mobile) {
        // Logging in comes first: the car and the wash are then made for this mobile's user.
        client.logIn(mobile);
        return client.placeWash(client.addCar());
    }

    // `use_deposit_money` is 1 and `use_wallet` is 0, so the balance alone pays; on the 29.00 wash
    // that takes a 100.00 balance down to 71.00.
    boost::json::object payFromTheBalance(std::int64_t order) {
        return client.getJSON("/slapi/third_party/api/pay/third_pay_valueadd_prepay_cash",
                              {{"orderid", std::to_string(order)}, {"use_deposit_money", "1"}, {"use_wallet", "0"}});
    }

    // Prepares an Alipay payment (with the balance paying what it can, when asked); its trade.
    std::string prepareAlipay(std::int64_t order, bool withBalance) {
        const auto answer = client.getJSON("/slapi/pay/valueadd_prepay", {{"orderid", std::to_string(order)},
                                                                          {"pay_platform", "1"},
                                                                          {"use_deposit_money", withBalance ? "1" : "0"},
                                                                          {"use_wallet", "0"}});
        // Captures the 32 lowercase hex characters quoted after `out_trade_no=`; being static, it
        // is compiled only once for all calls.
        static const std::regex kTrade("out_trade_no=\"([0-9a-f]{32})\"");
        std::smatch match;
        const auto* alipay = answer.if_contains("alipay");
        // A missing or non-string "alipay" gives empty text, so the search fails and is reported
        // instead of throwing.
        const std::string text = alipay && alipay->is_string() ? std::string(alipay->as_string()) : "";
        if (!std::regex_search(text, match, kTrade)) ADD_FAILURE() << "no Alipay payment prepared: " << answer;
        // On a failed search there is no group, so the trade is an empty string and the caller's
        // later checks fail on it.
        return match.size() > 1 ? match[1].str() : "";
    }

    // The payment service's notice that the trade was paid.
    boost::json::object completePayment(const std::string& trade) { return client.postJSON("/sandbox/pay/" + trade); }

    // Each step is one move to the order's next state, and each step must answer code 0; zero
    // times sends nothing.
    void advance(std::int64_t order, int times) {
        for (int step = 0; step < times; ++step)
            EXPECT_EQ(client.postJSON("/sandbox/orders/" + std::to_string(order) + "/advance").at("code"), 0);
    }

    boost::json::object cancel(std::int64_t order) {
        // A cancellation goes through the refund route with a reason; in these tests it answers 0
        // when accepted and 70001 when refused.
        return client.postJSON("/slapi/third_party/api/order/refund", {{"id", std::to_string(order), "", ""}, {"reason", "下错单了", "", ""}});
    }

    // Reads the sandbox's own record of the order, not the application's API, so the checks see
    // what was really stored.
    boost::json::object stored(std::int64_t order) { return client.getJSON("/sandbox/orders/" + std::to_string(order)); }

    // `server` comes from the base fixture, which is built before this member, so dereferencing it
    // here is valid.
    SandboxClient client{*server};
};

TEST_F(SandboxOrdersTest, TheEstimatedEndIsTheEndOfTheWashPlacedRightAfter) {
    client.logIn(kMobile);
    const std::int64_t car = client.addCar();
    const auto estimate = client.getJSON("/slapi/third_party/api/order/preorder",
                                         {{"lat", std::to_string(kCityLat)}, {"lon", std::to_string(kCityLon)}, {"f_discount", "0"}});
    // `if_contains` yields null for a missing key, and the assertion stops the test before it is
    // dereferenced.
    const auto* end = estimate.at("eta").as_object().if_contains("endWorkTime");
    ASSERT_TRUE(end && end->is_number()) << estimate;
    const std::int64_t order = client.placeWash(car);
    const double placedEnd = stored(order).at("order").at("eta").to_number<double>();
    EXPECT_NEAR(end->to_number<double>(), placedEnd, 5) << "the same expected end, a few seconds apart at most";
}

TEST_F(SandboxOrdersTest, AnOrderIsCancelledUntilItsWasherIsOnTheWay) {
    struct Case {
        const char* name;
        bool paid;
        int advances;        // states the control moves it on
        std::int64_t code;   // of the cancellation
        std::int64_t state;  // afterwards
    };
    // A paid order stands at 30, and each advance adds 10. Once cancelling is refused, the state
    // stays where it was moved: for example 2 advances give 30 + 2 × 10 = 50.
    const Case cases[] = {
        {"awaiting payment", false, 0, 0, 90},  {"placed", true, 0, 0, 90},       {"dispatched", true, 1, 0, 90},
        {"washer on the way", true, 2, 70001, 50}, {"washing", true, 3, 70001, 60}, {"finished", true, 4, 70001, 70},
    };
    int user = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Appending the case's index gives 13800000000 to 13800000005, so each case starts with a
        // fresh user.
        const std::int64_t order = washFor("1380000000" + std::to_string(user++));
        if (c.paid) {
            ASSERT_EQ(payFromTheBalance(order).at("code"), 0);
        }
        advance(order, c.advances);
        // The refund terms answer with the same code as the cancellation that follows.
        EXPECT_EQ(client.getJSON("/slapi/third_party/api/order/refund/detail", {{"id", std::to_string(order)}}).at("code"), c.code)
            << "the refund terms are offered while it can be cancelled";
        EXPECT_EQ(cancel(order).at("code"), c.code);
        EXPECT_EQ(stored(order).at("status"), c.state);
    }
}

// How a case's order is paid before it is cancelled.
enum class Paid { never, fromTheBalance, throughAlipay };

struct RefundCase {
    const char* name;
    Paid paid;
    int advances;
    const char* refund;
    const char* cash;      // the balance at the end (100.00 at first)
};

TEST_F(SandboxOrdersTest, WhatGoesBackIsWhatWasPaidTheWayItWasPaid) {
    // Every case ends at 100.00: a balance payment comes back to the balance, and the Alipay
    // payment never took from it.
    const RefundCase cases[] = {
        {"never paid", Paid::never, 0, "0.00", "100.00"},
        {"never paid, moved on by the control", Paid::never, 1, "0.00", "100.00"},
        {"never paid, moved on to dispatched", Paid::never, 2, "0.00", "100.00"},
        {"paid from the balance", Paid::fromTheBalance, 1, "29.00", "100.00"},
        {"paid through Alipay", Paid::throughAlipay, 1, "29.00", "100.00"},
    };
    int user = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t order = washFor("1390000000" + std::to_string(user++));
        if (c.paid == Paid::fromTheBalance) {
            ASSERT_EQ(payFromTheBalance(order).at("code"), 0);
        } else if (c.paid == Paid::throughAlipay) {
            // The Alipay trade is prepared without the balance, then completed by the sandbox's
            // payment notice.
            ASSERT_EQ(completePayment(prepareAlipay(order, false)).at("code"), 0);
        }
        advance(order, c.advances);
        const auto terms = client.getJSON("/slapi/third_party/api/order/refund/detail", {{"id", std::to_string(order)}});
        // The terms show the amount with a "￥" prefix, for example "￥29.00".
        EXPECT_EQ(terms.at("order_refund_amount_desc"), boost::json::value(std::string("￥") + c.refund));
        // This is an assertion because the stored refund and balance mean nothing unless the
        // cancellation was accepted.
        ASSERT_EQ(cancel(order).at("code"), 0);
        const auto kept = stored(order);
        EXPECT_EQ(kept.at("refund"), c.refund);
        EXPECT_EQ(kept.at("cash"), c.cash);
    }
}

TEST_F(SandboxOrdersTest, APaymentTheOrderNoLongerNeedsOrCanNoLongerShareTakesNothing) {
    // Paid from the balance while an Alipay payment was prepared: the late notice is refused.
    std::int64_t order = washFor("13700000001");
    std::string trade = prepareAlipay(order, false);
    ASSERT_EQ(payFromTheBalance(order).at("code"), 0);
    // The order is already paid from the balance, so the notice is refused. Its prepared payment
    // stays unpaid, and the balance keeps only the 29.00 it lost: 100.00 − 29.00 = 71.00.
    EXPECT_EQ(completePayment(trade).at("code"), 70001);
    auto kept = stored(order);
    EXPECT_EQ(kept.at("payments").at(0).at("paid"), false);
    EXPECT_EQ(kept.at("cash"), "71.00");
    ASSERT_EQ(cancel(order).at("code"), 0);
    EXPECT_EQ(stored(order).at("cash"), "100.00") << "the balance's payment, and only it, comes back";

    // Cancelled before the notice: it stays cancelled, and nothing was paid.
    order = washFor("13700000002");
    trade = prepareAlipay(order, false);
    ASSERT_EQ(cancel(order).at("code"), 0);
    // The notice comes after the cancellation and is refused; the order stays at 90.
    EXPECT_EQ(completePayment(trade).at("code"), 70001);
    kept = stored(order);
    EXPECT_EQ(kept.at("status"), 90);
    EXPECT_EQ(kept.at("payments").at(0).at("paid"), false);

    // Two payments that each count on the same 13.00 of the balance: the second is refused.
    client.logIn("13700000003");
    const std::int64_t car = client.addCar();
    // Three paid washes take 3 × 29.00 = 87.00 of the 100.00 balance, which leaves 13.00.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(payFromTheBalance(client.placeWash(car)).at("code"), 0);
    const std::int64_t first = client.placeWash(car);
    const std::int64_t second = client.placeWash(car);
    // Both trades are prepared before either completes, so each expects to take the same 13.00
    // from the balance.
    const std::string firstTrade = prepareAlipay(first, true);
    const std::string secondTrade = prepareAlipay(second, true);
    EXPECT_EQ(completePayment(firstTrade).at("code"), 0);
    // The first trade's notice took the 13.00, so the second is refused and its order stays at 20.
    EXPECT_EQ(completePayment(secondTrade).at("code"), 70001);
    EXPECT_EQ(stored(second).at("status"), 20) << "still awaiting payment";
    EXPECT_EQ(stored(second).at("cash"), "0.00") << "never below nothing";
}

}  // namespace
}  // namespace sandboxtest
