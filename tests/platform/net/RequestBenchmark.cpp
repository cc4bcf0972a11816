// What one request through the HTTP transport costs beside plain libcurl doing the same GET
// on loopback, in the same run: an answer as it is and gzip-compressed, on a kept connection
// and on a connection each (as the tests' loopback server serves). Times are real time per request; the CPU column is the whole
// process's (the server included, the same on both sides). Prints each ratio to plain libcurl:
// by CPU time, and by real time in alternating rounds, which a busy machine disturbs least.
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
#include "tests/support/PairedRounds.h"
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

// A loopback server that answers at once (no Nagle delay): "/plain" with the answer as it is,
// "/compressed" with it gzip-compressed. It keeps connections alive, or, as the tests' loopback
// server does, takes one request per connection. Its content type names the character set,
// which keeps cpp-httplib from compressing answers on its own.
class Server {
public:
    explicit Server(bool keepAlive) {
        server_.set_tcp_nodelay(true);
        server_.set_keep_alive_max_count(keepAlive ? 1000000 : 1);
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
class PlainClient {
public:
    explicit PlainClient(const std::string& url) : url_(url), easy_(curl_easy_init()) {
        curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, keepBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body_);
    }
    ~PlainClient() { curl_easy_cleanup(easy_); }

    bool get() {
        body_.clear();
        const bool answered = curl_easy_perform(easy_) == CURLE_OK;
        benchmark::DoNotOptimize(body_.data());
        return answered;
    }

private:
    std::string url_;
    CURL* easy_;
    std::string body_;
};

// The same GET sent through the transport from the UI thread, its answer awaited there.
class TransportClient {
public:
    explicit TransportClient(const std::string& url) { request_.url = url; }

    bool get() {
        bool answered = false;
        bool succeeded = false;
        transport_->send(request_, [&](const net::Response& response) {
            answered = true;
            succeeded = response.status == 200;
            benchmark::DoNotOptimize(response.body.data());
        });
        return base::RunLoop::main().runUntil([&] { return answered; }) && succeeded;
    }

private:
    testsupport::TaskEnvironment env_;
    std::shared_ptr<net::CurlTransport> transport_ = net::CurlTransport::create();
    net::Request request_;
};

// Arguments: whether the answer is compressed, whether the connection is kept.
template <class Client>
void BM_Request(benchmark::State& state) {
    Server server(state.range(1) != 0);
    Client client(server.url(state.range(0) != 0));
    for (auto _ : state) {
        if (!client.get()) state.SkipWithError("the request failed");
    }
}
BENCHMARK(BM_Request<PlainClient>)->Name("BM_PlainLibcurl")->ArgsProduct({{0, 1}, {1, 0}})->UseRealTime()
    ->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Request<TransportClient>)->Name("BM_Transport")->ArgsProduct({{0, 1}, {1, 0}})->UseRealTime()
    ->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// A request through the transport and one of plain libcurl in alternating rounds, each on its
// own connections: the median of their ratios by real time.
void BM_TransportBesidePlainLibcurl(benchmark::State& state) {
    Server server(state.range(1) != 0);
    const std::string url = server.url(state.range(0) != 0);
    PlainClient plain(url);
    TransportClient transport(url);
    for (auto _ : state) {
        state.counters["ratio"] = testsupport::medianRatioOfRounds([&] { transport.get(); }, [&] { plain.get(); }, 2000,
                                                                   testsupport::RoundClock::Real);
    }
}
BENCHMARK(BM_TransportBesidePlainLibcurl)->ArgsProduct({{0, 1}, {1, 0}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    testsupport::FloorReporter reporter;
    for (const std::string args : {"0/1", "1/1", "0/0", "1/0"}) {
        const std::string label = std::string("a request, ") + (args[0] == '1' ? "compressed" : "uncompressed") +
                                  (args[2] == '1' ? ", connection kept" : ", a connection each");
        const std::string suffix = "/" + args + "/process_time/real_time";
        reporter.compare(label + ", CPU", "BM_Transport" + suffix, "BM_PlainLibcurl" + suffix, kTransportFloorRatio,
                         testsupport::FloorReporter::Clock::Cpu);
        reporter.compareWithValue(label + ", paired rounds", "BM_TransportBesidePlainLibcurl/" + args + "/iterations:1",
                                  "ratio", 1, kTransportFloorRatio);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
