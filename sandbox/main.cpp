// kamuro-sandbox: the local stand-in for the service. Prints the address it serves on, then
// serves until SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <string>
#include <vector>

#include "sandbox/SandboxCommandLine.h"
#include "sandbox/SandboxServer.h"

int main(int argc, char** argv) {
    sandbox::SandboxServer::Options defaults;
    defaults.seedFile = std::string(KAMURO_SANDBOX_DIR) + "/seed.json";
    defaults.pagesDir = std::string(KAMURO_SANDBOX_DIR) + "/pages";
    if (const char* key = std::getenv("KAMURO_API_KEY"); key && *key) defaults.apiKey = key;
    const auto line = sandbox::SandboxCommandLine::read(std::vector<std::string>(argv + 1, argv + argc), defaults);
    if (line.ask == sandbox::SandboxCommandLine::Ask::Help) {
        std::cout << sandbox::SandboxCommandLine::usage(defaults);
        return 0;
    }
    if (line.ask == sandbox::SandboxCommandLine::Ask::Refused) {
        std::cerr << "kamuro-sandbox: " << line.refusal << "\nkamuro-sandbox --help lists the options\n";
        return 2;
    }

    // The signals are waited for below; the server's threads must not take them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::string error;
    auto server = sandbox::SandboxServer::start(line.options, &error);
    if (!server) {
        std::cerr << "kamuro-sandbox: " << error << std::endl;
        return 1;
    }
    std::cout << "sandbox: serving " << server->origin() << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    server->stop();
    return 0;
}
