#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sandbox/SandboxServer.h"
#include "tests/KMKit/KMBFRequestEndpointsCases.h"
#include "tests/support/TaskEnvironment.h"

namespace sandboxtest {

// The mobile number the roads log in with.
inline constexpr const char* kMobile = "13800138000";
// A position inside the seed's first service city.
inline constexpr double kCityLat = 31.2304;
inline constexpr double kCityLon = 121.4737;

// A fresh in-process sandbox on a free loopback port, with the application's request layer
// (libcurl, its cookie store in the test's home) pointed at it and a position inside its first
// service city. Answers are waited for in real time, the virtual clock standing still.
class SandboxFixture : public ::testing::Test {
protected:
    SandboxFixture();
    ~SandboxFixture() override;

    // The options of a sandbox with the repository's seed and pages.
    static sandbox::SandboxServer::Options options();
    // Stops the running sandbox and starts one with these options, the request layer pointed at
    // it. The request layer keeps its base once it has sent: later restarts keep the port.
    void startSandbox(const sandbox::SandboxServer::Options& options);

    // Waits until the call has reported; false (and a failure) when it never does.
    bool answered(const std::shared_ptr<endpointtest::Outcome>& outcome);
    // Asks for a code for the number and logs in with what the sandbox issued.
    void logIn(const std::string& mobile = kMobile);

    testsupport::TaskEnvironment env;
    std::unique_ptr<sandbox::SandboxServer> server;
};

}  // namespace sandboxtest
