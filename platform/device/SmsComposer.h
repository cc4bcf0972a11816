#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace device {

enum class MessageComposeResult { Cancelled, Sent, Failed };

class SmsComposer;

// Learns how the composer ended; the application dismisses the composer from here.
class SmsComposerDelegate {
public:
    virtual ~SmsComposerDelegate() = default;
    virtual void messageComposeViewController(SmsComposer& composer, MessageComposeResult result) = 0;
};

// A text message as the composer put it before the user.
struct ComposedMessage {
    std::vector<std::string> recipients;
    std::string body;
};

// The system screen that lets the user send a prepared text message. Stand-in: it sends
// nothing; its "Cancel" button ends it as cancelled. Whether the device can send texts, what
// the user does and the messages it showed are a control surface for tests (reset with the
// shared state: the device can send).
class SmsComposer : public ui::ViewController {
public:
    static std::shared_ptr<SmsComposer> create();
    static bool canSendText();

    std::vector<std::string> recipients;
    std::string body;
    std::weak_ptr<SmsComposerDelegate> messageComposeDelegate;

    // Test control surface.
    static void setCanSendText(bool canSend);
    // The composer presented now (the latest), or nullptr.
    static std::shared_ptr<SmsComposer> shown();
    // Every message a composer showed, in the order they were shown.
    static std::vector<ComposedMessage> composed();
    // The user sent, cancelled, or the sending failed: the delegate hears of it on the run
    // loop, not inside this call.
    void finish(MessageComposeResult result);

    // Shows the recipients, the body and the "Cancel" button; the message counts as shown.
    void viewDidLoad() override;

protected:
    SmsComposer() = default;
};

}  // namespace device
