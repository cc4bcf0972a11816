#pragma once

#include <optional>
#include <string>
#include <vector>

namespace harness {

// The console's hold on what the phone's system does between the application and the world,
// written as a person types it: a push arriving, and what the application handed over.
class SystemControls {
public:
    // A remote notification with this payload (a JSON object with an "aps" object) arrives in
    // the application's current state. Nullopt when delivered, else why not.
    static std::optional<std::string> deliverPush(const std::string& json);
    // What the application handed to the phone, in order within each kind, one line each:
    // "url ADDRESS" for each address it asked the system to open (calls, outside pages, the
    // store), then "sms to RECIPIENTS: TEXT" for each text message a composer showed.
    static std::vector<std::string> handedOver();
};

}  // namespace harness
