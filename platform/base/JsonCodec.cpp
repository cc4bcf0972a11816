#include "platform/base/JsonCodec.h"

#include "platform/base/Text.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/error.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value_stack.hpp>
#include <charconv>
#include <cmath>
#include <limits>

namespace base::jsoncodec {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// Whether Boost.JSON's reading of this number text is already correctly rounded: it takes the
// digits as an integer and multiplies or divides it by a power of ten once, which is exact
// before its one rounding when both are exact doubles, that is for at most 15 significant
// digits (below 2^53) and a decimal exponent within ±22 (10^22 is the largest exact power).
bool readExactlyByBoost(std::string_view text)
{
    std::size_t at = text.empty() || text[0] != '-' ? 0 : 1;
    int significant = 0;
    int exponent = 0;
    bool fraction = false;
    for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
        const char c = text[at];
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (significant > 0 || c != '0')
            ++significant;
        if (fraction)
            --exponent;
    }
    if (significant > 15)
        return false;
    if (at < text.size()) {
        ++at;
        const bool negative = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            ++at;
        int written = 0;
        for (; at < text.size() && written <= 1000; ++at)
            written = written * 10 + (text[at] - '0');
        exponent += negative ? -written : written;
    }
    return exponent >= -22 && exponent <= 22;
}

double finite(double value)
{
    if (std::isnan(value))
        return 0.0;
    if (std::isinf(value))
        return value > 0 ? kLargest : -kLargest;
    return value;
}

// Builds the value like Boost.JSON's own parser does, on a stack buffer as it does, but reads
// doubles again from their text with from_chars, which rounds correctly (Boost.JSON 1.81 may be
// one unit off in the last place). A number arrives whole as the text of on_double, read there
// in place; only one that the input splits comes in parts, which are gathered first.
class Handler {
public:
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    Handler(unsigned char* buffer, std::size_t size) : stack({}, buffer, size) {}

    boost::json::value_stack stack;

    bool on_document_begin(boost::system::error_code&)
    {
        stack.reset();
        return true;
    }
    bool on_document_end(boost::system::error_code&) { return true; }
    bool on_object_begin(boost::system::error_code&) { return true; }
    bool on_object_end(std::size_t n, boost::system::error_code&)
    {
        stack.push_object(n);
        return true;
    }
    bool on_array_begin(boost::system::error_code&) { return true; }
    bool on_array_end(std::size_t n, boost::system::error_code&)
    {
        stack.push_array(n);
        return true;
    }
    bool on_key_part(boost::json::string_view s, std::size_t, boost::system::error_code&)
    {
        stack.push_chars(s);
        return true;
    }
    bool on_key(boost::json::string_view s, std::size_t, boost::system::error_code&)
    {
        stack.push_key(s);
        return true;
    }
    bool on_string_part(boost::json::string_view s, std::size_t, boost::system::error_code&)
    {
        stack.push_chars(s);
        return true;
    }
    bool on_string(boost::json::string_view s, std::size_t, boost::system::error_code&)
    {
        stack.push_string(s);
        return true;
    }
    bool on_number_part(boost::json::string_view s, boost::system::error_code&)
    {
        parts_.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, boost::json::string_view, boost::system::error_code&)
    {
        parts_.clear();
        stack.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, boost::json::string_view, boost::system::error_code&)
    {
        parts_.clear();
        stack.push_uint64(u);
        return true;
    }
    bool on_double(double d, boost::json::string_view s, boost::system::error_code&)
    {
        if (parts_.empty()) {
            stack.push_double(correctlyRounded(std::string_view(s.data(), s.size()), d));
            return true;
        }
        parts_.append(s.data(), s.size());
        stack.push_double(correctlyRounded(parts_, d));
        parts_.clear();
        return true;
    }
    bool on_bool(bool b, boost::system::error_code&)
    {
        stack.push_bool(b);
        return true;
    }
    bool on_null(boost::system::error_code&)
    {
        stack.push_null();
        return true;
    }
    bool on_comment_part(boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::system::error_code&) { return true; }

private:
    // Boost.JSON's reading where it is exact, else the number's text read again; out of range,
    // Boost.JSON's infinity becomes the largest finite double and its zero for a too small
    // number stays.
    static double correctlyRounded(std::string_view text, double approximate)
    {
        if (readExactlyByBoost(text))
            return approximate;
        const char* end = text.data() + text.size();
        double value = 0;
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (error == std::errc() && stop == end)
            return value;
        return finite(approximate);
    }

