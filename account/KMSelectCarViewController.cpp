/*
 * Fetches the brand list from the server, turns it into table sections with decodeData, and feeds
 * a table whose first section is a single row holding a grid of popular-brand tiles. _carMakersArr
 * is the shared state: the popular section is always at index 0 and the letter sections follow,
 * and every table callback, the grid and the tap handlers read from it. Tapping a tile or a brand
 * row goes through chooseMaker, which keeps the brand's name and series and pushes the series
 * picker. That picker's answer comes back through didSelectedCarDic and is passed on together with
 * the kept name.
 */
#include "account/KMSelectCarViewController.h"

#include <cmath>
#include <optional>

#include "KMKit/KMJSONConvert.h"
#include "KMKit/Network/KMBFRequest.h"
#include "KMUIKit/KMToast.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "account/KMCarDicViewController.h"
#include "account/KMCarLogo.h"
#include "account/KMCarView.h"
#include "account/KMSelectCarViewCell.h"
#include "platform/base/Text.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr const char* kHotHeader = "热门品牌";
constexpr const char* kHotCellIdentifier = "hotcell";
constexpr const char* kNoPinyinTitle = "#";
constexpr int kTilesPerRow = 5;
constexpr double kSelectCarBarsHeight = 64;

// Gives the string stored at key, or an empty string when the key is missing or holds another
// type.
std::string carText(const boost::json::object& object, const char* key) {
    const auto* value = object.if_contains(key);
    if (!value) return {};
    if (const auto* text = value->if_string()) return std::string(*text);
    return {};
}

// The integer value of a brand id, a number or the leading digits of a text; nothing for
// other values, which match no brand.
std::optional<std::int64_t> idOf(const boost::json::value& value) {
    if (const auto* text = value.if_string()) return base::text::integerValue(*text);
    if (!value.is_number()) return std::nullopt;
    const auto number = KMJSONConvert::numberFrom(value);
    return number ? std::optional(number->int64Value()) : std::nullopt;
}

// Copies one brand object into a row entry. A missing or non-array models value leaves series
// empty, and the id is kept as the raw JSON value whatever its type.
KMCarMakerEntry entryOf(const boost::json::object& brand) {
    KMCarMakerEntry entry;
    entry.name = carText(brand, "name");
    if (const auto* series = brand.if_contains("models"); series && series->is_array()) entry.series = series->get_array();
    if (const auto* id = brand.if_contains("id")) entry.hotid = *id;
    entry.logo = carText(brand, "logo");
    return entry;
}

// The section title of a brand: the first character of its pinyin, "#" without one.
std::string initialOf(const boost::json::object& brand) {
    const auto characters = base::text::characters(carText(brand, "pinyin"));
    return characters.empty() ? kNoPinyinTitle : characters.front();
}

// Ids are compared by integer value, so a numeric 7 in hot matches a brand id given as the text
// "7". A brand whose id is absent or not numeric is never popular. The scan runs over the whole
// hot array for each brand.
bool isHot(const boost::json::object& brand, const boost::json::array& hot) {
    const auto* id = brand.if_contains("id");
    const auto brandId = id ? idOf(*id) : std::nullopt;
    if (!brandId) return false;
    for (const auto& hotId : hot) {
        if (idOf(hotId) == brandId) return true;
    }
    return false;
}

}  // namespace

std::vector<KMCarMakerSection> KMSelectCarViewController::decodeData(const boost::json::array& models,
                                                                     const boost::json::array& hot) {
    std::vector<KMCarMakerSection> sections;
    KMCarMakerSection popular{kHotTitle, {}};
    for (const auto& value : models) {
        const auto* brand = value.if_object();
        if (!brand) continue;
        const std::string initial = initialOf(*brand);
        // Only the last section is checked. Example: brands with pinyin "aodi", "baoma", "aerfa"
        // give the sections "a", "b", "a", because a letter that comes back later opens a new
        // section instead of joining its first one.
        if (sections.empty() || sections.back().headerTitle != initial) sections.push_back({initial, {}});
        sections.back().rowValues.push_back(entryOf(*brand));
        // A popular brand appears twice: once in its letter section and once in the popular one,
        // as two separate entries.
        if (isHot(*brand, hot)) popular.rowValues.push_back(entryOf(*brand));
    }
    // The popular section is inserted after the loop, so index 0 holds it even when no brand is
    // popular or models is empty. The table code treats section 0 as this grid.
    sections.insert(sections.begin(), std::move(popular));
    return sections;
}

std::shared_ptr<KMSelectCarViewController> KMSelectCarViewController::create() {
    return ui::make<KMSelectCarViewController>();
}

