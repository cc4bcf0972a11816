#include "app/KMDevelopmentCommands.h"

#include "app/KMServerSettingViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace KMDevelopmentCommands {

std::optional<std::string> pushServerSettings() {
    const auto window = ui::Application::shared().keyWindow();
    const auto root = window ? window->rootViewController() : nullptr;
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root);
    if (!navigation && root) navigation = root->navigationController();
    if (!navigation) return "the key window shows no navigation stack to push the server settings on";
    navigation->pushViewController(KMServerSettingViewController::create(), true);
    return std::nullopt;
}

}  // namespace KMDevelopmentCommands
