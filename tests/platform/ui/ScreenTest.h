#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/Window.h"
#include "tests/platform/ui/ScreenLog.h"
#include "tests/support/TaskEnvironment.h"

namespace uitest {

// A window and a log of the appearance calls of the screens made by screen(), for tests of
// screens and the containers that show them.
class ScreenTest : public ::testing::Test {
protected:
    testsupport::TaskEnvironment env;
    Log log;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();

    // A screen titled `name` that logs its calls as "<name> <call>".
    std::shared_ptr<LoggingScreen> screen(const std::string& name) {
        auto s = ui::make<LoggingScreen>(name, log);
        s->setTitle(name);
        return s;
    }
    // Shows `root` in the window, then clears the log of what that sent.
    void show(const std::shared_ptr<ui::ViewController>& root) {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        log.clear();
    }
};

}  // namespace uitest
