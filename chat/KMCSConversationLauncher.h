#pragma once

// The one way to customer service: by the start-up configuration it opens the service's web
// page, offers a call to the hotline within the service hours, or starts a chat conversation
// and opens the chat screen. Each place that offers customer service holds one, made with the
// settings of that place.
class KMCSConversationLauncher {
public:
    virtual ~KMCSConversationLauncher() = default;

    // Runs one launch.
    virtual void showCSViewController() = 0;
};
