#pragma once

#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace sandbox {

class SandboxStore;

// The sandbox's own controls under /sandbox/: move an order on, complete a prepared payment,
// read the last code, what is stored of a user and of the orders, and the customer-service
// conversations with the scripted answer. Answers the request and returns true when the path
// names a control; the caller holds the store's lock.
bool answerControl(SandboxStore& store, const std::string& path, const httplib::Request& request,
                   httplib::Response& response);

}  // namespace sandbox
