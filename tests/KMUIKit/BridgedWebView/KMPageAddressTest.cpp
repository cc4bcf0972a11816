/*
 * Checks the KMPageAddress builders under the default settings. Page screens hang under the h5
 * base as a fragment starting "act=…&km=1" plus their escaped parameters, basePage uses a "?km=1"
 * query instead, and the help and agreement pages sit under the API host's "slapi/page/". A base
 * that is not a usable address makes the page builders return an empty string. The help pages keep
 * the first server address after the active index moves to another one.
 */
#include "KMUIKit/BridgedWebView/KMPageAddress.h"

#include <gtest/gtest.h>

#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMServerAddressModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "tests/support/TaskEnvironment.h"

namespace {

class PageAddressTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
};

TEST_F(PageAddressTest, PagesHangUnderTheBaseWithTheirFragment) {
    struct Case {
        const char* name;
        std::string address;
        const char* expected;
    };
    // Parameter values are percent-escaped, so "&", "=", "#" and blanks in an order id cannot add
    // or end fragment parameters. Each message id is escaped on its own and the ids are joined by
    // a bare comma. An empty list leaves have_read empty.
    const Case cases[] = {
        {"order list", KMPageAddress::orderList(), "https://m.kamuro.cn/appv2/#act=order_list&km=1"},
        {"wallet", KMPageAddress::wallet(), "https://m.kamuro.cn/appv2/#act=property_index&km=1"},
        {"my cars", KMPageAddress::myCars(), "https://m.kamuro.cn/appv2/#act=new_car_list&km=1"},
        {"order comment", KMPageAddress::orderComment("123"),
         "https://m.kamuro.cn/appv2/#act=order_addcomment&km=1&orderid=123"},
        {"order id that would add parameters", KMPageAddress::orderComment("9&km=0#x y"),
         "https://m.kamuro.cn/appv2/#act=order_addcomment&km=1&orderid=9%26km%3D0%23x%20y"},
        {"messages", KMPageAddress::messages({"11", "12"}), "https://m.kamuro.cn/appv2/#act=message&km=1&have_read=11,12"},
        {"message ids with separators", KMPageAddress::messages({"1,2", "3&x"}),
         "https://m.kamuro.cn/appv2/#act=message&km=1&have_read=1%2C2,3%26x"},
        {"no messages read", KMPageAddress::messages({}), "https://m.kamuro.cn/appv2/#act=message&km=1&have_read="},
        {"base page", KMPageAddress::basePage(), "https://m.kamuro.cn/appv2/?km=1"},
        {"help", KMPageAddress::faq(), "https://api.kamuro.cn/slapi/page/faq"},
        {"agreement", KMPageAddress::serviceAgreement(), "https://api.kamuro.cn/slapi/page/cms?id=25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.address, c.expected);
    }
}

TEST_F(PageAddressTest, ABaseThatIsNoAddressGivesNoAddress) {
    // Both an unparsable base and an unset one give "" rather than an address under a broken base.
    KMAppInitModel::sharedModel()->h5_base_url = "not an address";
    EXPECT_EQ(KMPageAddress::orderList(), "");
    EXPECT_EQ(KMPageAddress::basePage(), "");
    KMAppInitModel::sharedModel()->h5_base_url = std::nullopt;
    EXPECT_EQ(KMPageAddress::orderComment("1"), "");
}

TEST_F(PageAddressTest, HelpPagesStayOnTheProductionHostWhenATestServerIsChosen) {
    auto hosts = KMServerAddressModel::sharedModel();
    hosts->serverAddress = {"api.kamuro.cn", "t1.test.example:8080"};
    hosts->activeIndex = 1;
    // The request manager is rebuilt with true after choosing the second server, but faq and
    // serviceAgreement still use the first entry's host.
    KMBFRequest::sharedRequestManager(true);
    EXPECT_EQ(KMPageAddress::faq(), "https://api.kamuro.cn/slapi/page/faq");
    EXPECT_EQ(KMPageAddress::serviceAgreement(), "https://api.kamuro.cn/slapi/page/cms?id=25");
}

}  // namespace
