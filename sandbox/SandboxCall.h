#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

class SandboxStore;

// A file part of a multipart form, as the client sent it.
struct Upload {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

// One API call as a handler sees it: its parameters (query and form text parts), its file
// parts, the logged-in user when its session cookie names one, and the store to work on. The
// accessors of required parameters end the call with a bad-parameter answer that names the key;
// so do the ranged ones when a number lies outside what the call can use.
class SandboxCall {
public:
    SandboxCall(SandboxStore& store, std::map<std::string, std::string> params, std::vector<Upload> uploads)
        : store(store), params_(std::move(params)), uploads_(std::move(uploads)) {}

    std::string text(const std::string& key) const;                    // present, may be empty
    std::string nonEmpty(const std::string& key) const;                // present and not empty
    std::optional<std::string> optionalText(const std::string& key) const;
    std::int64_t integer(const std::string& key) const;                // a whole decimal number
    // A whole number the call computes with or keeps: outside [least, most] it ends the call
    // with the bad-parameter answer naming the key.
    std::int64_t integer(const std::string& key, std::int64_t least, std::int64_t most) const;
    std::optional<std::int64_t> optionalInteger(const std::string& key) const;   // absent or empty: none
    double number(const std::string& key) const;                       // a finite decimal number
    double latitude(const std::string& key) const;                     // a number from -90 to 90
    double longitude(const std::string& key) const;                    // a number from -180 to 180
    const std::vector<Upload>& uploads() const { return uploads_; }
    const Upload* upload(const std::string& name) const;

    // The logged-in user; a call that needs one ends with the not-logged-in answer.
    std::int64_t user() const;

    SandboxStore& store;
    std::optional<std::int64_t> userId;
    std::string sessionToken;            // the session cookie's value as sent
    std::vector<std::string> setCookies; // Set-Cookie headers of the answer

private:
    std::map<std::string, std::string> params_;
    std::vector<Upload> uploads_;
};

// The success envelope with the given members.
boost::json::object ok(boost::json::object members = {});

}  // namespace sandbox
