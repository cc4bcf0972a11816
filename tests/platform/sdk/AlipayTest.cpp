/*
 * Tests the two ways the shared payment client finishes a payment: a return URL given to
 * processOrderWithPaymentResult, and a payment ended inside the page flow that payOrder starts
 * when installed is false. In both, the completion block is held and called on a later run-loop
 * turn, so each test checks results is empty before env.runUntilIdle() and holds one entry after.
 */
#include "platform/sdk/Alipay.h"

#include <boost/json/object.hpp>
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/TaskEnvironment.h"

namespace {

using sdk::Alipay;

class AlipayTest : public ::testing::Test {
protected:
    // Each call makes a block that appends every result it gets to this fixture's results, so a
    // test counts how many completions arrived.
    Alipay::CompletionBlock recorder() {
        return [this](const boost::json::object& result) { results.push_back(result); };
    }

    testsupport::TaskEnvironment env;
    Alipay& alipay = Alipay::shared();
    std::vector<boost::json::object> results;
};

TEST_F(AlipayTest, AReturningSafepayURLGivesItsResultLaterOnTheRunLoop) {
    alipay.processOrderWithPaymentResult(Alipay::returnURL("kamuroipo", "9000", "支付 成功&"), recorder());
    EXPECT_TRUE(results.empty()) << "never inside the call";
    env.runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], Alipay::result("9000", "支付 成功&"));
}

TEST_F(AlipayTest, URLsOfAnotherHostOrWithoutAResultAreIgnored) {
    // Each case differs from a result URL in one way: another host, a query that is not a usable
    // result, no query at all, or no real URL. None may reach the block.
    for (const char* url : {"kamuroipo://other/?%7B%7D", "kamuroipo://safepay/?not-json", "kamuroipo://safepay/?%5B%5D",
                            "kamuroipo://safepay/", "::"}) {
        SCOPED_TRACE(url);
        alipay.processOrderWithPaymentResult(url, recorder());
        env.runUntilIdle();
        EXPECT_TRUE(results.empty());
    }
}

TEST_F(AlipayTest, APaymentInAlipaysPageEndsThroughItsOwnCompletion) {
    EXPECT_FALSE(alipay.finishInPage("9000")) << "no payment yet";
    // With installed false, payOrder records the order in payments(), which gives finishInPage a
    // payment to end.
    alipay.installed = false;
    alipay.payOrder("order=1&sign=x", "kamuroipo", recorder());
    ASSERT_EQ(alipay.payments().size(), 1u);
    EXPECT_EQ(alipay.payments()[0].orderString, "order=1&sign=x");
    EXPECT_EQ(alipay.payments()[0].fromScheme, "kamuroipo");

    ASSERT_TRUE(alipay.finishInPage("6001", "cancelled"));
    EXPECT_TRUE(results.empty());
    env.runUntilIdle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], Alipay::result("6001", "cancelled"));
}

}  // namespace
