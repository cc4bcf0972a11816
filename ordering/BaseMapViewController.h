#pragma once

#include <memory>
#include <optional>

#include "KMUIKit/KMHomeContainerViewController.h"
#include "ordering/AJBaseMapView.h"
#include "ordering/MapViewStatus.h"
#include "platform/ui/ImageView.h"

// The base of every map screen: borrows the one shared map while on top, gives it back with
// its look saved when it leaves (leaving a still picture for the transition), and brings the
// map back to the user's position.
class BaseMapViewController : public KMHomeContainerViewController,
                              public sdk::MapViewDelegate,
                              public sdk::MapSearchDelegate {
public:
    static constexpr double kLocateDelay = 1.0;
    static constexpr int kNoLevel = -1;

    static void instantiateMapView();
    static std::shared_ptr<AJBaseMapView> sharedMapView();
    // How many map screens live now.
    static int liveCount();

    void setMapCenter(device::Coordinate center, int mapLevel, bool animate);
    void localCarAnimation(bool animated);
    void checkAndLocateCar();
    void locateCar() { localCarAnimation(false); }
    void delaySelectCenter();
    bool isVisible() const { return isVisible_; }

    std::shared_ptr<AJBaseMapView> mapView() const { return mapView_.lock(); }
    std::shared_ptr<ui::ImageView> placeHolder() const { return placeHolder_; }

    // Map delegate: every point gets the location picture.
    std::shared_ptr<sdk::MapAnnotationView> viewForAnnotation(
        sdk::MapView& map, const std::shared_ptr<sdk::MapPointAnnotation>& annotation) override;
    // Search delegate: the address of a position; a hook for the screens.
    void reverseGeocodeDone(sdk::MapSearch&, const sdk::ReverseGeocodeRequest&, const sdk::ReverseGeocodeResponse&) override {}

    ~BaseMapViewController() override;

protected:
    BaseMapViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Called once per screen, the first time it receives the map.
    virtual void initializeMap(AJBaseMapView& /*map*/) {}
    void restoreMapStatus();
    std::shared_ptr<ui::ImageView> createPlaceHolder();
    // Whether a coordinate holds a position: a zero latitude or a zero longitude counts as none
    // (0, 0 is the unset value).
    static bool isKnownCoordinate(device::Coordinate c) { return c.latitude != 0 && c.longitude != 0; }

    std::weak_ptr<ui::View> mapContainer;   // made and set by each screen as its view loads

private:
    void dropPlaceHolder();

    std::weak_ptr<AJBaseMapView> mapView_;
    std::optional<MapViewStatus> state_;
    ui::Rect mapFrame_;
    bool isMapInteractive_ = true;
    std::shared_ptr<ui::ImageView> placeHolder_;
    device::Coordinate tmpCoordinate_;
    int tmpMapLevel_ = kNoLevel;
    bool isVisible_ = false;
};
