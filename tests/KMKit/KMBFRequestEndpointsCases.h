#pragma once

#include <gtest/gtest.h>

#include <boost/json/fwd.hpp>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "KMKit/Network/KMBFRequest.h"
#include "platform/net/FakeTransport.h"
#include "tests/support/TaskEnvironment.h"

namespace endpointtest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// What an endpoint's result block received.
struct Outcome {
    int calls = 0;
    KMRequestError error;
    std::type_index modelType = typeid(void);   // the model type of the block the endpoint accepted
    std::shared_ptr<IResponseModel> model;
    const boost::json::object* answer = nullptr;
    KMResponseData data;   // keeps the answer alive
};

// The result blocks the cases hand to the endpoints: they record into an outcome.
template <class Model>
KMBFRequest::ModelResultBlock<Model> into(const std::shared_ptr<Outcome>& outcome) {
    return [outcome](std::shared_ptr<net::Operation>, const KMRequestError& error, std::shared_ptr<Model> model) {
        ++outcome->calls;
        outcome->error = error;
        outcome->modelType = typeid(Model);
        outcome->model = std::move(model);
    };
}
KMBFRequest::ResultBlock intoAnswer(const std::shared_ptr<Outcome>& outcome);

// What the answer becomes: the answer itself, a fresh model per call or the shared instance.
struct Decode {
    std::string text;   // as docs/endpoints.md writes it: "answer", "new KMX", "shared KMX"
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<IResponseModel>()> sharedInstance;
};
Decode rawAnswer();
std::string typeName(std::type_index type);
template <class Model>
Decode fresh() {
    return {"new " + typeName(typeid(Model)), typeid(Model), nullptr};
}
template <class Model>
Decode shared() {
    return {"shared " + typeName(typeid(Model)), typeid(Model), [] { return Model::sharedModel(); }};
}

// One call of an endpoint and exactly what it must send.
struct EndpointCase {
    const char* name;       // the situation
    const char* endpoint;   // the method as docs/endpoints.md names it: "name(arguments)"
    std::function<void(const std::shared_ptr<Outcome>&)> call;
    const char* http;       // "GET" or "POST"
    const char* path;       // relative to the active base URL, or the absolute URL
    Pairs params;           // the own parameters, in order (the envelope left out)
    std::vector<std::string> files;   // the file parts' names, in order
    Decode decode;
};

// What a call sent, the envelope left out.
struct Sent {
    std::string http;
    std::string path;
    Pairs params;
    std::vector<std::string> files;
};

// The cases of the two endpoint tables (defined with their tests).
std::vector<EndpointCase> startUpAccountAndCarCases();
std::vector<EndpointCase> orderPaymentAndChatCases();

// A small picture for the image parts.
std::shared_ptr<ui::Image> picture();

// Runs endpoint cases against the fake transport while a staging host is active, so that a
// path resolved against the wrong base shows up.
class EndpointTableTest : public ::testing::Test {
protected:
    EndpointTableTest();

    // Makes the call, answers it with a success and checks what the result block received
    // against the case's decode target. Returns what was sent.
    Sent run(const EndpointCase& c);
    // run() and the check of the request against the case.
    void expectCase(const EndpointCase& c);

    testsupport::TaskEnvironment env;
    std::shared_ptr<net::FakeTransport> fake = net::FakeTransport::install();

private:
    std::vector<std::shared_ptr<IResponseModel>> fresh_;   // kept alive so that each fresh model has its own address
};

}  // namespace endpointtest
