#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

#include "tests/app/ConsoleSession.h"
#include "tests/support/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;

// What `kamuro` did when it was started.
struct Started {
    std::string output;   // standard output
    std::string errors;   // standard error
    int status = -1;      // -1: it was still running and was killed
};

// `kamuro` as a user starts it, in a fresh home, with the service's API and web pages on a
// loopback server that counts what reaches it: its options, and the settings file it checks
// before it sends anything.
class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder);
        freshHome();
    }
    void TearDown() override { fs::remove_all(folder); }

    void freshHome() const {
        fs::remove_all(home);
        fs::create_directories(home);
    }

    void writeSettings(const std::string& contents) const { std::ofstream(home / "settings.json", std::ios::binary) << contents; }
    std::string settingsFile() const { return (home / "settings.json").string(); }

    // Runs kamuro with the arguments; its standard input ends once `whileRunning` has run. A
    // program still running `seconds` later is killed.
    Started start(const std::string& arguments, const std::function<void()>& whileRunning = {}, double seconds = 60) {
        const fs::path errorsFile = folder / "errors.txt";
        const std::string origin = server.baseURL();
        const std::string host = origin.substr(7, origin.size() - 8);   // between "http://" and the last "/"
        Started started;
        {
            apptest::ConsoleSession session("exec '" KAMURO_EXECUTABLE "' " + arguments + " 2>'" + errorsFile.string() + "'",
                                            {"KAMURO_HOME=" + home.string(), "KAMURO_API_BASE_URL=" + origin + "slapi/",
                                             "KAMURO_WEB_HOST=" + host});
            if (whileRunning) whileRunning();
            started.status = session.finish(seconds);
            started.output = session.transcript();
        }
        std::ifstream errors(errorsFile);
        started.errors.assign(std::istreambuf_iterator<char>(errors), {});
        return started;
    }

    const fs::path folder = fs::temp_directory_path() / ("kamuro-start-" + std::to_string(::getpid()));
    const fs::path home = folder / "home";
    testsupport::LoopbackServer server;
};

// A file that would quietly leave the application on the built-in hosts stops it, the plain
// program as the console, with one line that says what is wrong, before a request goes out.
TEST_F(ProgramStartTest, ASettingsFileThatCannotBeUsedStopsTheStartBeforeAnythingIsSent) {
    const std::string valueKinds = "; a setting is a string, a number, true or false";
    struct Case {
        const char* name;
        const char* arguments;
        std::string contents;
        std::string problem;
    };
    const Case cases[] = {
        {"not JSON", "--console", "{bad json", "line 1, column 2: syntax error"},
        {"a trailing comma", "", "{\n  \"api_base_url\": \"https://staging.example.com/slapi/\",\n}\n",
         "line 3, column 1: syntax error"},
        {"not an object", "--console", R"(["api_host"])", "holds an array, not a JSON object of settings"},
        {"an array value", "--console", R"({"web_host": "m.example.com", "api_host": ["a", "b"]})",
         "the setting \"api_host\" holds an array" + valueKinds},
        {"a null value", "--console", R"({"console_position": null})", "the setting \"console_position\" holds null" + valueKinds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.contents);
        // The plain program runs until it is stopped: one still running after a while went ahead.
        const Started started = start(c.arguments, {}, 10);
        EXPECT_EQ(started.status, 2) << started.output << started.errors;
        EXPECT_EQ(started.errors, "kamuro: " + settingsFile() + ": " + c.problem + "\n");
        EXPECT_EQ(started.output, "") << "the application did not start";
        EXPECT_EQ(server.requestCount(), 0u);
    }
}

