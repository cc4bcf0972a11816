// What one API call to the sandbox costs a client that keeps its connection, as the
// application's transport does (libcurl, one handle reused), beside the floor: the same client
// against a bare cpp-httplib server on loopback that answers the same body and sends it at once.
// Prints both times and their ratio. Built by CI, run by hand (Release build):
// build-release/tests/sandbox/sandbox_call_benchmark
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "sandbox/SandboxServer.h"

namespace {

constexpr const char* kPong = R"({"code":0,"message":"pong"})";

// One libcurl handle, reused for every call so that its connection stays open.
class KeepAliveClient {
public:
    explicit KeepAliveClient(const std::string& url) : handle_(curl_easy_init()) {
        curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &KeepAliveClient::collect);
        curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &body_);
    }
    ~KeepAliveClient() { curl_easy_cleanup(handle_); }
    KeepAliveClient(const KeepAliveClient&) = delete;
    KeepAliveClient& operator=(const KeepAliveClient&) = delete;

    // The answer's body; empty when the call failed.
    const std::string& call() {
        body_.clear();
        if (curl_easy_perform(handle_) != CURLE_OK) body_.clear();
        return body_;
    }

private:
    static std::size_t collect(char* data, std::size_t size, std::size_t count, void* body) {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
    }

    CURL* handle_;
    std::string body_;
};

void run(benchmark::State& state, const std::string& url) {
    KeepAliveClient client(url);
    if (client.call() != kPong) return state.SkipWithError("no pong");
    for (auto _ : state)
        if (client.call().empty()) return state.SkipWithError("the call failed");
}

void BM_SandboxKeepAliveCall(benchmark::State& state) {
    sandbox::SandboxServer::Options options;
    options.seedFile = std::string(KAMURO_SANDBOX_DIR).append("/seed.json");
    options.pagesDir = std::string(KAMURO_SANDBOX_DIR).append("/pages");
    const auto server = sandbox::SandboxServer::start(options);
    if (!server) return state.SkipWithError("the sandbox did not start");
    run(state, server->apiBase() + "misc/ping?apikey=" + options.apiKey);
}
BENCHMARK(BM_SandboxKeepAliveCall)->Unit(benchmark::kMicrosecond)->MinTime(2);

void BM_FloorKeepAliveCall(benchmark::State& state) {
    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.Get("/ping", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kPong, "application/json; charset=utf-8");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    run(state, "http://127.0.0.1:" + std::to_string(port) + "/ping");
    server.stop();
    serving.join();
}
BENCHMARK(BM_FloorKeepAliveCall)->Unit(benchmark::kMicrosecond)->MinTime(2);

// Keeps each benchmark's time per call (in its unit, microseconds), to print the ratio after
// the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) microseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio() const {
        const auto sandbox = microseconds.find("BM_SandboxKeepAliveCall");
        const auto floor = microseconds.find("BM_FloorKeepAliveCall");
        if (sandbox == microseconds.end() || floor == microseconds.end() || floor->second <= 0) return;
        std::printf("keep-alive call: sandbox %.1f us, bare server %.1f us, ratio %.2f\n", sandbox->second, floor->second,
                    sandbox->second / floor->second);
    }

    std::map<std::string, double> microseconds;
};

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
