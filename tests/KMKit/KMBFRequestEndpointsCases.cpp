/*
 * Provides the helpers behind the endpoint tables: result blocks that record into an Outcome, and
 * the fixture that runs one EndpointCase against the fake transport. run() makes the call and lets
 * background and main-loop tasks finish. It then takes the one request that was sent and strips
 * the common envelope parameters. Finally it answers with kSuccess and checks what the result
 * block received against the case's decode target. expectCase() then compares the recorded request
 * with the case's verb, path, parameters and file parts.
 */
#include "tests/KMKit/KMBFRequestEndpointsCases.h"

#include <algorithm>
#include <array>
#include <boost/core/demangle.hpp>
#include <string_view>

#include "KMKit/KMServerAddressModel.h"
#include "platform/net/Session.h"
#include "platform/ui/Image.h"

namespace endpointtest {

namespace {

// These parameters ride on every request. Removing them lets a case list only the endpoint's own
// parameters.
constexpr std::array<std::string_view, 11> kEnvelopeKeys = {"apikey", "channel", "ostype", "version", "user_lat",
                                                            "user_lon", "user_pos_accuracy", "user_pos_source",
                                                            "mycity_id", "random", "deviceid"};

// The pairs are taken by value and filtered in place, so the remaining parameters keep the order
// in which they were sent.
Pairs withoutEnvelope(Pairs pairs) {
    std::erase_if(pairs, [](const auto& pair) {
        return std::find(kEnvelopeKeys.begin(), kEnvelopeKeys.end(), pair.first) != kEnvelopeKeys.end();
    });
    return pairs;
}

Sent sentBy(const net::Request& request) {
    Sent sent;
    sent.http = request.method == net::Method::Post ? "POST" : "GET";
    const std::string& base = KMBFRequest::sharedRequestManager()->baseURL();
    // rfind(base, 0) == 0 is a prefix test, so base + "order/list" becomes "order/list". A URL
    // under any other base stays absolute, which makes a wrong base visible in the comparison.
    sent.path = request.url.rfind(base, 0) == 0 ? request.url.substr(base.size()) : request.url;
    if (request.method == net::Method::Get) {
        // GET parameters come from the query. Any other method is read from its multipart text
        // parts, in the order they were added.
        sent.params = withoutEnvelope(request.query);
    } else {
        Pairs parts;
        for (const auto& part : request.textParts) parts.emplace_back(part.name, part.value);
        sent.params = withoutEnvelope(std::move(parts));
    }
    // Only the names of file parts are recorded, not their contents.
    for (const auto& file : request.fileParts) sent.files.push_back(file.name);
    return sent;
}

// Every call is answered with this object; run() checks that code 0 and "ok" arrive as the error
// fields.
const boost::json::object kSuccess{{"code", 0}, {"message", "ok"}};

}  // namespace

KMBFRequest::ResultBlock intoAnswer(const std::shared_ptr<Outcome>& outcome) {
    // The block captures the shared outcome, so it stays alive until the answer arrives after the
    // loop runs.
    return [outcome](std::shared_ptr<net::Operation>, const KMRequestError& error, const KMResponseData& data) {
        ++outcome->calls;
        outcome->error = error;
        outcome->data = data;
        // The answer pointer is read from outcome->data rather than from the parameter, so it is
        // tied to the data the outcome keeps.
        outcome->answer = outcome->data.answer();
        outcome->model = data.model();
    };
}

// run() recognises raw-answer cases by this exact "answer" text.
Decode rawAnswer() { return {"answer", typeid(void), nullptr}; }

std::string typeName(std::type_index type) { return boost::core::demangle(type.name()); }

std::shared_ptr<ui::Image> picture() { return ui::Image::withPixels(2, 2, std::vector<std::uint8_t>(16, 200)); }

// A single staging address is made active before the request manager is obtained with true, so
// paths resolved against a different base show up as absolute.
EndpointTableTest::EndpointTableTest() {
    KMServerAddressModel::sharedModel()->serverAddress = {"staging.example"};
    KMServerAddressModel::sharedModel()->activeIndex = 0;
    KMBFRequest::sharedRequestManager(true);
}

Sent EndpointTableTest::run(const EndpointCase& c) {
    // Counting the requests beforehand lets the check below require exactly one new request from
    // the call.
    const std::size_t before = fake->requests().size();
    auto outcome = std::make_shared<Outcome>();
    c.call(outcome);
    env.runBackground();   // the parts of an upload are made there before it is sent
    env.runUntilIdle();
    // Zero or several new requests fail the case, and the empty Sent that is returned then also
    // fails every comparison in expectCase().
    if (fake->requests().size() != before + 1) {
        ADD_FAILURE() << "the call sent " << fake->requests().size() - before << " requests";
        return {};
    }
    const Sent sent = sentBy(fake->requests().back().request);

    // The pending request is answered with kSuccess, and the loop runs again so the result block
    // is called.
    EXPECT_TRUE(fake->answer("", kSuccess));
    env.runUntilIdle();
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error.errorCode, 0);
    EXPECT_EQ(outcome->error.errorMessage, "ok");
    // A raw-answer case must receive no model and exactly the success object.
    if (c.decode.text == "answer") {
        EXPECT_EQ(outcome->model, nullptr);
        EXPECT_TRUE(outcome->answer && *outcome->answer == kSuccess) << "the result block gets the answer itself";
        return sent;
    }
    EXPECT_EQ(outcome->modelType, c.decode.type) << typeName(outcome->modelType);
    EXPECT_NE(outcome->model, nullptr);
    // For a shared target the model must be the singleton itself. Otherwise it must differ from
    // every model an earlier run() in this fixture produced, and it is kept in fresh_ so no later
    // model can reuse its address.
    if (c.decode.sharedInstance) {
        EXPECT_EQ(outcome->model, c.decode.sharedInstance()) << "the shared instance is filled in place";
    } else {
        EXPECT_TRUE(std::none_of(fresh_.begin(), fresh_.end(), [&](const auto& m) { return m == outcome->model; }))
            << "every call decodes into a model of its own";
        fresh_.push_back(outcome->model);
    }
    return sent;
}

void EndpointTableTest::expectCase(const EndpointCase& c) {
    const Sent sent = run(c);
    EXPECT_EQ(sent.http, c.http);
    EXPECT_EQ(sent.path, c.path);
    EXPECT_EQ(sent.params, c.params);
    EXPECT_EQ(sent.files, c.files);
}

}  // namespace endpointtest
