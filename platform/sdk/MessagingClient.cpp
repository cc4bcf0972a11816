/*
 * Implements the process-wide messaging client. One worker thread runs posted tasks in order, and
 * every connect, send, progress and receive callback is invoked on that thread. Connect and send
 * calls only record their callbacks under mutex_; scripted outcomes or tests complete them later
 * through runConnect, finishSend, reportProgress and deliver. Callback holders are shared pointers
 * that are handed to the UI thread after use, so what they capture is released there.
 * waitForCallbacks drains the worker and then the UI thread by posting a marker through both.
 */
#include "platform/sdk/MessagingClient.h"

#include <atomic>
#include <fmt/format.h>
#include <cmath>
#include <string>

#include "platform/base/AppHome.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/SharedInstance.h"
#include "platform/ui/ImageJPEG.h"
#include "platform/ui/ImageOps.h"

namespace sdk {

namespace {

// Where the client keeps the pictures it sends, inside the application home.
std::filesystem::path imageFolder() { return base::AppHome::documents() / "MessagingImages"; }

// Lets go of what a callback holds on the UI thread.
template <class T>
void releaseOnMain(T held) {
    // The reference moves into a main-thread task, so if it is the last one, the object is
    // destroyed on the UI thread. A null holder posts nothing.
    if (held) base::postToMain([held = std::move(held)]() mutable { held.reset(); });
}

}  // namespace

MessagingClient& MessagingClient::shared() {
    static base::SharedInstance<MessagingClient> client([] {
        // Registered only on first use, so the built-in app key becomes the fallback for the
        // setting.
        base::Settings::shared().registerDefault(kAppKeySetting, "k7m2q9x4p1w8z");
        return std::shared_ptr<MessagingClient>(new MessagingClient());
    });
    return *client.get();
}

std::string MessagingClient::appKeyFromSettings() {
    shared();   // registers the built-in default
    return base::Settings::shared().value(kAppKeySetting);
}

// The worker thread starts here and runs until the destructor joins it.
MessagingClient::MessagingClient() : worker_([this] { workerLoop(); }) {}

MessagingClient::~MessagingClient() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the worker's wait predicate cannot miss it between checking and
        // sleeping.
        stopping_ = true;
    }
    wake_.notify_all();
    // The worker exits only once the queue is empty, so join waits for every task still queued to
    // run.
    worker_.join();
}

void MessagingClient::initWithAppKey(const std::string& appKey) {
    std::lock_guard lock(mutex_);
    appKey_ = appKey;
}

bool MessagingClient::isInitialised() const {
    std::lock_guard lock(mutex_);
    // Initialised means a non-empty key, so initWithAppKey("") makes the client count as
    // uninitialised again.
    return !appKey_.empty();
}

std::string MessagingClient::appKey() const {
    std::lock_guard lock(mutex_);
    return appKey_;
}

void MessagingClient::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void MessagingClient::workerLoop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // Tasks queued before stopping still run; the loop ends only when stopping is set and
            // nothing is left.
            if (tasks_.empty()) return;   // stopping, with nothing left to run
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs outside the lock, so a task may post further tasks or call locking members.
        task();
    }
}

template <class F, class... Args>
void MessagingClient::callThenRelease(std::shared_ptr<F> callback, Args... args) {
    // A null holder or an empty function is skipped, but the holder is still handed to the UI
    // thread.
    if (callback && *callback) (*callback)(args...);
    releaseOnMain(std::move(callback));
}

void MessagingClient::disconnect() {
    std::optional<PendingConnect> dropped;
    {
        std::lock_guard lock(mutex_);
        connected_ = false;
        ++disconnectCount_;
        // The pending callbacks are moved out under the lock and destroyed on the calling thread
        // when dropped leaves scope. A connect task already queued then finds nothing to answer.
        dropped = std::exchange(pendingConnect_, std::nullopt);
    }
    // A connect that was still under way reports nothing any more.
}

void MessagingClient::connectWithToken(const std::string& token, ConnectSuccess success, ConnectError error,
                                       TokenIncorrect tokenIncorrect) {
    std::optional<ConnectOutcome> outcome;
    {
        std::lock_guard lock(mutex_);
        // Every token is recorded in call order for connectTokens.
        connectTokens_.push_back(token);
        // A new connect replaces any pending one; the replaced callbacks are never called.
        pendingConnect_ = PendingConnect{std::make_shared<ConnectSuccess>(std::move(success)),
                                         std::make_shared<ConnectError>(std::move(error)),
                                         std::make_shared<TokenIncorrect>(std::move(tokenIncorrect))};
        // With a scripted outcome queued, the connect is answered on the worker right away;
        // otherwise it waits for answerPendingConnect.
        if (!scriptedConnects_.empty()) {
            outcome = scriptedConnects_.front();
            scriptedConnects_.pop_front();
        }
    }
    if (outcome) runConnect(*outcome);
}

