#pragma once

#include <map>
#include <memory>
#include <string>

#include "sandbox/SandboxRoutes.h"
#include "sandbox/SandboxServer.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace sandbox {

class SandboxPages;
class SandboxStore;
struct SandboxAddresses;

// What the sandbox answers, whatever carried the request: the API under /slapi/ (with the
// service's checks), the web pages and pictures, and the sandbox's own controls under
// /sandbox/, all from the state in its store. The server hands it every request; the fuzz
// target calls it directly. Safe for concurrent calls: each runs alone under the store's lock.
class SandboxService {
public:
    // Reads the seed and opens the store in the options' data folder (which must exist);
    // nullptr with `error` set when either fails.
    static std::unique_ptr<SandboxService> open(const SandboxServer::Options& options, const SandboxAddresses& addresses,
                                                std::string* error);
    ~SandboxService();
    SandboxService(const SandboxService&) = delete;
    SandboxService& operator=(const SandboxService&) = delete;

    void answer(const httplib::Request& request, httplib::Response& response);
    // Moves every order between placed and finished one state on.
    void advancePlacedOrders();

    // The state; callers hold its mutex() while they use it.
    SandboxStore& store() { return *store_; }

private:
    SandboxService() = default;
    void answerApi(const std::string& path, const httplib::Request& request, httplib::Response& response);

    std::string apiKey_;
    std::unique_ptr<SandboxStore> store_;
    std::unique_ptr<SandboxPages> pages_;
    std::map<std::string, SandboxRoute> routes_;   // by path under /slapi/
};

}  // namespace sandbox
