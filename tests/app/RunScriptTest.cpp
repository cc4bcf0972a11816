#include <gtest/gtest.h>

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

// The demo walks the start-up road, logs in with the code the sandbox issued, opens the drawer
// and ends with the home printed.
TEST(RunScriptTest, TheDemoWalksFromTheStartToTheHomeAndLogsIn) {
    const auto [output, status] = runScript("--demo", "");
    ASSERT_EQ(status, 0) << output;
    std::size_t at = 0;
    for (const char* shown : {"<KMSplashViewController>", "<KMGuideViewController>", "阅读并同意该协议",
                              "<KMSelectCityViewController>", "<KMHelpViewController>", "<KMHomeViewController>",
                              "<KMLoginViewController>", "> type ", "<KMSideContactViewController>"}) {
        const auto next = output.find(shown, at);
        ASSERT_NE(next, std::string::npos) << shown << " after what came before\n" << output;
        at = next;
    }
    std::smatch code;
    ASSERT_TRUE(std::regex_search(output, code, std::regex("\ncode ([0-9]{6})\n"))) << output;
    EXPECT_NE(output.find("> type " + code[1].str() + " into 请输入验证码"), std::string::npos) << output;
    const auto lastTree = output.rfind("--- screen ---");
    ASSERT_NE(lastTree, std::string::npos);
    EXPECT_GT(lastTree, output.rfind("> tree")) << output;
    EXPECT_NE(output.find("<KMHomeViewController>", lastTree), std::string::npos) << "it ends with the home\n" << output;
    EXPECT_EQ(output.find("error: "), std::string::npos) << output;
}

}  // namespace