void MessagingClient::runConnect(ConnectOutcome outcome) {
    post([this, outcome] {
        std::optional<PendingConnect> pending;
        {
            std::lock_guard lock(mutex_);
            // Taking the pending connect under the lock means each connect is answered at most
            // once; a second answer, or one after disconnect, does nothing.
            pending = std::exchange(pendingConnect_, std::nullopt);
            // connected_ becomes true only for Connected; Failed and TokenIncorrect leave it
            // false.
            if (pending) connected_ = outcome == ConnectOutcome::Connected;
        }
        if (!pending) return;
        switch (outcome) {
        case ConnectOutcome::Connected:
            callThenRelease(pending->success, std::string("user"));
            break;
        case ConnectOutcome::Failed:
            callThenRelease(pending->error, 30002);
            break;
        case ConnectOutcome::TokenIncorrect:
            callThenRelease(pending->tokenIncorrect);
            break;
        }
        // callThenRelease was given copies, so all three holders, including the two not called,
        // are also released on the UI thread here.
        releaseOnMain(std::move(pending->success));
        releaseOnMain(std::move(pending->error));
        releaseOnMain(std::move(pending->tokenIncorrect));
    });
}

bool MessagingClient::isConnected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

void MessagingClient::registerMessageType(const std::string& objectName, int persistentFlag, ContentDecoder decoder) {
    std::lock_guard lock(mutex_);
    // Registering a name again replaces its flag and decoder.
    types_[objectName] = {persistentFlag, std::move(decoder)};
}

void MessagingClient::setReceiveMessageDelegate(std::weak_ptr<MessagingReceiveDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<MessagingReceiveDelegate> MessagingClient::receiveMessageDelegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

std::shared_ptr<MessagingMessage> MessagingClient::makeSentMessage(int conversationType, const std::string& targetId,
                                                                   std::shared_ptr<MessageContent> content) {
    auto message = std::make_shared<MessagingMessage>();
    message->conversationType = conversationType;
    message->targetId = targetId;
    message->objectName = content ? content->objectName() : std::string();
    message->content = std::move(content);
    // now() times 1000, rounded down: 12.3456 gives 12345.
    message->sentTime = static_cast<std::int64_t>(std::floor(base::Clock::shared().now() * 1000));
    message->messageDirection = 1;
    std::lock_guard lock(mutex_);
    // Sent and received messages share one counter, so message ids are unique across both.
    message->messageId = nextMessageId_++;
    // Every sent message stays listed for sentMessages, even after it finishes.
    sent_.push_back(message);
    return message;
}

std::shared_ptr<MessagingMessage> MessagingClient::sendMessage(int conversationType, const std::string& targetId,
                                                               std::shared_ptr<MessageContent> content,
                                                               const std::optional<std::string>& /*pushContent*/,
                                                               const std::optional<std::string>& /*pushData*/,
                                                               SendSuccess success, SendError error) {
    // The push content and push data are not used.
    auto message = makeSentMessage(conversationType, targetId, std::move(content));
    std::lock_guard lock(mutex_);
    // Plain sends store no progress holder, so reportProgress returns false for them.
    pendingSends_[message->messageId] = PendingSend{std::make_shared<SendSuccess>(std::move(success)),
                                                    std::make_shared<SendError>(std::move(error)), nullptr};
    return message;
}

std::shared_ptr<MessagingMessage> MessagingClient::sendImageMessage(int conversationType, const std::string& targetId,
                                                                    std::shared_ptr<ImageMessageContent> content,
                                                                    const std::optional<std::string>& /*pushContent*/,
                                                                    const std::optional<std::string>& /*pushData*/,
                                                                    SendProgress progress, SendSuccess success,
                                                                    SendError error) {
    // A null content is replaced by an empty image content, which is sent with no picture and no
    // address.
    if (!content) content = std::make_shared<ImageMessageContent>();
    if (content->originalImage) {
        content->thumbnailImage = ui::imageWithLongestSide(*content->originalImage, kThumbnailLongestSide);
        // One counter for all sends across threads, so the first file is image_1.jpg and names do
        // not repeat within a run.
        static std::atomic<long> fileNumber{0};
        const auto file = imageFolder() / fmt::format("image_{}.jpg", ++fileNumber);
        std::error_code ignored;
        // A failure to create the folder is ignored; a failed write then leaves imageUri as it
        // was.
        std::filesystem::create_directories(file.parent_path(), ignored);
        // JPEG quality 0.85 on the 0..1 scale.
        const auto jpeg = ui::jpegRepresentation(*content->originalImage, 0.85);
        if (base::atomicfile::write(file, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size())))
            content->imageUri = file.string();
    }
    auto message = makeSentMessage(conversationType, targetId, content);
    std::lock_guard lock(mutex_);
    pendingSends_[message->messageId] = PendingSend{std::make_shared<SendSuccess>(std::move(success)),
                                                    std::make_shared<SendError>(std::move(error)),
                                                    std::make_shared<SendProgress>(std::move(progress))};
    return message;
}

