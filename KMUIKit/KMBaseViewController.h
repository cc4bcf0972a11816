#pragma once

#include <memory>
#include <optional>
#include <string>

#include <boost/json/fwd.hpp>

#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/ViewController.h"

// The base of the application's screens: a white page whose content starts below the bars,
// a back button whose action subclasses may take over (viewWillPopback), page views logged
// to the analytics service under the screen's class name, a navigation bar shown only below
// the first screen of a stack, and the loading indicator "加载中...".
//
// Pages that the "open_native" command may open declare their identifier and take their
// parameters through two hooks:
//
//     static std::string viewControllerIdentify() { return "car_edit"; }
//     std::string pageIdentify() const override { return viewControllerIdentify(); }
//     void setInitData(const boost::json::object& data) override;   // reads its own keys
class KMBaseViewController : public ui::ViewController {
public:
    ~KMBaseViewController() override;

    // The page identifier of this class. Pages hide it with their own fixed word; reaching
    // the base's is a programming error and asserts.
    static std::string viewControllerIdentify();
    // The identifier of this screen's class: its class's viewControllerIdentify().
    virtual std::string pageIdentify() const;
    // Takes the command's "data" after the screen is made and before it is pushed. Pages
    // override it; reaching the base's is a programming error and asserts.
    virtual void setInitData(const boost::json::object& data);

    // The back button's action: pops this screen, animated. Subclasses confirm, clean up or
    // go elsewhere first.
    virtual void viewWillPopback();

    // The tracked loading indicator over the screen's view or the given one; a second call
    // replaces the first.
    void showLoadingHUD();
    void showLoadingHUD(const std::shared_ptr<ui::View>& view);
    // An untracked indicator over the view that hides itself after the delay; hiddenLoadingHUD
    // leaves it alone.
    void showLoadingHUD(const std::shared_ptr<ui::View>& view, double afterDelay);
    // Hides the tracked indicator and forgets it; nothing when there is none.
    void hiddenLoadingHUD();
    // Hides the tracked indicator, then shows the text in the toast when there is one.
    void hiddenHUDAndShowText(const std::optional<std::string>& text);

    // The tracked indicator while it is shown.
    std::shared_ptr<ui::ProgressIndicator> hud;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    KMBaseViewController() = default;

private:
    std::shared_ptr<ui::ProgressIndicator> makeLoadingIndicator(ui::View& host);
};
