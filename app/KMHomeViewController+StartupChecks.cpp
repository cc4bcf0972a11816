// The home's four one-shot start-up checks (update prompt, unrated order, banners, city
// notice) and the orders badge.
#include "KMKit/KMAppInitModel.h"
#include "KMKit/KMBannerModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMAlertView.h"
#include "KMUIKit/KMNotificationView.h"
#include "KMUIKit/WeakSelf.h"
#include "app/KMHomeViewController.h"
#include "platform/base/SharedValue.h"
#include "platform/base/Text.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr std::size_t kOrdersTab = 1;
// This is the index of the second button title ("更新") given to the update alert in
// remindUpdateLoad.
constexpr long kUpdateButton = 1;   // "更新"
constexpr double kNoticeHeight = 450;

// Whether the city notice was shown in this run of the process.
bool& cityNoticeShown() {
    // This is a function-local static, so the flag lasts for the whole process, not for one home.
    // A home rebuilt by goHomeViewController still sees the notice as shown.
    static base::SharedValue<bool> shown;
    return *shown;
}

}  // namespace

// Runs the first check whose flag is still false, setting the flag before the call so that a check
// calling back in here moves on to the next one. Each check calls back when it ends without
// showing anything. For example, on an up-to-date app the first call runs remindUpdateLoad, which
// returns here and starts loadOrderWithoutRating. Because isBannerLoaded stays false until the
// banner check, viewDidAppear keeps calling this until then.
void KMHomeViewController::checkAutoLoad() {
    if (!isRemindUpdateLoaded) {
        isRemindUpdateLoaded = true;
        return remindUpdateLoad();
    }
    if (!isRatingLoaded) {
        isRatingLoaded = true;
        return loadOrderWithoutRating();
    }
    if (!isBannerLoaded) {
        isBannerLoaded = true;
        return loadBannerView();
    }
    if (!isNotifiLoaded) {
        isNotifiLoaded = true;
        loadNotifiView();
    }
}

void KMHomeViewController::remindUpdateLoad() {
    const auto config = KMAppInitModel::sharedModel();
    // A missing offered version is compared as an empty string.
    const std::string offered = config->ios_app_ver.value_or("");
    const bool current = VersionCompare::isAboveSoftwareVersion(offered);
    auto& defaults = base::UserDefaults::standard();
    const auto announced = defaults.stringForKey("ios_app_ver");
    // The prompt is skipped when the running app is current, or when this exact offered version
    // was already announced. Either way the chain goes on.
    if (current || (announced && config->ios_app_ver && *announced == offered)) return checkAutoLoad();
    auto alert = KMAlertView::create("版本更新", config->ios_app_des, KMKit::weakSelf(this), {"取消", "更新"});
    alert->setMessageColor(std::nullopt, 0, false);
    alert->tag = kUpdateAlertTag;
    alert->show();
    // The version is stored when the alert is shown, so it is announced once even if the user
    // cancels.
    defaults.setString("ios_app_ver", offered);
    defaults.synchronize();
}

void KMHomeViewController::alertView(KMAlertView& alert, long clickedButtonAtIndex) {
    if (alert.tag != kUpdateAlertTag) return;
    // Alerts with other tags are ignored. Any button other than the update button continues the
    // chain.
    if (clickedButtonAtIndex != kUpdateButton) return checkAutoLoad();
    // The user leaves for the new version; the chain waits for the next appearance.
    if (const auto url = KMAppInitModel::sharedModel()->ios_app_url) ui::Application::shared().openURL(*url);
}

void KMHomeViewController::loadOrderWithoutRating() {
    // A logged-out user skips straight to the banner check.
    if (!KMUserProfileModel::sharedModel()->isLogin) return checkAutoLoad();
    KMBFRequest::orderWithoutRatingRequestWithResult(KMKit::weakCallback(
        this, [](KMHomeViewController& self, std::shared_ptr<net::Operation>, const KMRequestError& error,
                 const KMResponseData& data) {
            const auto* answer = data.answer();
            const auto* orderValue = answer ? answer->if_contains("orderid") : nullptr;
            std::int64_t orderId = 0;
            if (orderValue) {
                if (const auto* text = orderValue->if_string()) orderId = base::text::integerValue(*text);
                // The order id may come as decimal text or as an int64. Any other kind leaves it
                // at 0, which ends this check.
                if (orderValue->is_int64()) orderId = orderValue->get_int64();
            }
            auto& defaults = base::UserDefaults::standard();
            auto rated = defaults.dictionaryForKey("isWithoutRating").value_or(boost::json::object());
            const std::string key = std::to_string(orderId);
            // For example, orderid 57 gives the key "57". If "isWithoutRating" already holds "57",
            // or the request failed, or the id is not positive, the chain moves on.
            if (error.errorCode != 0 || orderId <= 0 || rated.contains(key)) return self.checkAutoLoad();
            // The order is recorded before its page opens, so each order is offered for rating
            // only once.
            rated[key] = orderId;
            defaults.setObject("isWithoutRating", std::move(rated));
            defaults.synchronize();
            // Nothing calls checkAutoLoad here. Because isBannerLoaded is still false, the home's
            // next viewDidAppear resumes the chain.
            KMBridgedWebViewController::pushOrderCommentViewController(self.shared_from_this(), key);
        }));
}

