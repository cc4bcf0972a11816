#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class KMBaseViewController;
namespace boost::json {
class object;
}
namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

// The one way to customer service: by the start-up configuration it opens the service's web
// page, offers a call to the hotline within the service hours, or starts a chat conversation,
// connects the messaging client with its token and opens the chat screen. Each place that
// offers customer service holds one, made with the settings of that place; it keeps its host
// screen weakly.
class KMCSConversationLauncher : public std::enable_shared_from_this<KMCSConversationLauncher> {
public:
    struct Settings {
        // Sent as "callcenter_source" when present.
        std::optional<std::string> source;
        // The screen whose loading indicator shows and hides.
        std::weak_ptr<KMBaseViewController> hostScreen;
        // Whether the indicator shows over the key window rather than over the host's view.
        bool loadingOverKeyWindow = false;
        // Where the service's web page is pushed; none: this launch never opens it.
        std::function<std::shared_ptr<ui::NavigationController>()> servicePageNavigation;
    };

    static std::shared_ptr<KMCSConversationLauncher> create(Settings settings);
    virtual ~KMCSConversationLauncher() = default;
    // The side drawer's row: source "profile_center", indicator over the key window, the web
    // page on the home's navigation stack.
    static std::shared_ptr<KMCSConversationLauncher> forSideDrawer(
        const std::shared_ptr<KMBaseViewController>& drawer, std::weak_ptr<ui::NavigationController> homeNavigation);
    // The order detail's hint row: source "order_detail", indicator over the detail, the web
    // page on the detail's navigation stack.
    static std::shared_ptr<KMCSConversationLauncher> forOrderDetail(const std::shared_ptr<KMBaseViewController>& detail);
    // A page's "callcenter" command: the command's "data" text as source, the calling page's
    // screen as host; nullptr (nothing to launch) when that screen is not one of the
    // application's base screens. Never opens the service's web page.
    static std::shared_ptr<KMCSConversationLauncher> forCallcenterCommand(
        const std::shared_ptr<ui::ViewController>& pageScreen, const boost::json::object& command);

    // Runs one launch.
    virtual void showCSViewController();
    // The second start after the messaging client rejected the first token.
    void reConnect();
    // Hides the host's loading indicator, then shows the text in the toast when there is one;
    // nothing when the host has gone.
    void hiddenHUDAndShowText(const std::optional<std::string>& text);

    const Settings& settings() const { return settings_; }

    // Whether the local time lies within the service hours.
    static bool isWithinServiceHours();
    // Whether a launch now would only show the service-hours alert: the configuration sends
    // customer service to the hotline (no service page opens from this place) outside the hours.
    bool showsServiceHoursAlert() const;

    // Service hours, as the local time's "HHmm" read as a number.
    static constexpr int kServiceOpens = 800;
    static constexpr int kServiceCloses = 2100;

protected:
    KMCSConversationLauncher() = default;   // stand-ins in tests of the places that hold one

private:
    explicit KMCSConversationLauncher(Settings settings) : settings_(std::move(settings)) {}
    bool openServicePage(const std::string& serviceExtend);
    void offerHotline();
    void startConversation(bool resetToken);

    Settings settings_;
};
