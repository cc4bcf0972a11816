/*
 * Address search screen. A text field in the navigation bar sends a place search through the
 * shared map's search object on each edit. Each answer replaces dataArray_ and reloads the table,
 * and tapping a row hands the place's location to the map screen that opened the search, then
 * pops. tipsRequest_ remembers the last keywords sent. Without a shared map view, search_ stays
 * null and typing sends nothing.
 */
#include "ordering/KMSearchViewController.h"

#include "KMKit/UIDevice+VersionCompare.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "ordering/BaseMapViewController.h"
#include "ordering/KMSearchTableViewCell.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kFieldWidth = 206;
constexpr double kSearchFieldHeight = 30;
constexpr double kContainerWidth = 216;

void endEditingInKeyWindow() {
    if (const auto window = ui::Window::keyWindow()) window->endEditing(true);
}

}  // namespace

std::shared_ptr<KMSearchViewController> KMSearchViewController::create() { return ui::make<KMSearchViewController>(); }

void KMSearchViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    // The screen as a shared pointer, needed for the delegate and data source assignments below.
    const auto self = std::static_pointer_cast<KMSearchViewController>(shared_from_this());

    titleField = ui::make<ui::TextField>();
    titleField->setBackgroundColor(ui::Color::whiteColor());
    titleField->placeholder = "  请输入车辆停放地址";
    titleField->font = KMKit::normalFontWithSize(16);
    // Only the field's y offset inside the 30-high container differs between the two branches (0
    // against 5); the tint is set only in the first branch.
    if (VersionCompare::isAboveVersion("7.0.0")) {
        titleField->tintColor = KMKit::greenTextColor();
        titleField->setFrame({10, 0, kFieldWidth, kSearchFieldHeight});
    } else {
        titleField->setFrame({10, 5, kFieldWidth, kSearchFieldHeight});
    }
    titleField->delegate = self;
    titleField->addTarget(ui::ControlEvent::EditingChanged,
                          KMKit::weakCallback(this, [](KMSearchViewController& screen) { screen.searchTextChanged(); }));

    // The container is 216 wide, so the field at x 10 and 206 wide ends exactly at 10 + 206 = 216.
    auto container = ui::make<ui::View>(ui::Rect{0, 0, kContainerWidth, kSearchFieldHeight});
    container->setBackgroundColor(ui::Color::whiteColor());
    container->layer.cornerRadius = 2;
    container->setClipsToBounds(true);
    container->addSubview(titleField);
    navigationItem.setTitleView(container);

    tableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->setTableFooterView(ui::make<ui::View>());
    tableView->dataSource = self;
    tableView->delegate = self;
    view()->addSubview(tableView);

    if (const auto map = BaseMapViewController::sharedMapView()) {
        search_ = map->search;
        // Makes this screen the delegate of the map's shared search object, so its answers come to
        // placeSearchDone.
        search_->delegate = std::static_pointer_cast<sdk::MapSearchDelegate>(self);
    }
    dataArray_.clear();
}

void KMSearchViewController::viewDidAppear(bool animated) {
    KMBaseViewController::viewDidAppear(animated);
    titleField->becomeFirstResponder();
}

void KMSearchViewController::viewWillPopback() {
    endEditingInKeyWindow();
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

void KMSearchViewController::searchTextChanged() {
    // The last city stored in user defaults, or kDefaultCity when that value is missing or empty.
    auto city = base::UserDefaults::standard().stringForKey("last_city_name").value_or("");
    if (city.empty()) city = kDefaultCity;
    // Nothing is sent when the text equals the last keywords sent, even if the city has changed
    // since then.
    if (!search_ || tipsRequest_.keywords == titleField->text()) return;
    tipsRequest_.keywords = titleField->text();
    tipsRequest_.city = std::move(city);
    // Sent without waiting for the one before: each answer replaces the list as it comes.
    search_->placeSearch(tipsRequest_);
}

void KMSearchViewController::placeSearchDone(sdk::MapSearch&, const sdk::PlaceSearchRequest&,
                                             const sdk::PlaceSearchResponse& response) {
    // Cleared and reloaded first, so an empty answer leaves an empty list.
    dataArray_.clear();
    tableView->reloadData();
    if (response.places.empty()) return;
    // If the text has changed since the request was sent, a new search goes out; this answer still
    // fills the list in the meantime. An empty answer never reaches this check.
    if (tipsRequest_.keywords != titleField->text()) searchTextChanged();
    for (const auto& place : response.places) {
        auto item = SearchItem::create();
        item->title = place.name;
        item->addres = place.address;
        item->location = place.location;
        dataArray_.push_back(std::move(item));
    }
    tableView->reloadData();
}

std::size_t KMSearchViewController::numberOfRowsInSection(ui::TableView&, std::size_t) { return dataArray_.size(); }

std::shared_ptr<ui::TableViewCell> KMSearchViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<KMSearchTableViewCell>(
        table.dequeueReusableCellWithIdentifier(KMSearchTableViewCell::kReuseIdentifier));
    if (!cell) cell = KMSearchTableViewCell::create();
    // Rows beyond the results get blank texts.
    if (indexPath.row >= dataArray_.size()) {
        cell->titleLabel->setText("");
        cell->addressLabel->setText("");
        return cell;
    }
    const auto& item = dataArray_[indexPath.row];
    cell->titleLabel->setText(item->title);
    cell->addressLabel->setText(item->addres);
    return cell;
}

double KMSearchViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return KMSearchTableViewCell::kRowHeight;
}

void KMSearchViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row >= dataArray_.size()) return;
    // The item is copied before the screen pops.
    const auto picked = dataArray_[indexPath.row];
    endEditingInKeyWindow();
    // The opener is covered now; it applies the centre when it is back in view.
    if (const auto map = BaseMapViewController::sharedMapView())
        if (const auto opener = map->lastMapViewController.lock())
            opener->setMapCenter(picked->location, kPickedPlaceLevel, true);
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

// Dragging the results closes the keyboard.
void KMSearchViewController::scrollViewWillBeginDragging(ui::ScrollView&) { endEditingInKeyWindow(); }
