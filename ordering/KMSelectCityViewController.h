#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMKit/KMCityModel.h"
#include "KMKit/LocationCacheDelegate.h"
#include "KMUIKit/KMAlertViewDelegate.h"
#include "platform/base/Timer.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The start-up screen that settles the service city when no last position is known: it waits
// up to 5 s (longer while the location permission is undecided) for a fix, then lists the
// served cities. When the server places the user in a city it goes on at once; otherwise the
// user picks a city and confirms it, which stores the city's centre as the last position.
// Then the one-time help or the home follows. It holds its location listening weakly: a freed
// screen drops out of the location cache's listeners.
class KMSelectCityViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public KMAlertViewDelegate,
                                   public ui::AlertControllerDelegate,
                                   public LocationCacheFirstLocationDelegate,
                                   public LocationCacheUpdateDelegate {
public:
    static std::shared_ptr<KMSelectCityViewController> create();

    // The screen's views, as its layout supplies them.
    std::shared_ptr<ui::ImageView> launchImageView;
    std::shared_ptr<ui::ActivityIndicator> locationIndicatorView;
    std::shared_ptr<ui::Label> locationAddressLabel;
    std::shared_ptr<ui::TableView> cityTableView;
    std::shared_ptr<ui::Button> confirmButton;     // enabled only while a city is selected
    std::shared_ptr<ui::Button> refreshButton;

    std::vector<std::shared_ptr<KMCityModel>> cityArray;
    std::optional<std::string> citySelectMessage;
    // The pending check; the run loop owns it (and it the screen) until it fires.
    std::weak_ptr<base::Timer> gpsCheckTimer;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void refreshAction();
    void confirmAction();
    void requestCityList();

    std::size_t numberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void alertView(KMAlertView& alertView, long clickedButtonAtIndex) override;
    void alertView(ui::AlertController& alert, std::size_t clickedButtonAtIndex) override;
    void didFirstLocationArrived(const device::Location& location) override;
    void didLocationUpdated(const device::Location& location) override;

    static constexpr double kGPSWait = 5.0;

protected:
    KMSelectCityViewController() = default;

private:
    void scheduleGPSCheck();
    void gpsCheck();
    void stopListening();
    void confirmSelectedCity(long buttonIndex);
    void leave();
    bool listening_ = false;
    bool leaveOnAppearing_ = false;
    bool checkPending_ = false;
};
