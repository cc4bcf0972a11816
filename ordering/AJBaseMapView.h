#pragma once

#include <memory>

#include "KMKit/LocationCacheDelegate.h"
#include "ordering/AJPositionView.h"
#include "platform/sdk/MapSearch.h"
#include "platform/sdk/MapView.h"

class BaseMapViewController;

// The application's one map: the map service's view with the centre pin, the mark that follows
// the phone's position, a search object, and the flag the screens use to tell a user's drag
// from a move of their own. Made by the first map screen that comes into view, never freed.
class AJBaseMapView : public sdk::MapView,
                      public LocationCacheFirstLocationDelegate,
                      public LocationCacheUpdateDelegate {
public:
    static constexpr double kFirstFixDelay = 0.1;

    static std::shared_ptr<AJBaseMapView> create(const ui::Rect& frame);

    std::weak_ptr<AJPositionView> positionView;
    std::shared_ptr<sdk::MapSearch> search;
    std::weak_ptr<sdk::MapPointAnnotation> locationAnnotation;
    std::weak_ptr<BaseMapViewController> lastMapViewController;
    bool dragFlag = false;   // false while the application moves the map itself

    void didFirstLocationArrived(const device::Location& location) override;
    void didLocationUpdated(const device::Location& location) override;
    void firstPositionFixed(const device::Location& location);
    // A line from the centre to the location mark.
    void updateArrowLine();

    ~AJBaseMapView() override;

protected:
    using sdk::MapView::MapView;
    void init() override;
    void layoutSubviews() override;
};
