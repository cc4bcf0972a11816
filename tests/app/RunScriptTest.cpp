#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <httplib.h>
#include <regex>
#include <string>

namespace {

// scripts/run as a user runs it, on the programs this build made: it starts the sandbox,
// points the application at it and stops it when the console ends.
TEST(RunScriptTest, TheConsoleTalksToAFreshSandboxThatStopsWithIt) {
    const auto home = std::filesystem::temp_directory_path() / ("kamuro-run-script-" + std::to_string(::getpid()));
    const std::string command = "cd '" KAMURO_SOURCE_DIR "' && printf 'code\\ntree\\nquit\\n' | KAMURO_BUILD_DIR='" KAMURO_BUILD_DIR
                                "' KAMURO_SKIP_BUILD=1 KAMURO_HOME='" + home.string() + "' scripts/run 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::array<char, 4096> chunk{};
    while (const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), pipe)) output.append(chunk.data(), count);
    EXPECT_EQ(::pclose(pipe), 0) << output;
    std::filesystem::remove_all(home);

    std::smatch served;
    ASSERT_TRUE(std::regex_search(output, served, std::regex("sandbox: serving http://127\\.0\\.0\\.1:([0-9]+)/"))) << output;
    EXPECT_NE(output.find("error: 还没有发过验证码"), std::string::npos) << "the console reached the sandbox\n" << output;
    EXPECT_NE(output.find("--- screen ---"), std::string::npos) << output;

    httplib::Client after("127.0.0.1", std::stoi(served[1]));
    after.set_connection_timeout(1);
    EXPECT_FALSE(after.Get("/slapi/misc/ping")) << "the sandbox stopped with the console";
}

}  // namespace
