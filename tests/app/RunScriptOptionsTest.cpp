// The scripts' command lines, and a second scripts/run on a home that is in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/RunScriptFixture.h"
#include "tests/support/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;

class RunScriptOptionsTest : public apptest::RunScriptFixture {
protected:
    void SetUp() override {
        RunScriptFixture::SetUp();
        // No build can start in a folder under a plain file: a script that began one would fail
        // at once instead of building everything.
        std::ofstream(folder / "plain") << "no folder";
        buildDir = folder / "plain" / "build";
    }

    static std::string contentOf(const fs::path& file) {
        std::ifstream stream(file);
        return {std::istreambuf_iterator<char>(stream), {}};
    }
};

// --help prints the script's own usage and ends; what a script cannot take is refused by name.
// Either way nothing is set up, built or started.
TEST_F(RunScriptOptionsTest, TheScriptsPrintTheirUsageOrRefuseByNameBeforeAnythingStarts) {
    const std::vector<std::string> runUsage = {
        "usage: scripts/run [--fresh] [--shots DIR]\n", "--demo ", "--fresh ", "--shots DIR ", "-h, --help ",
        "KAMURO_HOME ", "KAMURO_BUILD_DIR ", "build/", "KAMURO_SKIP_BUILD "};
    const std::vector<std::string> testUsage = {
        "usage: scripts/test\n", "scripts/build", "CTest", "KAMURO_BUILD_DIR ", "KAMURO_CMAKE_FLAGS ", "CMAKE_BUILD_PARALLEL_LEVEL "};
    const std::string runHint = "\nscripts/run --help lists the options\n";
    struct Case { const char* script; const char* arguments; int status; std::vector<std::string> shown; };
    const Case cases[] = {
        {"run", "--help", 0, runUsage},
        {"run", "-h", 0, runUsage},
        {"run", "--fresh --help", 0, runUsage},
        {"run", "--fersh", 2, {"scripts/run: unknown option --fersh" + runHint}},
        {"run", "stray", 2, {"scripts/run: unknown option stray" + runHint}},
        {"run", "--console", 2, {"scripts/run: unknown option --console" + runHint}},
        {"run", "--shots", 2, {"scripts/run: --shots needs a folder after it" + runHint}},
        {"run", "--shots --demo", 2, {"scripts/run: --shots needs a folder after it" + runHint}},
        {"run", "--shots ''", 2, {"scripts/run: --shots needs a folder after it" + runHint}},
        {"run", "--demo --fresh", 2, {"scripts/run: --fresh has no use with --demo, which always starts in a fresh temporary home" + runHint}},
        {"test", "--help", 0, testUsage},
        {"test", "-h", 0, testUsage},
        {"test", "stray", 2, {"scripts/test: unknown argument stray; it takes none (scripts/test --help)\n"}},
        {"test", "--fersh", 2, {"scripts/test: unknown argument --fersh; it takes none (scripts/test --help)\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("scripts/") + c.script + " " + c.arguments);
        const auto [output, status] = runScript(c.arguments, "quit\n", c.script);
        EXPECT_EQ(status, c.status) << output;
        for (const auto& shown : c.shown) EXPECT_NE(output.find(shown), std::string::npos) << shown << "\n" << output;
        if (c.status != 0) {
            EXPECT_EQ(output, c.shown.front()) << "the reason alone";
        }
        for (const char* building : {"Configuring", "Building"}) EXPECT_EQ(output.find(building), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(home)) << "nothing started";
        EXPECT_FALSE(fs::exists(sandboxState)) << "nothing started";
    }
}

// A second run on the home a running one uses stops and says so: it suggests ending that run or
// another home, never --fresh, which would empty what the first run is using; with --fresh it
// empties nothing. The first run goes on as before.
TEST_F(RunScriptOptionsTest, ASecondRunOnAHomeInUseStopsAndLeavesItAlone) {
    buildDir = KAMURO_BUILD_DIR;
    const auto first = session("");
    ASSERT_EQ(first->say("tree").line, "ok") << first->transcript();
    const std::string port = contentOf(sandboxState / "port");
    ASSERT_FALSE(port.empty());

    for (const char* arguments : {"", "--fresh"}) {
        SCOPED_TRACE(arguments);
        const auto [output, status] = runScript(arguments, "quit\n");
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find("scripts/run: " + home.string() + " is in use by another scripts/run; end that run, or give "
                              "this one a home of its own with KAMURO_HOME=DIR\n"),
                  std::string::npos)
            << output;
        EXPECT_EQ(output.find("--fresh"), std::string::npos) << output;
        EXPECT_TRUE(fs::is_directory(home / "Library" / "Preferences")) << "the first run's home";
        EXPECT_TRUE(fs::exists(sandboxState / "sandbox.db")) << "the first run's sandbox state";
        EXPECT_EQ(contentOf(sandboxState / "port"), port);
    }
    EXPECT_EQ(first->say("tree").line, "ok") << "the first run goes on\n" << first->transcript();
    EXPECT_EQ(first->say("quit").line, "ok");
    EXPECT_EQ(first->finish(), 0);
}

// A kept port that another program holds (no other run uses the home) is named as such.
TEST_F(RunScriptOptionsTest, AKeptPortAnotherProgramHoldsIsNamed) {
    buildDir = KAMURO_BUILD_DIR;
    const testsupport::LoopbackServer holder;   // "http://127.0.0.1:<port>/"
    const std::string address = holder.baseURL();
    const std::string port = address.substr(address.rfind(':') + 1, address.size() - address.rfind(':') - 2);
    fs::create_directories(sandboxState);
    std::ofstream(sandboxState / "port") << port << "\n";
    const auto [output, status] = runScript("", "quit\n");
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("scripts/run: the sandbox could not serve on port " + port +
                          ", which its kept state uses: another program holds it."),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("another scripts/run"), std::string::npos) << "no other run uses the home\n" << output;
}

}  // namespace
