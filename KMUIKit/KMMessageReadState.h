#pragma once

#include <string>

// Keeps which of the service's messages the user has read (the home screen does).
class KMMessageReadState {
public:
    virtual ~KMMessageReadState() = default;
    // Marks the message read when it is among the unread ones.
    virtual void readMessageId(const std::string& messageId) = 0;
};
