/*
 * Tests MapSearch through its test Control. Requests go into a shared list indexed in issue order,
 * and nothing answers them until Control answers or fails one by index, or until an answerer set
 * with setAnswerer replies. Answers reach the search's delegate through reverseGeocodeDone,
 * placeSearchDone or searchFailed. An answer of the wrong kind, for an unknown index, or a second
 * answer to the same index is refused and returns false. A search released before its answer still
 * has the answer accepted, but its delegate hears nothing.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <string>
#include <vector>

#include "platform/sdk/MapSearch.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using Control = sdk::MapSearch::Control;

// Turns each delegate call into one line of text, so a test can compare the whole order of answers
// with one vector. {:g} prints 39.91 rather than 39.910000.
class RecordingSearchDelegate : public sdk::MapSearchDelegate {
public:
    void reverseGeocodeDone(sdk::MapSearch&, const sdk::ReverseGeocodeRequest& request,
                            const sdk::ReverseGeocodeResponse& response) override {
        answers.push_back(fmt::format("address {:g},{:g} asked {:g},{:g}: {}", response.location.latitude,
                                      response.location.longitude, request.location.latitude,
                                      request.location.longitude, response.formattedAddress));
    }
    void placeSearchDone(sdk::MapSearch&, const sdk::PlaceSearchRequest& request,
                         const sdk::PlaceSearchResponse& response) override {
        std::string line = fmt::format("places for {} in {}:", request.keywords, request.city);
        for (const auto& place : response.places) line += " " + place.name + "/" + place.address;
        answers.push_back(line);
    }
    void searchFailed(sdk::MapSearch&, const std::string& error) override { answers.push_back("failed: " + error); }

    std::vector<std::string> answers;
};

class MapSearchTest : public ::testing::Test {
protected:
    // The fixture's own pointer keeps the delegate alive, which AGoneSearchObjectGetsNoAnswer
    // relies on after search is reset.
    MapSearchTest() { search->delegate = delegate; }

    testsupport::TaskEnvironment env;
    std::shared_ptr<sdk::MapSearch> search = sdk::MapSearch::create("map-key");
    std::shared_ptr<RecordingSearchDelegate> delegate = std::make_shared<RecordingSearchDelegate>();
};

TEST_F(MapSearchTest, RequestsWaitForAnswersGivenInAnyOrder) {
    EXPECT_EQ(search->apiKey(), "map-key");
    search->reverseGeocode({{39.9, 116.4}, 50, true});
    search->placeSearch({"ab", "北京"});
    search->reverseGeocode({{39.91, 116.41}, 50, true});
    env.advance(10);
    EXPECT_TRUE(delegate->answers.empty()) << "nothing answers by itself";
    const auto requests = Control::requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(std::get<sdk::ReverseGeocodeRequest>(requests[0]), (sdk::ReverseGeocodeRequest{{39.9, 116.4}, 50, true}));
    EXPECT_EQ(std::get<sdk::PlaceSearchRequest>(requests[1]), (sdk::PlaceSearchRequest{"ab", "北京"}));

    // Answering index 2 before 0 and 1 shows that answers are matched by index. The response
    // location is request 2's own, 39.91,116.41.
    EXPECT_TRUE(Control::answerReverseGeocode(2, "second street"));
    EXPECT_TRUE(Control::fail(0, "timeout"));
    EXPECT_TRUE(Control::answerPlaceSearch(1, {{"A座", "一路1号", {39.9, 116.4}}, {"B座", "二路2号", {39.8, 116.3}}}));
    EXPECT_EQ(delegate->answers,
              (std::vector<std::string>{"address 39.91,116.41 asked 39.91,116.41: second street", "failed: timeout",
                                        "places for ab in 北京: A座/一路1号 B座/二路2号"}));
    EXPECT_EQ(Control::pendingCount(), 0u);
}

TEST_F(MapSearchTest, AnswersThatDoNotFitAreRefused) {
    search->reverseGeocode({{39.9, 116.4}, 50, true});
    search->placeSearch({"a", ""});
    struct Case { const char* name; bool accepted; };
    // Index 0 is a reverse geocode and index 1 a place search, so each answer here is of the wrong
    // kind. Index 5 was never issued.
    const Case cases[] = {
        {"places for a geocode", Control::answerPlaceSearch(0, {})},
        {"an address for a place search", Control::answerReverseGeocode(1, "x")},
        {"no such request", Control::fail(5, "x")},
    };
    for (const auto& c : cases) EXPECT_FALSE(c.accepted) << c.name;
    EXPECT_TRUE(delegate->answers.empty());
    EXPECT_TRUE(Control::isPending(0));
    EXPECT_TRUE(Control::answerReverseGeocode(0, "here"));
    EXPECT_FALSE(Control::answerReverseGeocode(0, "again")) << "a request is answered once";
    EXPECT_FALSE(Control::isPending(0));
    EXPECT_EQ(delegate->answers.size(), 1u);
}

TEST_F(MapSearchTest, AGoneSearchObjectGetsNoAnswer) {
    search->placeSearch({"a", "上海"});
    // Resetting the fixture's pointer drops the search before its answer. Control still accepts
    // the answer, returning true, but the delegate gets nothing.
    search.reset();
    EXPECT_TRUE(Control::answerPlaceSearch(0, {{"x", "y", {}}}));
    EXPECT_TRUE(delegate->answers.empty());
}

TEST_F(MapSearchTest, TheConsoleAnswererRepliesOnALaterTurn) {
    // The answerer returns either a response of the matching kind or a string. A string becomes a
    // searchFailed call, as the second expected line shows.
    Control::setAnswerer([](const sdk::MapSearch::Request& request) -> sdk::MapSearch::Answer {
        if (const auto* geocode = std::get_if<sdk::ReverseGeocodeRequest>(&request))
            return sdk::ReverseGeocodeResponse{geocode->location, "console street"};
        return std::string("no places");
    });
    search->reverseGeocode({{31.2, 121.5}, 50, true});
    search->placeSearch({"a", "上海"});
    EXPECT_TRUE(delegate->answers.empty()) << "never inside the request";
    env.runUntilIdle();
    EXPECT_EQ(delegate->answers,
              (std::vector<std::string>{"address 31.2,121.5 asked 31.2,121.5: console street", "failed: no places"}));
}

}  // namespace