void KMSelectCarViewController::viewDidLoad() {
    KMBaseViewController::viewDidLoad();
    setTitle("选择品牌");
    const ui::Rect bounds = view()->bounds();
    // The table starts hidden and stays hidden until the first successful answer fills it.
    carListTableView = ui::TableView::create({0, 0, bounds.width(), bounds.height() - kSelectCarBarsHeight});
    carListTableView->dataSource = KMKit::weakSelf(this);
    carListTableView->delegate = KMKit::weakSelf(this);
    carListTableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    carListTableView->hidden = true;
    carListTableView->registerCell(KMSelectCarViewCell::kReuseIdentifier, [] { return KMSelectCarViewCell::create(); });
    view()->addSubview(carListTableView);
}

void KMSelectCarViewController::viewWillAppear(bool animated) {
    KMBaseViewController::viewWillAppear(animated);
    // An empty list means no answer has arrived yet, so each appearance asks again. After any
    // decoded answer the list holds at least the popular section, so it is never empty again, even
    // when models was an empty array.
    if (_carMakersArr.empty()) reloadCarMakers();
}

void KMSelectCarViewController::reloadCarMakers() {
    showLoadingHUD();
    KMBFRequest::carModelsRequestWithResult(
        [weak = KMKit::weakSelf(this)](auto, const KMRequestError& error, const KMResponseData& data) {
            const auto self = weak.lock();
            if (!self) return;   // the picker is gone; the list changes nothing
            self->hiddenLoadingHUD();
            // On failure the HUD is already hidden, a toast shows only if the server sent text,
            // and the list stays empty so the next appearance retries.
            if (error.errorCode != 0) {
                if (!error.errorMessage.empty()) KMToast::showHUDWithText(error.errorMessage);
                return;
            }
            // Returned for a missing or non-array key, and for a missing answer, so decodeData
            // always gets an array. It is static because arrayAt returns a reference.
            static const boost::json::array none;
            const boost::json::object* answer = data.answer();
            const auto arrayAt = [answer](const char* key) -> const boost::json::array& {
                const auto* value = answer ? answer->if_contains(key) : nullptr;
                return value && value->is_array() ? value->get_array() : none;
            };
            // The hot list is stored first and then passed from the member into decodeData.
            self->_hotCarMakersArr = arrayAt("hot");
            self->_carMakersArr = decodeData(arrayAt("models"), self->_hotCarMakersArr);
            self->carListTableView->hidden = false;
            self->carListTableView->reloadData();
        });
}

// ---- Table ----

std::size_t KMSelectCarViewController::numberOfSectionsInTableView(ui::TableView&) { return _carMakersArr.size(); }

std::size_t KMSelectCarViewController::numberOfRowsInSection(ui::TableView&, std::size_t section) {
    // The whole popular grid is one row, however many popular brands there are.
    if (section == 0) return 1;
    return section < _carMakersArr.size() ? _carMakersArr[section].rowValues.size() : 0;
}

std::shared_ptr<ui::TableViewCell> KMSelectCarViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
    if (indexPath.section == 0) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kHotCellIdentifier);
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kHotCellIdentifier);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        // A reused cell may still hold earlier content, so it is cleared before the shared grid
        // view is added.
        for (const auto& subview : cell->contentView()->subviews()) subview->removeFromSuperview();
        // The grid is built only once, from the popular section as it stands when this row is
        // first shown. Later displays reuse that same view.
        if (!hotCarView) initHotCarViewWithFrame({0, 0, view()->bounds().width() - 10, kHotRowHeight});
        cell->contentView()->addSubview(hotCarView);
        return cell;
    }
    auto cell = std::static_pointer_cast<KMSelectCarViewCell>(
        tableView.dequeueReusableCellWithIdentifier(KMSelectCarViewCell::kReuseIdentifier));
    const auto& rows = _carMakersArr[indexPath.section].rowValues;
    const auto& entry = rows[indexPath.row];
    cell->nameLabel->setText(entry.name);
    KMCarLogo::show(*cell->logoImageView, entry.logo);
    // The last row of each section drops its line. For example, a three-row section shows lines
    // under rows 0 and 1 only.
    cell->underLine->hidden = indexPath.row + 1 == rows.size();
    return cell;
}

std::string KMSelectCarViewController::titleForHeaderInSection(ui::TableView&, std::size_t section) {
    // Section 0 shows the long popular heading here and in its header view, while the side index
    // shows the short kHotTitle stored in _carMakersArr.
    if (section == 0) return kHotHeader;
    return section < _carMakersArr.size() ? _carMakersArr[section].headerTitle : std::string();
}

