#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/WebView.h"
#include "platform/web/WebViewDelegate.h"

// Carries messages both ways between the script of a page in a web view and the application.
// The page signals waiting messages by navigating a frame to the relay's signal address; the
// relay then fetches the page's queue and hands each request to a handler. The relay knows
// nothing of what the messages mean. It serves only the service's own pages.
class KMPageRelay : public web::WebViewDelegate, public std::enable_shared_from_this<KMPageRelay> {
public:
    // A message payload: any JSON value, or none.
    using Data = std::optional<boost::json::value>;
    using Responder = std::function<void(const Data& responseData)>;
    using Handler = std::function<void(const Data& data, const Responder& responder)>;
    using ResponseCallback = std::function<void(const Data& responseData)>;

    // Each returns a new relay that is already the web view's delegate and passes every
    // delegate call on to `webViewDelegate`. Without `resourceDirectory` the page script is
    // read from the application bundle.
    static std::shared_ptr<KMPageRelay> bridgeForWebView(const std::shared_ptr<web::WebView>& webView, Handler handler);
    static std::shared_ptr<KMPageRelay> bridgeForWebView(const std::shared_ptr<web::WebView>& webView,
                                                         std::weak_ptr<web::WebViewDelegate> webViewDelegate,
                                                         Handler handler);
    static std::shared_ptr<KMPageRelay> bridgeForWebView(const std::shared_ptr<web::WebView>& webView,
                                                         std::weak_ptr<web::WebViewDelegate> webViewDelegate,
                                                         Handler handler,
                                                         std::optional<std::string> resourceDirectory);
    // Turns the relay's log on for the rest of the run; it writes only while the setting
    // kDebugLogSetting is on as well.
    static void enableLogging();
    static constexpr const char* kDebugLogSetting = "bridge_debug_log";

    ~KMPageRelay() override;

    // Sends, calls of handlers and a handler's responder may come from any thread; what they
    // change happens on the UI thread, in the order of the calls.
    void send(const Data& data);
    void send(const Data& data, ResponseCallback responseCallback);
    void callHandler(const std::string& handlerName);
    void callHandler(const std::string& handlerName, const Data& data);
    void callHandler(const std::string& handlerName, const Data& data, ResponseCallback responseCallback);
    void registerHandler(const std::string& handlerName, Handler handler);

    bool shouldStartLoad(web::WebView& webView, const web::URLRequest& request,
                         web::NavigationType navigationType) override;
    void didStartLoad(web::WebView& webView) override;
    void didFinishLoad(web::WebView& webView) override;
    void didFailLoad(web::WebView& webView, const web::LoadError& error) override;

    // The page script's object and the parts of the wire that both sides must agree on.
    static constexpr std::string_view kPageObject = "KamuroWebBridge";
    static constexpr std::string_view kScheme = "kamurowb";
    static constexpr std::string_view kQueueHasMessageHost = "__KAMUROWVJB_QUEUE_MESSAGE__";
    static constexpr std::string_view kDeliveryFunction = "_handleMessageFromNative";
    static constexpr std::string_view kCallbackIdPrefix = "km_cb_";
    static constexpr std::string_view kPageScriptResource = "KMPageRelay.js.txt";

protected:
    KMPageRelay() = default;

private:
    void _platformSpecificSetup(const std::shared_ptr<web::WebView>& webView,
                                std::weak_ptr<web::WebViewDelegate> webViewDelegate, Handler handler,
                                std::optional<std::string> resourceDirectory);
    void _sendData(const Data& data, ResponseCallback responseCallback, const std::optional<std::string>& handlerName);
    void _inOrderOnMain(std::function<void(KMPageRelay&)> work);
    void _sendOnMain(const Data& data, ResponseCallback responseCallback, const std::optional<std::string>& handlerName);
    void _queueMessage(boost::json::object message);
    void _dispatchMessage(const boost::json::object& message);
    void _flushMessageQueue();
    void _handleQueue(const std::optional<std::string>& queueText);
    void _handleMessage(const boost::json::object& message);
    void _injectPageScript();
    void _releaseStartupMessageQueue();
    bool _isOwnWebView(const web::WebView& webView) const;
    bool _servesCurrentPage() const;
    static void _log(std::string_view action, const boost::json::value& json);

    std::weak_ptr<web::WebView> _webView;
    std::weak_ptr<web::WebViewDelegate> _webViewDelegate;
    Handler _messageHandler;
    std::map<std::string, Handler> _messageHandlers;
    std::map<std::string, ResponseCallback> _responseCallbacks;
    std::int64_t _uniqueId = 0;
    // Present from creation until the first finished load has released it.
    std::optional<std::vector<boost::json::object>> _startupMessageQueue = std::vector<boost::json::object>();
    bool releasingStartupQueue_ = false;   // the first finish is waiting for its injection check
    std::optional<std::string> _resourceBundle;
    std::uint64_t _numRequestsLoading = 0;
    std::mutex _sendMutex;
    std::uint64_t _sendsOnTheWay = 0;   // sends posted to the UI thread and not yet run; under _sendMutex
};
