#include "tests/platform/net/BreakingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace testsupport {

namespace {

constexpr int kSocketBufferBytes = 16 * 1024;
// Far more than the peer's receive buffer holds before it reads, so that sending it returns
// only once the peer has read the answer's beginning; less than the transport keeps.
constexpr std::size_t kPartialBodyBytes = 4 * 1024 * 1024;
constexpr std::size_t kReadChunkBytes = 64 * 1024;
constexpr std::string_view kHeadersEnd = "\r\n\r\n";
constexpr std::string_view kAnswer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok";

// Appends what the connection has ready (blocking until there is some); false at its end.
bool readMore(int connection, std::string& pending) {
    char chunk[kReadChunkBytes];
    for (;;) {
        const ssize_t length = ::recv(connection, chunk, sizeof chunk, 0);
        if (length > 0) {
            pending.append(chunk, static_cast<std::size_t>(length));
            return true;
        }
        if (length < 0 && errno == EINTR) continue;
        return false;
    }
}

void sendAll(int connection, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// The Content-Length of a header block; 0 without one.
std::size_t contentLength(std::string_view headers) {
    std::string lower(headers);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    constexpr std::string_view kField = "\r\ncontent-length:";
    const std::size_t name = lower.find(kField);
    if (name == std::string::npos) return 0;
    return std::strtoull(lower.c_str() + name + kField.size(), nullptr, 10);
}

// Ends the test program with the reason when the server cannot be set up: without it every
// request would only time out.
void check(bool done, const char* what) {
    if (done) return;
    std::perror(what);
    std::abort();
}

}  // namespace

BreakingServer::BreakingServer(std::set<Place> broken, Break how) : broken_(std::move(broken)), how_(how) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    check(listener_ >= 0, "BreakingServer: socket");
    // Set before listening so that accepted connections take them: the peer's sending of a
    // large body then stops at what its own buffer holds instead of finishing before the
    // break, and a large answer waits for the peer to read it.
    const int bufferBytes = kSocketBufferBytes;
    ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    ::setsockopt(listener_, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    check(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "BreakingServer: bind");
    check(::listen(listener_, 8) == 0, "BreakingServer: listen");
    socklen_t length = sizeof address;
    check(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0, "BreakingServer: getsockname");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

BreakingServer::~BreakingServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (current_ >= 0) ::shutdown(current_, SHUT_RDWR);
    }
    ::shutdown(listener_, SHUT_RDWR);   // wakes the waiting accept
    thread_.join();
    ::close(listener_);
}

std::string BreakingServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

int BreakingServer::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

std::string BreakingServer::lastBody() const {
    std::lock_guard lock(mutex_);
    return lastBody_;
}

void BreakingServer::serve() {
    for (;;) {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0 && errno == EINTR) continue;
        if (connection < 0) return;
        int number = 0;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                ::close(connection);
                return;
            }
            current_ = connection;
            number = ++connections_;
        }
        serveConnection(connection, number);
        std::lock_guard lock(mutex_);
        current_ = -1;
        ::close(connection);
    }
}

void BreakingServer::serveConnection(int connection, int number) {
    std::string pending;
    for (int request = 1; readHeaders(connection, pending); ++request) {
        if (broken_.count({number, request})) return breakOff(connection);
        const std::size_t headersLength = pending.find(kHeadersEnd) + kHeadersEnd.size();
        const std::size_t requestLength = headersLength + contentLength(std::string_view(pending).substr(0, headersLength));
        while (pending.size() < requestLength) {
            if (!readMore(connection, pending)) return;
        }
        {
            std::lock_guard lock(mutex_);
            lastBody_ = pending.substr(headersLength, requestLength - headersLength);
        }
        pending.erase(0, requestLength);
        sendAll(connection, kAnswer);
    }
}

bool BreakingServer::readHeaders(int connection, std::string& pending) {
    while (pending.find(kHeadersEnd) == std::string::npos) {
        if (!readMore(connection, pending)) return false;
    }
    return true;
}

// Closes this side first, so that the peer reads the end of the answer, and then resets with
// the rest of the request unread: the peer's next sending fails, as it does when a request
// goes out on a connection the server has just closed. A partial answer is large, so the
// peer has read its beginning before the reset, whatever the threads' timing.
void BreakingServer::breakOff(int connection) {
    if (how_ == Break::AfterPartialAnswer) {
        const std::string announced = std::to_string(kPartialBodyBytes + 1);
        sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " + announced + "\r\n\r\n");
        sendAll(connection, std::string(kPartialBodyBytes, 'p'));
    }
    ::shutdown(connection, SHUT_WR);
    const linger reset{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

}  // namespace testsupport