std::vector<std::string> KMSelectCarViewController::sectionIndexTitlesForTableView(ui::TableView&) {
    std::vector<std::string> titles;
    for (const auto& section : _carMakersArr) titles.push_back(section.headerTitle);
    return titles;
}

std::size_t KMSelectCarViewController::sectionForSectionIndexTitle(ui::TableView&, const std::string& title,
                                                                   std::size_t index) {
    // Jumps to the first section with that title, so a letter with several runs always lands on
    // its first run. An unknown title falls back to the index position.
    for (std::size_t section = 0; section < _carMakersArr.size(); ++section) {
        if (_carMakersArr[section].headerTitle == title) return section;
    }
    return index;
}

double KMSelectCarViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return indexPath.section == 0 ? kHotRowHeight : kBrandRowHeight;
}

double KMSelectCarViewController::heightForHeaderInSection(ui::TableView&, std::size_t) { return kHeaderHeight; }

std::shared_ptr<ui::View> KMSelectCarViewController::viewForHeaderInSection(ui::TableView& tableView,
                                                                            std::size_t section) {
    auto header = ui::make<ui::Label>(ui::Rect{0, 0, tableView.bounds().width(), kHeaderHeight});
    // A new label is made on each call, and its text comes from titleForHeaderInSection.
    header->setText(titleForHeaderInSection(tableView, section));
    header->textColor = KMKit::colorWithHexString("#666666FF");
    return header;
}

void KMSelectCarViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Section 0 has no selectable row; its tiles handle their own taps. Sections and rows out of
    // range are ignored.
    if (indexPath.section == 0 || indexPath.section >= _carMakersArr.size()) return;
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto& rows = _carMakersArr[indexPath.section].rowValues;
    if (indexPath.row < rows.size()) chooseMaker(rows[indexPath.row]);
}

// ---- The popular brands ----

void KMSelectCarViewController::initHotCarViewWithFrame(const ui::Rect& frame) {
    hotCarView = ui::make<ui::View>(frame);
    // Example: a 320-wide view gives a 310 grid, so tiles are floor(310/5) = 62 wide and floor(158
    // × 0.5) = 79 high, in two rows of five.
    const double tileWidth = std::floor(frame.width() / kTilesPerRow);
    const double tileHeight = std::floor(frame.height() * 0.5);
    const auto& hot = _carMakersArr.front().rowValues;
    for (std::size_t i = 0; i < hot.size(); ++i) {
        const bool secondRow = i >= kTilesPerRow;
        // An eleventh and any later tile go on along the second row, past the grid's edge.
        const double column = static_cast<double>(secondRow ? i - kTilesPerRow : i);
        auto tile = KMCarView::create({tileWidth * column, secondRow ? tileHeight : 0, tileWidth, tileHeight}, hot[i]);
        // The tag is the tile's index in the popular section. A tap passes it to hotCarViewTap,
        // which checks it against the section again before using it.
        tile->tag = static_cast<int>(i);
        ui::addGestureRecognizer(*tile, ui::TapGestureRecognizer::create(KMKit::weakCallback(
                                            this, [tag = static_cast<int>(tile->tag)](KMSelectCarViewController& self) { self.hotCarViewTap(tag); })));
        hotCarView->addSubview(tile);
    }
}

void KMSelectCarViewController::hotCarViewTap(int tag) {
    const auto& hot = _carMakersArr.front().rowValues;
    if (tag >= 0 && static_cast<std::size_t>(tag) < hot.size()) chooseMaker(hot[static_cast<std::size_t>(tag)]);
}

void KMSelectCarViewController::chooseMaker(const KMCarMakerEntry& entry) {
    // The brand's series and name are kept for didSelectedCarDic, and a later choice replaces
    // them.
    _selectedMaker = entry.series;
    _selectedModel = entry.name;
    auto seriesPicker = KMCarDicViewController::create();
    seriesPicker->series = _selectedMaker;
    seriesPicker->delegate = KMKit::weakSelf(this);
    // Without a navigation stack nothing is pushed, but the kept brand is still replaced.
    if (const auto navigation = navigationController()) navigation->pushViewController(seriesPicker, true);
}

void KMSelectCarViewController::didSelectedCarDic(const std::string& dic, const std::string& modelId) {
    // Passes on the kept brand name with the chosen series. Nothing happens when the delegate is
    // gone.
    if (const auto listener = delegate.lock()) listener->didSelectedCarMaker(_selectedModel, dic, modelId);
}
