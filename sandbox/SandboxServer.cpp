#include "sandbox/SandboxServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <thread>

#include "sandbox/SandboxAnswer.h"
#include "sandbox/SandboxError.h"
#include "sandbox/SandboxService.h"
#include "sandbox/SandboxStore.h"

namespace sandbox {

namespace {

constexpr std::size_t kLargestBody = 8 * 1024 * 1024;
constexpr time_t kIdleConnectionSeconds = 2;

// The listening socket may take over a port whose last connections are still closing, but
// never shares a port with another listener: httplib's default would also set SO_REUSEPORT,
// which lets a second sandbox listen beside the first, each taking requests at random.
void listenAlone(int socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

// A request with neither a length nor a chunked body has no body (as `curl -X POST` sends
// it): it is answered at once instead of waiting for a body that never comes.
bool hasNoBody(const httplib::Request& request) {
    return !request.has_header("Content-Length") && !request.has_header("Transfer-Encoding");
}

}  // namespace

struct SandboxServer::Impl {
    Options options;
    bool temporaryData = false;
    httplib::Server server;
    std::thread thread;
    std::unique_ptr<SandboxService> service;
    int port = 0;
    bool stopped = false;

    std::mutex timerMutex;
    std::condition_variable timerChanged;
    bool timerStopping = false;
    std::thread timer;

    bool listen(std::string* error);
    void install();
    void runTimer();
};

SandboxServer::SandboxServer() : impl_(std::make_unique<Impl>()) {}

SandboxServer::~SandboxServer() { stop(); }

std::unique_ptr<SandboxServer> SandboxServer::start(Options options, std::string* error) {
    std::unique_ptr<SandboxServer> sandbox(new SandboxServer());
    Impl& impl = *sandbox->impl_;
    impl.options = std::move(options);
    if (!impl.listen(error)) return nullptr;
    if (impl.options.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kamuro-sandbox-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            if (error) *error = "cannot make a temporary data folder";
            return nullptr;
        }
        impl.options.dataDir = pattern;
        impl.temporaryData = true;
    }
    const SandboxAddresses addresses{sandbox->origin(), sandbox->apiBase(), sandbox->origin()};
    impl.service = SandboxService::open(impl.options, addresses, error);
    if (!impl.service) return nullptr;
    impl.install();
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    while (!impl.server.is_running()) std::this_thread::yield();
    if (impl.options.advanceEverySeconds > 0) impl.timer = std::thread([&impl] { impl.runTimer(); });
    return sandbox;
}

bool SandboxServer::Impl::listen(std::string* error) {
    server.set_socket_options(listenAlone);
    // Answers go out as soon as they are written: without this, a client that keeps its
    // connection waits for the delayed acknowledgement of the headers (about 40 ms a call).
    server.set_tcp_nodelay(true);
    errno = 0;
    port = options.port > 0 ? (server.bind_to_port(options.host, options.port) ? options.port : -1)
                            : server.bind_to_any_port(options.host);
    if (port > 0) return true;
    if (error) {
        *error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        if (errno == EADDRINUSE) *error += ": the port is taken by another program";
        else if (errno != 0) *error += std::string(": ") + std::strerror(errno);
    }
    return false;
}

void SandboxServer::Impl::install() {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        service->answer(request, response);
    };
    // Every method reaches the dispatch, which answers a wrong one with a JSON error.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);
    server.Options(".*", handler);
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        // The sandbox offers no ranges of what it serves (a server may ignore a Range header):
        // httplib would cut a JSON answer to the range asked for. It parsed the range into the
        // request it owns and hands over here as const; the range is dropped there.
        const_cast<httplib::Request&>(request).ranges.clear();
        if (request.method == "GET" || request.method == "HEAD" || !hasNoBody(request))
            return httplib::Server::HandlerResponse::Unhandled;
        service->answer(request, response);
        return httplib::Server::HandlerResponse::Handled;
    });
    server.set_payload_max_length(kLargestBody);
    // Idle connections close soon, so that stopping never waits long for them.
    server.set_keep_alive_timeout(kIdleConnectionSeconds);
    // Whatever httplib answers itself (a body too large, a request it cannot read) is JSON too.
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const bool tooLarge = response.status == 413;
        answerError(response, tooLarge ? codes::kTooLarge : codes::kBadParameter,
                    tooLarge ? "请求太大" : "请求无法解析", response.status);
        return httplib::Server::HandlerResponse::Handled;
    }));
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        answerError(response, codes::kInternal, "服务器内部错误", 500);
    });
}

// Moves every order between placed and finished one state on, at the configured pace.
void SandboxServer::Impl::runTimer() {
    std::unique_lock wait(timerMutex);
    const auto pace = std::chrono::duration<double>(options.advanceEverySeconds);
    while (!timerChanged.wait_for(wait, pace, [this] { return timerStopping; })) service->advancePlacedOrders();
}

int SandboxServer::port() const { return impl_->port; }

std::string SandboxServer::origin() const { return "http://" + impl_->options.host + ":" + std::to_string(impl_->port) + "/"; }

std::string SandboxServer::apiBase() const { return origin() + "slapi/"; }

std::optional<std::string> SandboxServer::lastCode() const {
    SandboxStore& store = impl_->service->store();
    std::lock_guard lock(store.mutex());
    return store.lastCode();
}

void SandboxServer::stop() {
    Impl& impl = *impl_;
    if (impl.stopped) return;
    impl.stopped = true;
    {
        std::lock_guard lock(impl.timerMutex);
        impl.timerStopping = true;
    }
    impl.timerChanged.notify_all();
    if (impl.timer.joinable()) impl.timer.join();
    impl.server.stop();
    if (impl.thread.joinable()) impl.thread.join();
    impl.service.reset();
    if (impl.temporaryData) {
        std::error_code ignored;
        std::filesystem::remove_all(impl.options.dataDir, ignored);
    }
}

}  // namespace sandbox
