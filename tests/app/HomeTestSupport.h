/*
 * Sets up a shown home screen for tests. ShownHome::show makes a window key and visible, builds a
 * LoggingDrawer and the home on it, points the drawer back at the home, then puts the home at the
 * root of a navigation stack that becomes the window's root. The drawer passes each appearance
 * call to its base class first and then records it, so tests can read the order the side menu
 * sends them in.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/KMHomeViewController.h"
#include "app/KMSideContactViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace hometest {

// A drawer that logs the appearance calls the side menu sends it.
class LoggingDrawer : public KMSideContactViewController {
public:
    // Appearance names in the order they came; nothing here clears it, so a test reads every call
    // since the drawer was made.
    std::vector<std::string> log;
    void viewWillAppear(bool animated) override {
        KMSideContactViewController::viewWillAppear(animated);
        log.push_back("will-appear");
    }
    void viewDidAppear(bool animated) override {
        KMSideContactViewController::viewDidAppear(animated);
        log.push_back("did-appear");
    }
    void viewWillDisappear(bool animated) override {
        KMSideContactViewController::viewWillDisappear(animated);
        log.push_back("will-disappear");
    }
    void viewDidDisappear(bool animated) override {
        KMSideContactViewController::viewDidDisappear(animated);
        log.push_back("did-disappear");
    }

protected:
    // Not public: show builds the drawer through ui::make.
    LoggingDrawer() = default;
};

// A shown key window whose root is a navigation stack with a home (and the logging drawer).
struct ShownHome {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<LoggingDrawer> drawer;
    std::shared_ptr<KMHomeViewController> home;
    std::shared_ptr<ui::NavigationController> navigation;

    // Order matters: the home is made from the drawer, so the drawer's sideController can only be
    // set after the home exists, and the navigation stack needs the finished home before it can
    // become the window's root.
    static ShownHome show() {
        ShownHome shown;
        shown.window = ui::make<ui::Window>();
        shown.window->makeKeyAndVisible();
        shown.drawer = ui::make<LoggingDrawer>();
        shown.home = KMHomeViewController::initWithSideController(shown.drawer);
        shown.drawer->sideController = shown.home;
        shown.navigation = ui::make<ui::NavigationController>(shown.home);
        shown.window->setRootViewController(shown.navigation);
        return shown;
    }
};

}  // namespace hometest