// The keys the application reads pass silently, as do no file and an empty one; a key that
// nothing reads is named once, and the run goes on, reaching the service.
TEST_F(ProgramStartTest, KeysThatNothingReadsAreWarnedOfAndTheRunGoesOn) {
    const std::string everyKnownKey =
        R"("api_host": "api.kamuro.cn", "api_key": "kmwqak", "web_host": "m.kamuro.cn", "bridge_allow_http": false,
           "bridge_debug_log": false, "app_store_id": "1", "map.api_key": "m", "messaging.app_key": "k",
           "analytics.app_key": "a", "wechat.app_id": "wx1", "http_max_answer_bytes": 8388608, "sandbox_url": "",
           "console_position": "31.2304,121.4737", "console_address": "上海市黄浦区人民大道200号")";
    struct Case {
        const char* name;
        std::optional<std::string> contents;   // none: no file
        std::string errors;
    };
    const Case cases[] = {
        {"no file", std::nullopt, ""},
        {"an empty object", "{}", ""},
        {"every key the application reads", "{" + everyKnownKey + "}", ""},
        {"a misspelt key", R"({"console_positon": "31.2,121.4", )" + everyKnownKey + "}",
         "kamuro: " + settingsFile() + ": unknown setting \"console_positon\" (ignored)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        if (c.contents) writeSettings(*c.contents);
        const std::size_t sentBefore = server.requestCount();
        bool reached = false;
        const Started started = start("--console", [&] { reached = server.waitForRequests(sentBefore + 1, 30); });
        EXPECT_EQ(started.status, 0) << started.output << started.errors;
        EXPECT_EQ(started.errors, c.errors);
        EXPECT_NE(started.output.find("<KMSplashViewController>"), std::string::npos) << started.output;
        EXPECT_TRUE(reached) << "the application reached the service";
    }
}

TEST_F(ProgramStartTest, HelpPrintsTheUsageOnStandardOutput) {
    for (const char* arguments : {"--help", "-h", "--console --help"}) {
        SCOPED_TRACE(arguments);
        const Started started = start(arguments);
        EXPECT_EQ(started.status, 0);
        EXPECT_TRUE(started.output.starts_with("usage: kamuro [--console [--shots DIR]]\n")) << started.output;
        EXPECT_NE(started.output.find("  -h, --help "), std::string::npos) << started.output;
        EXPECT_EQ(started.errors, "");
    }
}

// A command line that is not understood is refused with the reason first, then the usage.
TEST_F(ProgramStartTest, AWrongCommandLineIsRefusedWithTheReason) {
    struct Case { const char* arguments; const char* reason; };
    const Case cases[] = {
        {"--bogus", "kamuro: unknown option --bogus"},
        {"--console console", "kamuro: unexpected argument console"},
        {"--console --shots", "kamuro: --shots needs a folder"},
        {"--shots shots", "kamuro: --shots needs --console"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Started started = start(c.arguments);
        EXPECT_EQ(started.status, 2);
        EXPECT_EQ(started.output, "");
        EXPECT_TRUE(started.errors.starts_with(std::string(c.reason) + "\nusage: kamuro [--console [--shots DIR]]\n")) << started.errors;
    }
}

// A folder that cannot hold the pictures is refused before the application starts, not
// found out at the first picture.
TEST_F(ProgramStartTest, AShotsFolderThatCannotHoldPicturesIsRefusedAtStart) {
    std::ofstream(folder / "file") << "not a folder";
    struct Case { const char* name; fs::path shots; std::string reason; };
    const Case cases[] = {
        {"inside a file", folder / "file" / "shots", "cannot be made: Not a directory"},
        {"a file", folder / "file", "cannot be made: Not a directory"},
        {"a folder that takes no files", "/proc", "cannot be written: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Started started = start("--console --shots '" + c.shots.string() + "'");
        EXPECT_EQ(started.status, 2);
        EXPECT_EQ(started.output, "") << "the application did not start";
        const std::string line = "kamuro: the shots folder " + c.shots.string() + " " + c.reason;
        EXPECT_TRUE(started.errors.starts_with(line)) << started.errors;
        EXPECT_EQ(std::count(started.errors.begin(), started.errors.end(), '\n'), 1) << started.errors;
    }
}

}  // namespace