void KMHomeViewController::loadBannerView() {
    // The answer keeps the home alive until it has run.
    KMBFRequest::bannerRequestWithResult(
        [self = std::static_pointer_cast<KMHomeViewController>(shared_from_this())](
            std::shared_ptr<net::Operation>, const KMRequestError& error, std::shared_ptr<KMBannerModel> model) {
            if (error.errorCode != 0 || !model) return;   // the chain ends for this run
            auto& defaults = base::UserDefaults::standard();
            // Banners with a uid above the stored "banner_display" count as new, and the highest
            // uid seen is stored. For example, with a stored 5 and uids 3, 7 and 9, banners 7 and
            // 9 pop up and 9 is stored, so each banner pops up once.
            const std::int64_t last = defaults.integerForKey("banner_display");
            const auto read = defaults.dictionaryForKey("isReadDict").value_or(boost::json::object());
            // The unread set is rebuilt from every answer, counting message ids that are absent
            // from "isReadDict".
            self->unreadMessageDict = boost::json::object();
            std::int64_t highest = last;
            std::vector<std::shared_ptr<KMBannerItemModel>> fresh;
            for (const auto& item : model->banner) {
                if (!item) continue;
                if (item->uid > last) fresh.push_back(item);
                highest = std::max(highest, item->uid);
                // A banner without a message id is no message: nothing to count or mark read.
                const std::string id = item->message_id.value_or("");
                // Only the keys matter; the stored value is an empty string.
                if (!id.empty() && !read.contains(id)) self->unreadMessageDict[id] = "";
            }
            self->setMessageUnreadCount();
            defaults.setInteger("banner_display", highest);
            // With nothing new the chain goes on. Otherwise the popup is shown, and bannerClosed
            // continues the chain.
            if (fresh.empty()) return self->checkAutoLoad();
            auto popup = KMBannerScrollView::create();
            popup->setBannerDelegate(self);
            popup->showWithBanners(fresh, self->view());
        });
}

void KMHomeViewController::bannerClosed() {
    // The badge is refreshed after closing because taps in the popup may have read messages
    // through readMessageId.
    checkAutoLoad();
    setMessageUnreadCount();
}

void KMHomeViewController::bannerTapGestureClick(const std::string& url, const std::string& messageId) {
    // The banner's message is marked read before its page opens.
    readMessageId(messageId);
    if (const auto navigation = navigationController()) {
        navigation->pushViewController(KMBridgedWebViewController::initWithUrl(url), true);
    }
}

void KMHomeViewController::loadNotifiView() {
    auto& defaults = base::UserDefaults::standard();
    const auto hidden = defaults.stringForKey(KMNotificationView::kHiddenNoticeKey);
    const auto cityKey = defaults.stringForKey("last_city_id").value_or("");
    const auto& notices = KMAppInitModel::sharedModel()->citymsg;
    const auto* notice = notices ? notices->if_contains(cityKey) : nullptr;
    const auto* text = notice ? notice->if_string() : nullptr;
    // The notice for the stored "last_city_id" is shown only if citymsg holds non-empty text for
    // it, it has not been shown in this process, and it is not the same text stored under
    // kHiddenNoticeKey. This is the last check, so the chain ends either way.
    if (!text || cityNoticeShown() || text->empty() || (hidden && *hidden == *text)) return;
    cityNoticeShown() = true;
    auto host = KMAlertView::create();
    // The content is 30 points narrower than the home: a 320-wide view gives 290 × 450.
    host->setContentView(KMNotificationView::initWithFrame({0, 0, view()->bounds().width() - 30, kNoticeHeight}));
    host->show();
}

void KMHomeViewController::tongzhi() {
    const std::int64_t count = base::UserDefaults::standard().integerForKey("badgeNumber");
    // A count of zero leaves the badge as it is. Only selecting the orders tab clears it.
    if (count != 0) setBadgeValue(std::to_string(count), kOrdersTab);
}
