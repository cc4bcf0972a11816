/*
 * Collects the own parameters of a call into one JSON object. Every adder ends in add(key, value),
 * which sets or replaces the key and returns the builder so calls chain; the other adders decide
 * only whether the key goes in and in what form.
 */
#include "KMKit/Network/KMRequestParams.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Text.h"
#include "platform/device/Location.h"

KMRequestParams& KMRequestParams::add(std::string_view key, boost::json::value value) {
    // A key added twice keeps its last value, in the place it took the first time.
    params_[key] = std::move(value);
    return *this;
}

KMRequestParams& KMRequestParams::add(std::string_view key, const std::string& text) {
    return add(key, boost::json::value(boost::json::string(text)));
}

KMRequestParams& KMRequestParams::add(std::string_view key, const char* text) {
    return add(key, boost::json::value(boost::json::string(text)));
}

KMRequestParams& KMRequestParams::addIfGiven(std::string_view key, const Text& value) {
    return value ? add(key, *value) : *this;
}

KMRequestParams& KMRequestParams::addOrEmpty(std::string_view key, const Text& value) {
    return add(key, value.value_or(std::string()));
}

KMRequestParams& KMRequestParams::addJoined(std::string_view key, const std::vector<std::string>& entries) {
    // Joining ["a", "b"] gives "a|b"; an empty list adds no key at all.
    return entries.empty() ? *this : add(key, base::text::join(entries, "|"));
}

KMRequestParams& KMRequestParams::addTruncated(std::string_view key, double value) {
    return add(key, truncatedToFiveDecimals(value));
}

KMRequestParams& KMRequestParams::addPosition(const device::Coordinate& location) {
    return add("lat", location.latitude).add("lon", location.longitude);
}

KMRequestParams& KMRequestParams::addTruncatedPosition(const device::Coordinate& location) {
    return addTruncated("lat", location.latitude).addTruncated("lon", location.longitude);
}

KMRequestParams& KMRequestParams::addInOrder(
    std::initializer_list<std::pair<std::string_view, std::optional<boost::json::value>>> pairs) {
    for (const auto& [key, value] : pairs) {
        // Stops at the first missing value instead of skipping it, so everything after it is
        // dropped: with a given, b missing and c given, only a is sent.
        if (!value) break;
        add(key, *value);
    }
    return *this;
}

// Cuts the shortest decimal form of the value after five decimals. Multiplying by 100000 first
// would cut binary rounding noise instead: 0.29 × 100000 is 28999.999…, which gives 0.28999.
double KMRequestParams::truncatedToFiveDecimals(double value) {
    if (!std::isfinite(value)) return value;
    std::string text = base::text::decimalText(value);
    // Keeps at most five digits after the point: "31.2345678" becomes "31.23456", while "0.5" or a
    // text without a point stays as it is.
    if (const auto point = text.find('.'); point != std::string::npos) text.resize(std::min(text.size(), point + 6));
    return base::text::doubleValue(text);
}

std::optional<boost::json::value> KMRequestParams::given(const Text& value) {
    if (!value) return std::nullopt;
    return boost::json::value(boost::json::string(*value));
}