void MessagingClient::scriptConnect(ConnectOutcome outcome) {
    std::lock_guard lock(mutex_);
    scriptedConnects_.push_back(outcome);
}

void MessagingClient::answerPendingConnect(ConnectOutcome outcome) { runConnect(outcome); }

std::vector<std::string> MessagingClient::connectTokens() const {
    std::lock_guard lock(mutex_);
    return connectTokens_;
}

int MessagingClient::disconnectCount() const {
    std::lock_guard lock(mutex_);
    return disconnectCount_;
}

std::map<std::string, int> MessagingClient::registeredTypes() const {
    std::lock_guard lock(mutex_);
    std::map<std::string, int> types;
    // Only the persistent flags are reported; the decoders stay inside.
    for (const auto& [name, type] : types_) types[name] = type.first;
    return types;
}

void MessagingClient::deliver(std::vector<Delivery> batch) {
    post([this, batch = std::move(batch)] {
        const int count = static_cast<int>(batch.size());
        for (int index = 0; index < count; ++index) {
            const auto& delivery = batch[static_cast<std::size_t>(index)];
            auto message = std::make_shared<MessagingMessage>();
            message->conversationType = delivery.conversationType;
            message->targetId = delivery.targetId;
            message->sentTime = delivery.sentTime;
            message->messageDirection = delivery.messageDirection;
            message->content = delivery.content;
            // A delivery that carries content uses that content's object name; otherwise it uses
            // the delivery's own name.
            message->objectName = delivery.content ? delivery.content->objectName() : delivery.objectName;
            std::shared_ptr<MessagingReceiveDelegate> delegate;
            {
                std::lock_guard lock(mutex_);
                message->messageId = nextMessageId_++;
                if (!message->content) {
                    const auto type = types_.find(delivery.objectName);
                    // The decoder is chosen by object name; a missing decoder, an empty one, or a
                    // null result falls through to UnknownMessageContent.
                    if (type != types_.end() && type->second.second) message->content = type->second.second(delivery.data);
                }
                // The delegate is looked up for each message, so a change made between messages
                // applies to the later ones.
                delegate = delegate_.lock();
            }
            if (!message->content)
                message->content = std::make_shared<UnknownMessageContent>(delivery.objectName, delivery.data);
            // The third argument counts messages still to come in the batch: a batch of 3 reports
            // 2, 1, 0.
            if (delegate) delegate->onReceived(message, count - 1 - index, nullptr);
            // The reference to the delegate is handed to the UI thread, so a delegate released
            // meanwhile is destroyed there.
            releaseOnMain(std::move(delegate));
        }
    });
}

std::vector<std::shared_ptr<MessagingMessage>> MessagingClient::sentMessages() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

bool MessagingClient::finishSend(long messageId, std::optional<int> errorCode) {
    PendingSend pending;
    {
        std::lock_guard lock(mutex_);
        const auto found = pendingSends_.find(messageId);
        if (found == pendingSends_.end()) return false;
        // Removed under the lock, so each send finishes once; later finishSend or reportProgress
        // calls for it return false.
        pending = std::move(found->second);
        pendingSends_.erase(found);
    }
    post([this, pending = std::move(pending), messageId, errorCode]() mutable {
        // An error code selects the error callback with the code and the message id; no code
        // selects success with the id.
        if (errorCode)
            callThenRelease(std::move(pending.error), *errorCode, messageId);
        else
            callThenRelease(std::move(pending.success), messageId);
        // The called holder was moved out and posts nothing here; the other two go to the UI
        // thread.
        releaseOnMain(std::move(pending.success));
        releaseOnMain(std::move(pending.error));
        releaseOnMain(std::move(pending.progress));
    });
    return true;
}

bool MessagingClient::reportProgress(long messageId, int percent) {
    std::shared_ptr<SendProgress> progress;
    {
        std::lock_guard lock(mutex_);
        const auto found = pendingSends_.find(messageId);
        if (found == pendingSends_.end() || !found->second.progress) return false;
        // A copy is taken, so the send stays pending and can report progress again before it
        // finishes.
        progress = found->second.progress;
    }
    post([this, progress = std::move(progress), percent, messageId]() mutable {
        // Progress values are passed through as given; no range is checked.
        callThenRelease(std::move(progress), percent, messageId);
    });
    return true;
}

std::size_t MessagingClient::pendingSendCount() const {
    std::lock_guard lock(mutex_);
    return pendingSends_.size();
}

bool MessagingClient::waitForCallbacks(double realTimeoutSeconds) {
    auto reached = std::make_shared<std::atomic<bool>>(false);
    // The marker runs after everything queued before it, and its hand-over to the UI thread
    // after everything those tasks handed over.
    post([reached] { base::postToMain([reached] { *reached = true; }); });
    // Runs the main loop until the marker's flag is set or realTimeoutSeconds pass, returning what
    // runUntil reports.
    return base::RunLoop::main().runUntil([&] { return reached->load(); }, realTimeoutSeconds);
}

}  // namespace sdk
