// What one request through the HTTP transport costs beside plain libcurl doing the same GET
// on the same kept-alive loopback connection, in the same run: an answer as it is, and the
// same answer gzip-compressed. Times are real time per request; the CPU column is the whole
// process's (the server included, the same on both sides). Prints each ratio to plain libcurl.
// Built by CI, run by hand (Release build): build-release/tests/platform/net/platform_net_benchmarks
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/base/RunLoop.h"
#include "platform/net/CurlTransport.h"
#include "tests/support/FloorReporter.h"
#include "tests/support/TaskEnvironment.h"

namespace {

constexpr double kTransportFloorRatio = 1.2;

// An answer of the size the service sends for a screen: 2 KB of JSON.
std::string answerBody() {
    std::string orders;
    for (int index = 0; index < 16; ++index) {
        if (index > 0) orders += ",";
        orders += R"({"id":"o-)" + std::to_string(index) + R"(","location":"徐汇区漕溪北路88号","order_status":70,"price":25.5})";
    }
    return R"({"code":0,"message":"","orders":[)" + orders + "]}";
}

std::string gzipped(const std::string& text) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A loopback server that keeps connections alive and answers at once (no Nagle delay):
// "/plain" with the answer as it is, "/compressed" with it gzip-compressed. Its content type
// names the character set, which keeps cpp-httplib from compressing answers on its own.
class Server {
public:
    Server() {
        server_.set_tcp_nodelay(true);
        server_.set_keep_alive_max_count(1000000);
        server_.Get("/plain", [body = answerBody()](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, kContentType);
        });
        server_.Get("/compressed", [body = gzipped(answerBody())](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, kContentType);
            response.set_header("Content-Encoding", "gzip");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~Server() {
        server_.stop();
        thread_.join();
    }

    std::string url(bool compressed) const {
        return "http://127.0.0.1:" + std::to_string(port_) + (compressed ? "/compressed" : "/plain");
    }

private:
    static constexpr const char* kContentType = "application/json; charset=utf-8";

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

size_t keepBody(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The floor: one easy handle, its connection kept, doing the GET and decoding the answer.
void BM_PlainLibcurl(benchmark::State& state) {
    Server server;
    const std::string url = server.url(state.range(0) != 0);
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("the request failed");
        benchmark::DoNotOptimize(body.data());
    }
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_PlainLibcurl)->Arg(0)->Arg(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The same GET sent through the transport from the UI thread, its answer awaited there.
void BM_Transport(benchmark::State& state) {
    testsupport::TaskEnvironment env;
    Server server;
    auto transport = net::CurlTransport::create();
    net::Request request;
    request.url = server.url(state.range(0) != 0);
    for (auto _ : state) {
        bool answered = false;
        transport->send(request, [&](const net::Response& response) {
            answered = true;
            if (response.status != 200) state.SkipWithError("the request failed");
            benchmark::DoNotOptimize(response.body.data());
        });
        if (!base::RunLoop::main().runUntil([&] { return answered; })) state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_Transport)->Arg(0)->Arg(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    testsupport::FloorReporter reporter;
    for (const char* answer : {"0", "1"}) {
        const std::string label = std::string("a request, ") + (answer[0] == '1' ? "compressed" : "uncompressed");
        const std::string suffix = std::string("/") + answer + "/process_time/real_time";
        reporter.compare(label, "BM_Transport" + suffix, "BM_PlainLibcurl" + suffix, kTransportFloorRatio);
        reporter.compare(label, "BM_Transport" + suffix, "BM_PlainLibcurl" + suffix, kTransportFloorRatio,
                         testsupport::FloorReporter::Clock::Cpu);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
