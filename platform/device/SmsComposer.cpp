/*
 * Keeps the composers' shared state: whether the device can send, the composers made (tracked
 * weakly) and each message a composer put on screen. viewDidLoad records the message and lays out
 * the recipients, the body and a Cancel button. finish, called from that button or by a test,
 * posts the result to the run loop for the delegate.
 */
#include "platform/device/SmsComposer.h"

#include "platform/base/RunLoop.h"
#include "platform/base/SharedValue.h"
#include "platform/base/Text.h"
#include "platform/device/ScreenTracker.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace device {
namespace {

struct ComposerState {
    bool canSendText = true;
    ScreenTracker<SmsComposer> composers;
    std::vector<ComposedMessage> shownMessages;
};

ComposerState& composerState() {
    static base::SharedValue<ComposerState> instance;
    return *instance;
}

}  // namespace

std::shared_ptr<SmsComposer> SmsComposer::create() {
    auto composer = ui::make<SmsComposer>();
    composerState().composers.add(composer);
    return composer;
}

bool SmsComposer::canSendText() { return composerState().canSendText; }

void SmsComposer::setCanSendText(bool canSend) { composerState().canSendText = canSend; }

std::shared_ptr<SmsComposer> SmsComposer::shown() { return composerState().composers.shown(); }

std::vector<ComposedMessage> SmsComposer::composed() { return composerState().shownMessages; }

void SmsComposer::viewDidLoad() {
    // Records the recipients and body as they are when the view loads; changing the fields later
    // does not change this record.
    composerState().shownMessages.push_back({recipients, body});
    const double width = view()->bounds().width();
    auto to = ui::make<ui::Label>(ui::Rect{10, 20, width - 20, 44});
    to->setText(base::text::join(recipients, ", "));
    view()->addSubview(to);
    auto text = ui::make<ui::Label>(ui::Rect{10, 64, width - 20, 200});
    text->setText(body);
    text->numberOfLines = 0;
    view()->addSubview(text);
    auto cancel = ui::make<ui::Button>(ui::Rect{10, 274, width - 20, 44});
    cancel->setTitle("Cancel");
    // Captured weakly so the button's action, owned through the composer's view, does not keep its
    // own composer alive.
    cancel->addTarget(ui::ControlEvent::TouchUpInside, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) std::static_pointer_cast<SmsComposer>(self)->finish(MessageComposeResult::Cancelled);
    });
    view()->addSubview(cancel);
    view()->setBackgroundColor(ui::Color::whiteColor());
}

void SmsComposer::finish(MessageComposeResult result) {
    // The strong reference keeps the composer alive until the post runs; with no delegate by then,
    // the result is dropped.
    auto self = std::static_pointer_cast<SmsComposer>(shared_from_this());
    base::dispatchAfter(0, [self, result] {
        if (auto d = self->messageComposeDelegate.lock()) d->messageComposeViewController(*self, result);
    });
}

}  // namespace device
