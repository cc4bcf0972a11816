#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace sandbox {

// A local stand-in for the service, for running and testing the application with nothing
// outside the machine: the API under /slapi/ (every endpoint the application calls, with the
// service's checks), the service's web pages, uploaded pictures served back, and a few
// sandbox-only controls under /sandbox/. Serves on threads of its own; safe for concurrent
// requests. Its state lives in SQLite in the data folder.
class SandboxServer {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;                       // 0: a free port
        std::filesystem::path dataDir;      // empty: a fresh temporary folder, removed by stop()
        std::filesystem::path seedFile;     // the fixed data (cities, car models, services, banners...)
        std::filesystem::path pagesDir;     // the web pages and their pictures
        std::string apiKey = "kmwqak";      // the "apikey" every API call must carry
        double advanceEverySeconds = 0;     // > 0: placed orders move on by themselves
    };

    // Starts serving; nullptr with `error` set when the data, the seed or the port fail.
    static std::unique_ptr<SandboxServer> start(Options options, std::string* error = nullptr);
    ~SandboxServer();
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    int port() const;
    std::string origin() const;    // "http://127.0.0.1:<port>/"
    std::string apiBase() const;   // origin() + "slapi/"

    // The last verification code issued.
    std::optional<std::string> lastCode() const;

    // Stops serving (idempotent); a temporary data folder is removed.
    void stop();

private:
    struct Impl;
    SandboxServer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace sandbox
