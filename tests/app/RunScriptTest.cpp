#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <httplib.h>
#include <regex>
#include <string>
#include <utility>

namespace {

// Runs scripts/run with the arguments and the input on the programs this build made, in a fresh
// home; answers what it printed (both streams) and its exit status.
std::pair<std::string, int> runScript(const std::string& arguments, const std::string& input) {
    const auto home = std::filesystem::temp_directory_path() / ("kamuro-run-script-" + std::to_string(::getpid()));
    const std::string command = "cd '" KAMURO_SOURCE_DIR "' && printf '" + input + "' | KAMURO_BUILD_DIR='" KAMURO_BUILD_DIR
                                "' KAMURO_SKIP_BUILD=1 KAMURO_HOME='" + home.string() + "' scripts/run " + arguments + " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {"popen failed", -1};
    std::array<char, 4096> chunk{};
    while (const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), pipe)) output.append(chunk.data(), count);
    const int status = ::pclose(pipe);
    std::filesystem::remove_all(home);
    return {output, status};
}

// scripts/run as a user runs it, on the programs this build made: it starts the sandbox,
// points the application at it and stops it when the console ends.
TEST(RunScriptTest, TheConsoleTalksToAFreshSandboxThatStopsWithIt) {
    const auto [output, status] = runScript("", "code\\ntree\\nquit\\n");
    EXPECT_EQ(status, 0) << output;

    std::smatch served;
    ASSERT_TRUE(std::regex_search(output, served, std::regex("sandbox: serving http://127\\.0\\.0\\.1:([0-9]+)/"))) << output;
    EXPECT_NE(output.find("error: 还没有发过验证码"), std::string::npos) << "the console reached the sandbox\n" << output;
    EXPECT_NE(output.find("--- screen ---"), std::string::npos) << output;

    httplib::Client after("127.0.0.1", std::stoi(served[1]));
    after.set_connection_timeout(1);
    EXPECT_FALSE(after.Get("/slapi/misc/ping")) << "the sandbox stopped with the console";
}

// The demo walks from the first start through log-in, orders a wash with a new car and the
// coupon, and opens the order from the orders tab's page: it ends on that order's detail, and
// the sandbox stored the one order, placed and paid with nothing charged.
TEST(RunScriptTest, TheDemoWalksTheApplicationToThePaidOrdersDetail) {
    const auto [output, status] = runScript("--demo", "");
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("error: "), std::string::npos) << output;
    std::size_t at = 0;
    for (const char* shown : {"<KMSplashViewController>", "<KMGuideViewController>", "阅读并同意该协议",
                              "<KMSelectCityViewController>", "<KMHelpViewController>", "<KMHomeViewController>",
                              "<KMLoginViewController>", "> type ", "<KMWashOrderViewController>", "<KMAddUserCarViewController>",
                              "\"本田 雅阁 银色\"", "\"洗车券\"", "\"共计：￥0.00\"", "<KMPayOrderViewController>", "\"下单成功\"",
                              "<KMOrderListViewController>", "> page kamuroSandboxPage.openNewestOrder()",
                              "<KMOrderDetailViewController>"}) {
        const auto next = output.find(shown, at);
        ASSERT_NE(next, std::string::npos) << shown << " after what came before\n" << output;
        at = next;
    }
    std::smatch code;
    ASSERT_TRUE(std::regex_search(output, code, std::regex("\ncode ([0-9]{6})\n"))) << output;
    EXPECT_NE(output.find("> type " + code[1].str() + " into 请输入验证码"), std::string::npos) << output;

    // The last tree, printed for `tree` at the end: the detail of the placed order.
    const auto lastTree = output.rfind("--- screen ---");
    ASSERT_NE(lastTree, std::string::npos);
    ASSERT_GT(lastTree, output.rfind("> tree")) << output;
    const auto stored = output.find("\nsandbox: stored orders ", lastTree);
    ASSERT_NE(stored, std::string::npos) << output;
    const std::string tree = output.substr(lastTree, stored - lastTree);
    for (const char* shown : {"<KMOrderDetailViewController>", "\"订单详情\"", "\"已下单\"", "\"停放位置  上海市黄浦区人民大道200号\""}) {
        EXPECT_NE(tree.find(shown), std::string::npos) << shown << "\n" << tree;
    }

    // What the sandbox stored: the order the order-placed page named, placed and paid (30) by
    // the coupon, at the address the map named, for the car the form added.
    std::smatch placed;
    ASSERT_TRUE(std::regex_search(output, placed, std::regex("Label \\([^)]*\\) \"订单编号\"\\n *Label \\([^)]*\\) \"(KM[0-9]+)\""))) << output;
    const auto line = output.substr(stored + 1, output.find('\n', stored + 1) - stored - 1);
    boost::system::error_code failure;
    const auto answer = boost::json::parse(line.substr(std::string("sandbox: stored orders ").size()), failure);
    ASSERT_FALSE(failure) << line;
    const auto& orders = answer.at("orders").as_array();
    ASSERT_EQ(orders.size(), 1u) << line;
    const auto& order = orders.front();
    EXPECT_EQ(order.at("status"), 30) << line;
    EXPECT_EQ(order.at("price"), "0.00") << line;
    EXPECT_TRUE(order.at("payments").as_array().empty()) << "no payment service was asked\n" << line;
    EXPECT_EQ(order.at("order").at("ordernum"), placed[1].str().c_str()) << line;
    EXPECT_EQ(order.at("order").at("location"), "上海市黄浦区人民大道200号") << line;
    EXPECT_EQ(order.at("order").at("car").at("plate"), "沪D54321") << line;
}

}  // namespace
