#include "app/KMOpenNativeBridgeAction.h"

#include <boost/json/object.hpp>
#include <functional>
#include <map>

#include "KMUIKit/BridgedWebView/KMOpenMessageUrlController.h"
#include "account/KMAddUserCarViewController.h"
#include "ordering/KMDiscountMapViewController.h"
#include "ordering/KMOrderMapViewController.h"
#include "ordering/KMUseCashMapViewController.h"
#include "orders/KMComplainViewController.h"
#include "orders/KMOrderDetailViewController.h"
#include "payment/KMOnlinePayViewController.h"
#include "platform/ui/NavigationController.h"

namespace {

using PageMaker = std::function<std::shared_ptr<KMBaseViewController>()>;

// The pages a command may open, by their identifiers.
std::map<std::string, PageMaker> pageTable() {
    return {
        {KMOpenMessageUrlController::viewControllerIdentify(), [] { return ui::make<KMOpenMessageUrlController>(); }},
        {KMOrderMapViewController::viewControllerIdentify(), [] { return ui::make<KMOrderMapViewController>(); }},
        {KMDiscountMapViewController::viewControllerIdentify(), [] { return ui::make<KMDiscountMapViewController>(); }},
        {KMUseCashMapViewController::viewControllerIdentify(), [] { return ui::make<KMUseCashMapViewController>(); }},
        {KMComplainViewController::viewControllerIdentify(), [] { return KMComplainViewController::create(); }},
        {KMAddUserCarViewController::viewControllerIdentify(), [] { return KMAddUserCarViewController::create(); }},
        {KMOnlinePayViewController::viewControllerIdentify(), [] { return KMOnlinePayViewController::create(); }},
        {KMOrderDetailViewController::viewControllerIdentify(), [] { return KMOrderDetailViewController::create(); }},
    };
}

}  // namespace

void KMOpenNativeBridgeAction::startCommand(const KMPageRelay::Data& data, bool visible) {
    startCommand(data.value_or(boost::json::value()), visible, getCurrentViewController());
}

void KMOpenNativeBridgeAction::startCommand(const KMPageRelay::Data& data) {
    startCommand(data.value_or(boost::json::value()), true, getCurrentViewController());
}

bool KMOpenNativeBridgeAction::startCommand(const boost::json::value& data, bool visible,
                                            const std::shared_ptr<ui::ViewController>& viewController) {
    if (!visible) return false;
    const auto* command = data.if_object();
    if (!command) return false;
    const auto* inner = command->if_contains("data");
    params = inner ? *inner : boost::json::value();
    const auto* name = command->if_contains("name");
    if (!name || !name->is_string()) return false;
    const auto table = pageTable();
    const auto found = table.find(std::string(name->get_string()));
    const auto navigation = viewController ? viewController->navigationController() : nullptr;
    if (found == table.end() || !navigation) return false;
    auto page = found->second();
    page->setInitData(params.is_object() ? params.get_object() : boost::json::object());
    navigation->pushViewController(page, true);
    return true;
}
