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
    // What a run wrote to the errors file named.
    std::string errorsIn(const std::string& errorsFile) const;
    std::unique_ptr<ConsoleSession> session(const std::string& arguments) const;

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kamuro-run-script-" + std::to_string(::getpid()));
    const std::filesystem::path home = folder / "home";
    const std::filesystem::path sandboxState = folder / "home-sandbox";
    // The build folder the scripts are given.
    std::filesystem::path buildDir = KAMURO_BUILD_DIR;
};

}  // namespace apptest
