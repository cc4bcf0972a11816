/*
 * Defines a view controller test double that appends each of its five appearance callbacks to a
 * caller-owned vector of strings, tagged with its name, so tests can compare the exact order of
 * calls across several screens.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace uitest {

// A screen that writes its appearance calls into a shared log as "<name> <call>".
class LoggingScreen : public ui::ViewController {
public:
    LoggingScreen(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    void viewDidLoad() override { log_.push_back(name_ + " did-load"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + " will-appear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + " did-appear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + " will-disappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + " did-disappear"); }

private:
    std::string name_;
    // Held by reference, so the vector passed in must outlive the screen, and every screen given
    // the same vector interleaves its entries there.
    std::vector<std::string>& log_;
};

using Log = std::vector<std::string>;

}  // namespace uitest
