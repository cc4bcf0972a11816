#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdk/MessageContent.h"

namespace sdk {

// One message of a conversation, sent or received.
struct MessagingMessage {
    int conversationType = 0;       // 3: a group conversation
    std::string targetId;
    std::string objectName;
    std::shared_ptr<MessageContent> content;
    std::int64_t sentTime = 0;      // milliseconds since 1970
    std::uint64_t messageDirection = 0;   // 1: sent by this user, 2: received
    long messageId = 0;
};

// Receives the messages the service delivers, on the client's thread. `left` counts the
// messages of the same delivery still to come; `object` is the client's own and opaque.
class MessagingReceiveDelegate {
public:
    virtual ~MessagingReceiveDelegate() = default;
    virtual void onReceived(const std::shared_ptr<MessagingMessage>& message, int left,
                            const std::shared_ptr<void>& object) = 0;
};

// Stand-in for the instant-messaging service's client: the shared instance the application
// starts with its application key, connects with a conversation token, and sends and receives
// through. Outcomes, progress reports and received messages come on the client's own thread,
// as the real service's do; callers move to the UI thread before touching a screen. Whatever
// a callback held is let go on the UI thread, so a screen or a message is never destroyed on
// the client's thread.
//
// Tests drive the service side: script how connects end, deliver batches of messages, end
// pending sends, report upload progress, read what was sent, and wait for the client's thread.
class MessagingClient {
public:
    // The settings key of the messaging application key; its registered default is the
    // built-in key.
    static constexpr const char* kAppKeySetting = "messaging.app_key";

    static MessagingClient& shared();
    static std::string appKeyFromSettings();

    ~MessagingClient();

    // UI thread.
    void initWithAppKey(const std::string& appKey);
    bool isInitialised() const;
    std::string appKey() const;

    enum class ConnectOutcome { Connected, Failed, TokenIncorrect };
    using ConnectSuccess = std::function<void(const std::string& userId)>;
    using ConnectError = std::function<void(int errorCode)>;
    using TokenIncorrect = std::function<void()>;
    using SendSuccess = std::function<void(long messageId)>;
    using SendError = std::function<void(int errorCode, long messageId)>;
    using SendProgress = std::function<void(int percent, long messageId)>;
    using ContentDecoder = std::function<std::shared_ptr<MessageContent>(std::string_view data)>;

    // Drops the current connection at once.
    void disconnect();
    // Connects with the token; exactly one of the three callbacks runs, on the client's thread.
    void connectWithToken(const std::string& token, ConnectSuccess success, ConnectError error,
                          TokenIncorrect tokenIncorrect);
    bool isConnected() const;

    // Lets the client decode received contents of this object name (a kind registered again
    // replaces the earlier decoder).
    void registerMessageType(const std::string& objectName, int persistentFlag, ContentDecoder decoder);
    template <class T>
    void registerMessageType() {
        registerMessageType(T::getObjectName(), T::persistentFlag(), [](std::string_view data) {
            auto content = std::make_shared<T>();
            content->decodeWithData(data);
            return content;
        });
    }

    // The receiver of delivered messages, held weakly; an empty pointer stops the deliveries.
    void setReceiveMessageDelegate(std::weak_ptr<MessagingReceiveDelegate> delegate);
    std::shared_ptr<MessagingReceiveDelegate> receiveMessageDelegate() const;

    // Sends a content (text, voice, command) and returns at once the message made for it. Push
    // texts are accepted and ignored.
    std::shared_ptr<MessagingMessage> sendMessage(int conversationType, const std::string& targetId,
                                                  std::shared_ptr<MessageContent> content,
                                                  const std::optional<std::string>& pushContent,
                                                  const std::optional<std::string>& pushData, SendSuccess success,
                                                  SendError error);
    // Sends a picture: the message returned at once already carries the thumbnail and the
    // address of the picture saved in the application home; progress comes as percentages.
    std::shared_ptr<MessagingMessage> sendImageMessage(int conversationType, const std::string& targetId,
                                                       std::shared_ptr<ImageMessageContent> content,
                                                       const std::optional<std::string>& pushContent,
                                                       const std::optional<std::string>& pushData,
                                                       SendProgress progress, SendSuccess success, SendError error);

    // Longer side of the thumbnails the client makes, in pixels.
    static constexpr double kThumbnailLongestSide = 240;

    // ---- Test controls (the service's side) ----

    // How the next connects end, in order; a connect with nothing scripted waits for
    // answerPendingConnect().
    void scriptConnect(ConnectOutcome outcome);
    void answerPendingConnect(ConnectOutcome outcome);
    std::vector<std::string> connectTokens() const;
    int disconnectCount() const;
    std::map<std::string, int> registeredTypes() const;   // object name -> persistence flag

    // One message of a delivery. Without a content, `data` is decoded by the kind registered
    // under `objectName`, or kept as an unknown content.
    struct Delivery {
        int conversationType = 3;
        std::string objectName;
        std::shared_ptr<MessageContent> content;
        std::string data;
        std::int64_t sentTime = 0;
        std::uint64_t messageDirection = 2;
        std::string targetId;
    };
    // Hands the messages to the receive delegate on the client's thread, "left" counting down
    // to 0 at the last.
    void deliver(std::vector<Delivery> batch);

    // What was sent, in order.
    std::vector<std::shared_ptr<MessagingMessage>> sentMessages() const;
    // Ends a pending send with success, or with an error when a code is given; false when no
    // send with that id waits.
    bool finishSend(long messageId, std::optional<int> errorCode = std::nullopt);
    // Reports upload progress of a pending picture send.
    bool reportProgress(long messageId, int percent);
    std::size_t pendingSendCount() const;

    // Runs the UI loop until everything asked of the client's thread so far has run there,
    // and what it handed to the UI thread has run too. UI thread; false after the timeout.
    bool waitForCallbacks(double realTimeoutSeconds = 5.0);

private:
    MessagingClient();
    void post(std::function<void()> task);
    void workerLoop();
    // Runs a callback on the client's thread and lets it go on the UI thread.
    template <class F, class... Args>
    void callThenRelease(std::shared_ptr<F> callback, Args... args);
    void runConnect(ConnectOutcome outcome);
    std::shared_ptr<MessagingMessage> makeSentMessage(int conversationType, const std::string& targetId,
                                                      std::shared_ptr<MessageContent> content);

    struct PendingConnect {
        std::shared_ptr<ConnectSuccess> success;
        std::shared_ptr<ConnectError> error;
        std::shared_ptr<TokenIncorrect> tokenIncorrect;
    };
    struct PendingSend {
        std::shared_ptr<SendSuccess> success;
        std::shared_ptr<SendError> error;
        std::shared_ptr<SendProgress> progress;
    };

    mutable std::mutex mutex_;
    std::string appKey_;
    bool connected_ = false;
    std::deque<ConnectOutcome> scriptedConnects_;
    std::optional<PendingConnect> pendingConnect_;
    std::vector<std::string> connectTokens_;
    int disconnectCount_ = 0;
    std::map<std::string, std::pair<int, ContentDecoder>> types_;
    std::weak_ptr<MessagingReceiveDelegate> delegate_;
    std::vector<std::shared_ptr<MessagingMessage>> sent_;
    std::map<long, PendingSend> pendingSends_;
    long nextMessageId_ = 1;

    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace sdk
