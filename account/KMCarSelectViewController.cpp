/*
 * Lists the user's cars in a table whose rows are the cars followed by one fixed add row. Every
 * appearance shows the loading HUD and asks for the car list again. On success the list is copied
 * from the shared profile model and the table reloads; on failure a toast shows the error and the
 * old rows stay. Tapping a car moves the radio mark to it, stores its id in carId, reports the
 * whole list and that id to the delegate, and pops the chooser. Tapping the add row pushes the
 * add-car screen.
 */
#include "account/KMCarSelectViewController.h"

#include "KMKit/KMUserCarModel.h"
#include "KMKit/KMUserProfileModel.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMAddUserCarViewController.h"
#include "account/KMCarCell.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kAddCellIdentifier = "addCell";
constexpr std::int64_t kListOrder = 0;

// Builds the add row: a centred plus icon stretched over the content view, with no selection
// highlight and a spoken label for accessibility.
std::shared_ptr<ui::TableViewCell> makeAddCell() {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kAddCellIdentifier);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    const auto content = cell->contentView();
    auto plus = ui::make<ui::ImageView>(ui::Image::named("IconAdd"));
    plus->setFrame(content->bounds());
    plus->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    plus->contentMode = ui::ContentMode::Center;
    plus->setBackgroundColor(KMKit::mainBgColor());
    plus->accessibilityLabel = "添加车辆";
    content->addSubview(plus);
    return cell;
}

}  // namespace

std::shared_ptr<KMCarSelectViewController> KMCarSelectViewController::create() {
    return ui::make<KMCarSelectViewController>();
}

void KMCarSelectViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    carTableView = ui::TableView::create(view()->bounds());
    carTableView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    carTableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    carTableView->setBackgroundColor(KMKit::mainBgColor());
    carTableView->dataSource = KMKit::weakSelf(this);
    carTableView->delegate = KMKit::weakSelf(this);
    // Both cell kinds are registered here because cellForRowAtIndexPath only dequeues and never
    // builds a cell itself.
    carTableView->registerCell(KMCarCell::kReuseIdentifier, [] { return KMCarCell::create(); });
    carTableView->registerCell(kAddCellIdentifier, makeAddCell);
    view()->addSubview(carTableView);
    view()->setBackgroundColor(KMKit::mainBgColor());
    setTitle("选择车辆");
}

void KMCarSelectViewController::viewWillAppear(bool animated) {
    KMBaseViewController::viewWillAppear(animated);
    reloadCars();
}

void KMCarSelectViewController::reloadCars() {
    showLoadingHUD();
    KMBFRequest::carListRequestWithResult(
        [weak = KMKit::weakSelf(this)](auto, const KMRequestError& error, auto) {
            const auto self = weak.lock();
            if (!self) return;   // the chooser is gone
            self->hiddenLoadingHUD();
            // On failure carArray is left as it was, so the rows already shown stay on screen.
            if (error.errorCode != 0) return KMToast::showHUDWithText(error.errorMessage);
            // The request fills the shared profile model, and the list is read from there rather
            // than from the callback's arguments.
            self->carArray = KMUserProfileModel::sharedModel()->userCarArray;
            self->carTableView->reloadData();
        },
        kListOrder);
}

// One row per car plus the add row, so an empty list still shows a single add row.
std::size_t KMCarSelectViewController::numberOfRowsInSection(ui::TableView&, std::size_t) { return carArray.size() + 1; }

std::shared_ptr<ui::TableViewCell> KMCarSelectViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
    // Rows past the cars are the add row: with 3 cars, rows 0 to 2 are cars and row 3 adds a car.
    if (indexPath.row >= carArray.size()) return tableView.dequeueReusableCellWithIdentifier(kAddCellIdentifier);
    auto cell = std::static_pointer_cast<KMCarCell>(tableView.dequeueReusableCellWithIdentifier(KMCarCell::kReuseIdentifier));
    const auto& car = *carArray[indexPath.row];
    cell->setCar(car);
    // A car is marked only when both it and carId have an id and the two match; a car without an
    // id is never marked.
    if (car.carId && car.carId == carId) {
        cell->selectItem();
    } else {
        cell->deSelectItem();
    }
    return cell;
}

double KMCarSelectViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

void KMCarSelectViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row < carArray.size()) return chooseCar(indexPath.row);
    addCar();
}

void KMCarSelectViewController::chooseCar(std::size_t row) {
    const auto car = carArray[row];
    // A car without an id is reported, and stored, as an empty string.
    const std::string chosen = car->carId.value_or("");
    // Visible marks are cleared only when the choice changes; rows off screen get the right mark
    // from cellForRowAtIndexPath when they are shown again.
    if (chosen != carId.value_or("")) {
        for (const auto& visible : carTableView->visibleCells()) {
            if (const auto card = std::dynamic_pointer_cast<KMCarCell>(visible)) card->deSelectItem();
        }
        carId = chosen;
    }
    // The tapped row is marked even when the choice did not change; the cast check skips the mark
    // when no card cell is returned for the row.
    if (const auto card = std::dynamic_pointer_cast<KMCarCell>(carTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)))) {
        card->selectItem();
    }
    // The delegate gets the list as this chooser last loaded it, and then the chooser closes.
    if (const auto listener = delegate.lock()) listener->onCarSelected(carArray, chosen);
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

void KMCarSelectViewController::addCar() {
    if (const auto navigation = navigationController()) {
        // When the add-car screen closes, viewWillAppear runs again and reloads the list, so a new
        // car shows up here.
        navigation->pushViewController(KMAddUserCarViewController::create(-1), true);
    }
}
