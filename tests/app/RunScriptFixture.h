#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

#include "tests/app/ConsoleSession.h"

namespace apptest {

// scripts/run (or another of the scripts) as a user runs it, on the programs this build made,
// from a folder of the test's own, with a home in it.
class RunScriptFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string environment() const;
    // The command line that runs scripts/<script> with the arguments from the test's folder.
    std::string scriptRun(const std::string& arguments, const std::string& script = "run") const;
    // Runs it with the input; what it printed (both streams, unless its standard error goes to
    // the file named in the test's folder) and its exit status.
    std::pair<std::string, int> runScript(const std::string& arguments, const std::string& input,
                                          const std::string& script = "run", const std::string& errorsFile = {}) const;
    // What the file holds; empty when there is none.
    static std::string contentOf(const std::filesystem::path& file);
    std::unique_ptr<ConsoleSession> session(const std::string& arguments) const;

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kamuro-run-script-" + std::to_string(::getpid()));
    const std::filesystem::path home = folder / "home";
    const std::filesystem::path sandboxState = folder / "home-sandbox";
    // The build folder the scripts are given.
    std::filesystem::path buildDir = KAMURO_BUILD_DIR;
    // The scripts run what is built there without building (KAMURO_SKIP_BUILD=1).
    bool skipBuild = true;
    // Further NAME=VALUE settings, shell words, the scripts are run with.
    std::string settings;
};

}  // namespace apptest
