#pragma once

#include <memory>
#include <vector>

#include "KMUIKit/KMBaseViewController.h"
#include "ordering/SearchItem.h"
#include "platform/device/Location.h"
#include "platform/sdk/MapSearch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

// The address search pushed by a map screen: every change of the typed text asks the map
// service for places of that name in the current city; the places of each answer fill the
// list, and a pick moves the opening map screen there at level 17 once it is back in view.
// While open it answers the shared map's search object.
class KMSearchViewController : public KMBaseViewController,
                               public ui::TextFieldDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public sdk::MapSearchDelegate {
public:
    static constexpr int kPickedPlaceLevel = 17;
    static constexpr const char* kDefaultCity = "北京";

    static std::shared_ptr<KMSearchViewController> create();

    std::shared_ptr<ui::TextField> titleField;   // in the navigation bar
    std::shared_ptr<ui::TableView> tableView;
    device::Coordinate location;   // the opener's map centre; the search does not use it

    // The places listed, in the order of the answer that shows.
    const std::vector<std::shared_ptr<SearchItem>>& dataArray() const { return dataArray_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillPopback() override;

    std::size_t numberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    void placeSearchDone(sdk::MapSearch& search, const sdk::PlaceSearchRequest& request,
                         const sdk::PlaceSearchResponse& response) override;

protected:
    KMSearchViewController() = default;

private:
    // Sends a search for the field's text unless the last one sent was for the same text.
    void searchTextChanged();

    std::shared_ptr<sdk::MapSearch> search_;
    sdk::PlaceSearchRequest tipsRequest_;   // the last search sent; reused for every search
    std::vector<std::shared_ptr<SearchItem>> dataArray_;
};
