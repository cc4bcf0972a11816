// kamuro-sandbox: the local stand-in for the service. Prints the address it serves on, then
// serves until SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <pthread.h>
#include <string>

#include "sandbox/SandboxServer.h"

namespace {

int usage() {
    std::cerr << "usage: kamuro-sandbox [--port N] [--host ADDRESS] [--data DIR] [--seed FILE] [--pages DIR]\n"
                 "                      [--api-key KEY] [--advance-every SECONDS]\n"
                 "  --port           the port to listen on (default: a free one)\n"
                 "  --data           keep the state in DIR between runs (default: a fresh temporary folder)\n"
                 "  --advance-every  move placed orders one state on every SECONDS\n"
                 "  the API key defaults to $KAMURO_API_KEY, else the application's built-in key\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    sandbox::SandboxServer::Options options;
    options.seedFile = std::string(KAMURO_SANDBOX_DIR) + "/seed.json";
    options.pagesDir = std::string(KAMURO_SANDBOX_DIR) + "/pages";
    if (const char* key = std::getenv("KAMURO_API_KEY"); key && *key) options.apiKey = key;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        try {
            if (flag == "--port") options.port = std::stoi(value);
            else if (flag == "--host") options.host = value;
            else if (flag == "--data") options.dataDir = value;
            else if (flag == "--seed") options.seedFile = value;
            else if (flag == "--pages") options.pagesDir = value;
            else if (flag == "--api-key") options.apiKey = value;
            else if (flag == "--advance-every") options.advanceEverySeconds = std::stod(value);
            else return usage();
        } catch (const std::exception&) {
            return usage();
        }
    }

    // The signals are waited for below; the server's threads must not take them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::string error;
    auto server = sandbox::SandboxServer::start(options, &error);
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
