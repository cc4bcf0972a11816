#pragma once

#include <boost/json/object.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace device {
struct Coordinate;
}  // namespace device

// The own parameters of one server call, kept in the order they are added. Each adder says
// when its key is sent; numbers are kept as numbers and booleans as booleans, so the request
// frame writes them as decimal text and 1 or 0.
class KMRequestParams {
public:
    using Text = std::optional<std::string>;

    KMRequestParams() = default;
    // Starts from parameters built elsewhere (the order forms of KMAddOrder).
    KMRequestParams(boost::json::object params) : params_(std::move(params)) {}

    // Sent always.
    KMRequestParams& add(std::string_view key, boost::json::value value);
    KMRequestParams& add(std::string_view key, const std::string& text);
    KMRequestParams& add(std::string_view key, const char* text);
    // Sent only when the text is given.
    KMRequestParams& addIfGiven(std::string_view key, const Text& value);
    // Sent as the empty text when the text is not given.
    KMRequestParams& addOrEmpty(std::string_view key, const Text& value);
    // The entries joined with "|", sent only when there is at least one.
    KMRequestParams& addJoined(std::string_view key, const std::vector<std::string>& entries);
    // The value truncated toward zero to five decimals.
    KMRequestParams& addTruncated(std::string_view key, double value);
    // "lat" and "lon" at full precision, or truncated to five decimals.
    KMRequestParams& addPosition(const device::Coordinate& location);
    KMRequestParams& addTruncatedPosition(const device::Coordinate& location);
    // The pairs in their order, up to the first one without a value.
    KMRequestParams& addInOrder(
        std::initializer_list<std::pair<std::string_view, std::optional<boost::json::value>>> pairs);

    const boost::json::object& object() const { return params_; }

    // The value cut after its fifth decimal, toward zero, as written in decimals.
    static double truncatedToFiveDecimals(double value);
    // A text as an entry of addInOrder: none when it is not given.
    static std::optional<boost::json::value> given(const Text& value);

private:
    boost::json::object params_;
};