    std::string parts_;   // the parts of a number that the input split
};

boost::json::parse_options limits()
{
    boost::json::parse_options options;
    options.max_depth = kMaxDepth;
    return options;
}

boost::json::string validText(boost::json::string_view text)
{
    return boost::json::string(text::replacingInvalidUtf8(std::string_view(text.data(), text.size())));
}

// Replaces invalid UTF-8 and, unless `clamp`, refuses non-finite numbers (nullopt) instead
// of clamping them. `depthLeft` counts the containers still allowed, from this value down.
bool repair(boost::json::value& value, std::size_t depthLeft, bool clamp)
{
    switch (value.kind()) {
    case boost::json::kind::double_:
        if (std::isfinite(value.get_double()))
            return true;
        if (!clamp)
            return false;
        value = finite(value.get_double());
        return true;
    case boost::json::kind::string:
        if (!text::isValidUtf8(value.get_string()))
            value = validText(value.get_string());
        return true;
    case boost::json::kind::array:
        if (depthLeft == 0)
            return false;
        for (auto& element : value.get_array()) {
            if (!repair(element, depthLeft - 1, clamp))
                return false;
        }
        return true;
    case boost::json::kind::object: {
        if (depthLeft == 0)
            return false;
        auto& object = value.get_object();
        bool keysValid = true;
        for (auto& entry : object) {
            keysValid = keysValid && text::isValidUtf8(entry.key());
            if (!repair(entry.value(), depthLeft - 1, clamp))
                return false;
        }
        if (!keysValid) {
            boost::json::object renamed;
            for (auto& entry : object)
                renamed[validText(entry.key())] = std::move(entry.value());
            object = std::move(renamed);
        }
        return true;
    }
    default:
        return true;
    }
}

}  // namespace

boost::json::value parse(std::string_view text, boost::system::error_code& error)
{
    std::size_t readUpTo = 0;
    return parse(text, error, readUpTo);
}

boost::json::value parse(std::string_view text, boost::system::error_code& error, std::size_t& readUpTo)
{
    unsigned char buffer[BOOST_JSON_STACK_BUFFER_SIZE];
    boost::json::basic_parser<Handler> parser(limits(), buffer, sizeof buffer);
    readUpTo = parser.write_some(false, text.data(), text.size(), error);
    if (!error && readUpTo < text.size())
        error = boost::json::error::extra_data;
    if (error)
        return nullptr;
    return parser.handler().stack.release();
}

std::optional<boost::json::object> parseObject(std::string_view text)
{
    boost::system::error_code error;
    boost::json::value value = parse(text, error);
    if (auto* object = value.if_object(); !error && object)
        return std::move(*object);
    return std::nullopt;
}

std::optional<boost::json::value> storable(boost::json::value value, std::size_t depthLeft)
{
    if (!repair(value, depthLeft, false))
        return std::nullopt;
    return value;
}

boost::json::value sanitized(boost::json::value value)
{
    repair(value, std::numeric_limits<std::size_t>::max(), true);
    return value;
}

std::optional<std::string> serialize(const boost::json::value& value)
{
    std::string text = boost::json::serialize(value);
    boost::system::error_code error;
    parse(text, error);
    if (error)
        return std::nullopt;
    return text;
}

}  // namespace base::jsoncodec
