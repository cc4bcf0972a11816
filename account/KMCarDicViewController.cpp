/*
 * Lists car series as table rows and reports the one tapped. viewDidLoad copies the object entries
 * of `series` into _carDicArr, and each row indexes into that copy. A tap sends the series' name
 * and id text to the weakly held delegate, and the controller itself stays on screen.
 */
#include "account/KMCarDicViewController.h"

#include "KMKit/KMJSONConvert.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"

namespace {

constexpr const char* kCarTypeCellIdentifier = "CarTypes";
constexpr double kBarsHeight = 64;

// A missing name or one that cannot be read as text gives an empty string.
std::string nameOf(const boost::json::object& series) {
    std::optional<std::string> name;
    if (const auto* value = series.if_contains("name")) KMJSONConvert::readText(name, *value);
    return name.value_or("");
}

}  // namespace

std::shared_ptr<KMCarDicViewController> KMCarDicViewController::create() { return ui::make<KMCarDicViewController>(); }

// A text id is returned as it stands ("12" stays "12"), and a number id goes through
// stringValue(). A missing, null, boolean, array or object id gives an empty string.
std::string KMCarDicViewController::idTextOf(const boost::json::object& series) {
    const auto* id = series.if_contains("id");
    if (!id) return {};
    if (const auto* text = id->if_string()) return std::string(*text);
    if (!id->is_number()) return {};
    const auto number = KMJSONConvert::numberFrom(*id);
    return number ? number->stringValue() : std::string();
}

void KMCarDicViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("选择车系");
    // Only series objects can be listed and chosen.
    for (const auto& value : series) {
        if (const auto* object = value.if_object()) _carDicArr.push_back(*object);
    }
    const ui::Rect bounds = view()->bounds();
    carListTableView = ui::TableView::create({0, 0, bounds.width(), bounds.height() - kBarsHeight});
    carListTableView->dataSource = KMKit::weakSelf(this);
    carListTableView->delegate = KMKit::weakSelf(this);
    carListTableView->showsVerticalScrollIndicator = false;
    carListTableView->separatorStyle = ui::TableViewCellSeparatorStyle::SingleLine;
    carListTableView->separatorColor = KMKit::tableSeparateColor();
    view()->addSubview(carListTableView);
}

std::size_t KMCarDicViewController::numberOfRowsInSection(ui::TableView&, std::size_t) { return _carDicArr.size(); }

std::shared_ptr<ui::TableViewCell> KMCarDicViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCarTypeCellIdentifier);
    // When no cell can be reused, a new one is created with the same identifier.
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCarTypeCellIdentifier);
    cell->textLabel()->font = KMKit::normalFontWithSize(17);
    // When the row is out of range, a reused cell keeps the text from its previous use.
    if (indexPath.row < _carDicArr.size()) cell->textLabel()->setText(nameOf(_carDicArr[indexPath.row]));
    return cell;
}

void KMCarDicViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // The row is deselected first, so its highlight clears even when the row is out of range.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row >= _carDicArr.size()) return;
    const auto& chosen = _carDicArr[indexPath.row];
    // When the delegate is gone, the tap has no effect.
    if (const auto listener = delegate.lock()) listener->didSelectedCarDic(nameOf(chosen), idTextOf(chosen));
}
