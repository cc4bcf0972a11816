/*
 * Time-slot picker. showWithData copies the answer's days and start-now slot into members, settles
 * which slot is preselected, builds the whole content view and hands it to the alert base before
 * showing it. The day row, the grid and the start-now button share currentTimeItem. Tapping a day
 * only refills recommendArray and commonArray and reloads the grid. Tapping a bookable grid cell
 * or the start-now button replaces currentTimeItem and repaints. Slots count as the same when
 * their start_time values match, and confirming reads currentTimeItem and reports it through the
 * weak delegate.
 */
#include "ordering/KMReserveTimeScrollView.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "ordering/KMCollectionViewCell.h"
#include "ordering/KMDividingView.h"
#include "ordering/KMReserveTimeViewItem.h"
#include "platform/ui/Make.h"

namespace {

// Panel height is the grid's top plus its height: 55 + 216 = 271.
constexpr double kPanelHeight = 271;
// The day row runs from y 1 to 1 + 54 = 55, which is exactly where the grid starts.
constexpr double kDayRowTop = 1;
// The day row's content is days × 95 wide; for example, 7 days give 665.
constexpr double kDayWidth = 95;
constexpr double kDayHeight = 54;
constexpr double kNextDayPeek = 45;   // how much of the next day shows beside a scrolled-to day
constexpr double kGridTop = 55;
constexpr double kGridHeight = 216;
// Header room of each grid section, 12 high; the first section's room is pushed out of sight by
// the grid's negative top inset.
constexpr double kGridHeaderHeight = 12;
constexpr double kCellHeight = 58;
// The start-now bar is 54 high, and its button is 44 high at the bar's top, inset 25 from each
// side.
constexpr double kStartNowBarHeight = 54;
constexpr double kStartNowInset = 25;
constexpr double kStartNowHeight = 44;
constexpr double kTitleBarHeight = 47;
// The Cancel and Confirm buttons each take 90 at one end, and the title label takes the remaining
// W − 180 between them.
constexpr double kTitleButtonWidth = 90;

constexpr const char* kTimeCellIdentifier = "KMCollectionViewCell";
constexpr const char* kHeaderIdentifier = "KMDividingView";

// Title colours for the chosen, bookable and full states of the start-now button and the grid
// cells; kTaxColor only tints the tax note of recommended slots.
constexpr const char* kChosenColor = "#222222FF";
constexpr const char* kBookableColor = "#666666FF";
constexpr const char* kFullColor = "#9B9B9BFF";
constexpr const char* kTaxColor = "#FF7149FF";

ui::Color hex(const char* text) { return KMKit::colorWithHexString(text); }

// A missing text shows as an empty string, so labels and formatted titles never receive a null
// value.
std::string slotText(const std::optional<std::string>& text) { return text.value_or(""); }

// Slots are told apart by their start time alone; no slot is the same as none.
bool sameSlot(const std::shared_ptr<KMReserveTimeItemModel>& a, const std::shared_ptr<KMReserveTimeItemModel>& b) {
    return a && b && a->start_time == b->start_time;
}

// A selected day shows the "ReserveDateSelected" picture with both lines white; otherwise the time
// is black and the description grey.
void showDayLook(KMReserveTimeViewItem& item, bool selected) {
    item.stateImageview->image = ui::Image::named(selected ? "ReserveDateSelected" : "ReserveDateCanSelect");
    item.timeLabel->textColor = selected ? ui::Color::whiteColor() : ui::Color::blackColor();
    item.priceLabel->textColor = selected ? ui::Color::whiteColor() : ui::Color::grayColor();
}

// Title-bar button with the given frame, title and colour, in the system font at 14.
std::shared_ptr<ui::Button> makeTitleButton(const ui::Rect& frame, const std::string& title, const ui::Color& color) {
    auto button = ui::make<ui::Button>();
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(color);
    button->setTitleFont(ui::Font::system(14));
    return button;
}

}  // namespace

std::shared_ptr<KMReserveTimeScrollView> KMReserveTimeScrollView::create() {
    return ui::make<KMReserveTimeScrollView>();
}

// Order matters: layoutReserveTimeView reads timeArray, startNowTimeItem and currentTimeItem, so
// the data must be taken first, and content_ exists only after layout, before it is handed to the
// alert.
void KMReserveTimeScrollView::showWithData(const std::shared_ptr<KMReserveOrderTimeModel>& data) {
    if (!data) return;
    addReserveTimeDataWithData(*data);
    layoutReserveTimeView();
    setContentView(content_);
    show();
}

void KMReserveTimeScrollView::addReserveTimeDataWithData(const KMReserveOrderTimeModel& data) {
    // Null days are dropped, so the day buttons' tags index timeArray, not the answer's
    // time_pairs.
    for (const auto& day : data.time_pairs) {
        if (day) timeArray.push_back(day);
    }
    // When the answer has no start-now slot, whatever startNowTimeItem held before stays; for a
    // fresh picker that is none.
    if (data.startnow_time_pair) startNowTimeItem = data.startnow_time_pair;

    const auto& defaultItem = data.default_time_pair;
    if (!defaultItem) {
        currentTimeItem = nullptr;   // the server offers no slot to preselect, so none is chosen
        return;
    }
    // A slot the opener set beforehand wins over the server's default.
    if (!currentTimeItem) currentTimeItem = defaultItem;
    if (const auto& startNow = data.startnow_time_pair) {
        // A chosen start-now slot that can no longer be booked gives way; day slots are not
        // examined here.
        if (sameSlot(currentTimeItem, startNow) && !startNow->canorder) currentTimeItem = defaultItem;
        return;
    }
    // Without a start-now slot, a chosen slot that its day now lists as full gives way.
    const auto day = std::find_if(data.time_pairs.begin(), data.time_pairs.end(), [&](const auto& d) {
        // currentTimeItem is non-null here: it is either the opener's slot or the default. Days
        // are matched by their date field.
        return d && d->date == currentTimeItem->date;
    });
    // A slot whose day is not in the answer is kept as it is.
    if (day == data.time_pairs.end()) return;
    const auto& pairs = (*day)->pairs;
    const bool full = std::any_of(pairs.begin(), pairs.end(), [&](const auto& slot) {
        return sameSlot(slot, currentTimeItem) && !slot->canorder;
    });
    // Example: the opener chose the slot starting at 10:00 on day D, and day D now lists that
    // start_time with canorder false, so the default slot takes its place.
    if (full) currentTimeItem = defaultItem;
}

void KMReserveTimeScrollView::layoutReserveTimeView() {
    // Floored so that every frame below uses whole points.
    const double W = std::floor(bounds().width());
    const double H = std::floor(bounds().height());

    // content_ is rebuilt from scratch on each call; the grid, scroll view and buttons are new
    // objects each time.
    content_ = ui::make<ui::View>();
    content_->setFrame({0, 0, W, H});
    content_->setBackgroundColor(ui::Color::clearColor());

    auto panel = ui::make<ui::View>();
    // The panel is anchored to the bottom; for example, with H = 667 it starts at 667 − 271 = 396.
    panel->setFrame({0, H - kPanelHeight, W, kPanelHeight});
    panel->setBackgroundColor(ui::Color::whiteColor());
    content_->addSubview(panel);
    auto topLine = ui::make<ui::View>();
    topLine->setFrame({0, 0, W, 1});
    topLine->setBackgroundColor(hex("#C1C1C1FF"));
    panel->addSubview(topLine);

    // The grid comes first: selecting a day below fills it.
    auto layout = ui::CollectionViewFlowLayout::create();
    layout->headerReferenceSize = {W, kGridHeaderHeight};
    // The grid sits under the day row inside the panel, from y 55 to 271.
    collectionView = ui::CollectionView::create({0, kGridTop, W, kGridHeight}, layout);
    collectionView->setBackgroundColor(ui::Color::whiteColor());
    collectionView->bounces = true;
    collectionView->registerCell(kTimeCellIdentifier, [] { return KMCollectionViewCell::create(); });
    collectionView->registerSupplementaryView(ui::kCollectionElementKindSectionHeader, kHeaderIdentifier,
                                              [] { return KMDividingView::create(); });
    // The same weak reference serves as both the data source and the delegate.
    const auto weak = KMKit::weakSelf(this);
    collectionView->dataSource = weak;
    collectionView->delegate = weak;
    // The first section's header room lies above the top inset, out of sight.
    collectionView->setContentInset({-kGridHeaderHeight, 0, 0, 0});
    // Starting at the minimum offset puts the first row of cells at the grid's top instead of the
    // hidden header room.
    collectionView->setContentOffset(collectionView->minimumContentOffset());
    panel->addSubview(collectionView);

    scrollView = ui::make<ui::ScrollView>();
    scrollView->setFrame({0, kDayRowTop, W, kDayHeight});
    scrollView->setContentSize({static_cast<double>(timeArray.size()) * kDayWidth, kDayHeight});
    scrollView->bounces = false;
    scrollView->showsHorizontalScrollIndicator = false;
    panel->addSubview(scrollView);
    dateItems_.clear();
    // Each day button's tag is its index, which dateTimeViewClick uses to find the day again.
    for (std::size_t i = 0; i < timeArray.size(); ++i) {
        const auto& day = *timeArray[i];
        const double x = static_cast<double>(i) * kDayWidth;
        auto item = KMReserveTimeViewItem::create({x, 0, kDayWidth, kDayHeight});
        item->tag = static_cast<int>(i);
        item->timeLabel->setText(fmt::format("{} {}", slotText(day.name), slotText(day.datemsg)));
        item->priceLabel->setText(slotText(day.desc));
        item->addTarget(ui::ControlEvent::TouchUpInside,
                        KMKit::weakCallback(this, [i](KMReserveTimeScrollView& picker) {
                            picker.dateTimeViewClick(static_cast<long>(i));
                        }));
        // With a chosen slot, the day whose date equals the slot's date is selected; if no day
        // matches (for example, a start-now slot dated elsewhere), no day is highlighted and the
        // grid is never filled here. Without a chosen slot, the first day is selected.
        const bool selected = currentTimeItem ? currentTimeItem->date == day.date : i == 0;
        showDayLook(*item, selected);
        if (selected) {
            updateCollectionViewDataSource(day);
            const double right = x + kDayWidth;
            if (right > W) {
                const bool last = i + 1 == timeArray.size();
                // Scrolls the selected day into view. Example with W = 375 and i = 4: x = 380 and
                // right = 475, so the offset is 475 − 375 + 45 = 145. Day 4 then ends at 330, and
                // 45 of day 5 shows beside it. The last day ends flush with the right edge
                // instead.
                scrollView->setContentOffset({right - W + (last ? 0 : kNextDayPeek), 0});
            }
        }
        scrollView->addSubview(item);
        dateItems_.push_back(item);
    }

    // The title bar sits directly on the panel, or on the start-now bar when there is one; with H
    // = 667 that gives bars at 342 and then 295.
    double barTop = H - kPanelHeight;
    // Cleared so that showStartNowLook and startReserveBtnClick find no button when the answer has
    // no start-now slot.
    startReserveBtn.reset();
    if (startNowTimeItem) {
        barTop -= kStartNowBarHeight;
        auto bar = ui::make<ui::View>();
        bar->setFrame({0, barTop, W, kStartNowBarHeight});
        bar->setBackgroundColor(ui::Color::whiteColor());
        content_->addSubview(bar);
        startReserveBtn = ui::make<ui::Button>();
        startReserveBtn->setFrame({kStartNowInset, 0, W - 2 * kStartNowInset, kStartNowHeight});
        startReserveBtn->tag = kStartNowTag;
        startReserveBtn->setTitle(
            fmt::format("{} ￥{}", slotText(startNowTimeItem->timemsg), slotText(startNowTimeItem->price)));
        startReserveBtn->addTarget(ui::ControlEvent::TouchUpInside,
                                   KMKit::weakCallback(this, [](KMReserveTimeScrollView& picker) {
                                       picker.startReserveBtnClick();
                                   }));
        // The button's look depends on whether the start-now slot is the chosen one.
        showStartNowLook(sameSlot(startNowTimeItem, currentTimeItem));
        bar->addSubview(startReserveBtn);
    }

    auto titleBar = ui::make<ui::View>();
    titleBar->setFrame({0, barTop - kTitleBarHeight, W, kTitleBarHeight});
    titleBar->setBackgroundColor(ui::Color::whiteColor());
    content_->addSubview(titleBar);
    auto cancel = makeTitleButton({0, 3, kTitleButtonWidth, 40}, "取消", ui::Color::blackColor());
    cancel->tag = kCancelTag;
    auto confirm = makeTitleButton({W - kTitleButtonWidth, 3, kTitleButtonWidth, 40}, "确定", hex("#F5A623FF"));
    confirm->tag = kConfirmTag;
    for (const auto& button : {cancel, confirm}) {
        // The tag is copied into the callback so each button reports its own tag to btnClick.
        const int tag = button->tag;
        button->addTarget(ui::ControlEvent::TouchUpInside,
                          KMKit::weakCallback(this, [tag](KMReserveTimeScrollView& picker) { picker.btnClick(tag); }));
        titleBar->addSubview(button);
    }
    auto title = ui::make<ui::Label>();
    title->setFrame({kTitleButtonWidth, 1, W - 2 * kTitleButtonWidth, 40});
    title->setText("选择服务时间");
    title->textAlignment = ui::TextAlignment::Center;
    title->font = ui::Font::system(15);
    titleBar->addSubview(title);
}

void KMReserveTimeScrollView::updateCollectionViewDataSource(const KMReserveDateTimeItemModel& day) {
    // Both lists are rebuilt from the day's pairs in order, with null slots skipped; each slot
    // goes to exactly one list according to its recommend flag.
    recommendArray.clear();
    commonArray.clear();
    for (const auto& slot : day.pairs) {
        if (!slot) continue;
        (slot->recommend ? recommendArray : commonArray).push_back(slot);
    }
    // Guarded because the grid exists only after layoutReserveTimeView has run.
    if (collectionView) collectionView->reloadData();
}

void KMReserveTimeScrollView::btnClick(int tag) {
    if (tag == kConfirmTag) {
        const auto keep = shared_from_this();   // the delegate may drop its last reference to us
        // The delegate receives currentTimeItem even when it is null, and it is told before the
        // pop-up hides.
        if (auto d = reserveDelegate.lock()) d->reserveTimeSelectedWith(currentTimeItem);
        hide();
    } else if (tag == kCancelTag) {
        hide();
    }
}

void KMReserveTimeScrollView::dateTimeViewClick(long tag) {
    // Tags outside timeArray are ignored.
    if (tag < 0 || static_cast<std::size_t>(tag) >= timeArray.size()) return;
    // Only the tapped day gets the selected look; currentTimeItem is left alone, so a slot chosen
    // on another day stays chosen while the grid shows this day.
    for (const auto& item : dateItems_) showDayLook(*item, item->tag == tag);
    updateCollectionViewDataSource(*timeArray[static_cast<std::size_t>(tag)]);
}

void KMReserveTimeScrollView::startReserveBtnClick() {
    // Nothing happens without a start-now slot, when it cannot be booked, or when it is already
    // chosen.
    if (!startNowTimeItem || !startNowTimeItem->canorder || sameSlot(startNowTimeItem, currentTimeItem)) return;
    showStartNowLook(true);
    currentTimeItem = startNowTimeItem;
    // Reloading repaints the previously chosen grid cell with the plain look, because
    // currentTimeItem no longer matches it.
    if (collectionView) collectionView->reloadData();
}

void KMReserveTimeScrollView::showStartNowLook(bool chosen) {
    if (!startReserveBtn || !startNowTimeItem) return;
    const char* image = "ReserveStartNowCanNotSelect";
    const char* color = kFullColor;
    // Chosen takes precedence: it uses the selected look and stays tappable even if the slot is no
    // longer bookable; otherwise canorder decides between the bookable and full looks.
    if (chosen) {
        image = "ReserveStartNowSelect";
        color = kChosenColor;
    } else if (startNowTimeItem->canorder) {
        image = "ReserveStartNowCanSelect";
        color = kBookableColor;
    }
    startReserveBtn->setBackgroundImage(ui::Image::named(image));
    startReserveBtn->setTitleColor(hex(color));
    startReserveBtn->userInteractionEnabled = chosen || startNowTimeItem->canorder;
}

// ---- The grid ----

bool KMReserveTimeScrollView::isRecommendedSection(std::size_t section) const {
    // Section 0 holds the recommended slots only when there are any; otherwise section 0 holds
    // commonArray.
    return section == 0 && !recommendArray.empty();
}

std::shared_ptr<KMReserveTimeItemModel> KMReserveTimeScrollView::slotAt(const ui::IndexPath& indexPath) const {
    if (indexPath.section >= numberOfSections()) return nullptr;
    const auto& slots = isRecommendedSection(indexPath.section) ? recommendArray : commonArray;
    return indexPath.item() < slots.size() ? slots[indexPath.item()] : nullptr;
}

// A day with no recommended slots still has one section, even when commonArray is empty too.
std::size_t KMReserveTimeScrollView::numberOfSections() const { return recommendArray.empty() ? 1 : 2; }

std::size_t KMReserveTimeScrollView::numberOfSectionsInCollectionView(ui::CollectionView&) {
    return numberOfSections();
}

std::size_t KMReserveTimeScrollView::numberOfItemsInSection(ui::CollectionView&, std::size_t section) {
    if (section >= numberOfSections()) return 0;
    return isRecommendedSection(section) ? recommendArray.size() : commonArray.size();
}

std::shared_ptr<ui::CollectionViewCell> KMReserveTimeScrollView::cellForItemAtIndexPath(ui::CollectionView& view,
                                                                                       const ui::IndexPath& indexPath) {
    // A dequeued cell of another type is replaced by a new KMCollectionViewCell.
    auto cell = std::dynamic_pointer_cast<KMCollectionViewCell>(view.dequeueReusableCell(kTimeCellIdentifier, indexPath));
    if (!cell) cell = KMCollectionViewCell::create();
    const auto slot = slotAt(indexPath);
    // Cells are reused, so a position without a slot gets its picture and texts cleared.
    if (!slot) {
        cell->stateImageView->image = nullptr;
        cell->timeLabel->setText("");
        cell->priceLabel->setText("");
        return cell;
    }
    cell->timeLabel->setText(slotText(slot->timemsg));
    const bool chosen = sameSlot(slot, currentTimeItem);
    // A full slot that is still the chosen one keeps the chosen look below; only full slots that
    // are not chosen show the full message.
    if (!chosen && !slot->canorder) {
        cell->stateImageView->image = ui::Image::named("ReserveTimeCanNotSelect");
        cell->timeLabel->textColor = hex(kFullColor);
        cell->priceLabel->setText(slotText(slot->fullmsg));
        cell->priceLabel->textColor = hex(kFullColor);
        return cell;
    }
    cell->stateImageView->image = ui::Image::named(chosen ? "ReserveTimeSelected" : "ReserveTimeCanSelect");
    cell->timeLabel->textColor = hex(chosen ? kChosenColor : kBookableColor);
    cell->priceLabel->textColor = hex(kBookableColor);
    if (isRecommendedSection(indexPath.section)) {
        // "￥price tax", the tax note at the end in its own colour.
        const std::string tax = slotText(slot->taxmsg);
        ui::AttributedString price(fmt::format("￥{} {}", slotText(slot->price), tax),
                                   {.color = hex(kBookableColor)});
        // The tax length is measured as an AttributedString so it counts in the same units as
        // price. Example: price "88" and tax "abc" give "￥88 abc", length 7, so characters 4 to 6
        // get the tax colour. An empty tax colours nothing.
        const std::size_t taxLength = ui::AttributedString(tax).length();
        price.addAttributes({.color = hex(kTaxColor)}, price.length() - taxLength, taxLength);
        cell->priceLabel->setAttributedText(std::move(price));
    } else {
        cell->priceLabel->setText("￥" + slotText(slot->price));
    }
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> KMReserveTimeScrollView::viewForSupplementaryElementOfKind(
    ui::CollectionView& view, const std::string& kind, const ui::IndexPath& indexPath) {
    // With a single section, the common slots are section 0, so their header is hidden as well.
    auto header = view.dequeueReusableSupplementaryView(kind, kHeaderIdentifier, indexPath);
    if (header) header->hidden = indexPath.section != 1;   // only the other slots have a title
    return header;
}

void KMReserveTimeScrollView::didSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& indexPath) {
    const auto slot = slotAt(indexPath);
    // Full slots, null positions and the already chosen slot do nothing.
    if (!slot || !slot->canorder || sameSlot(slot, currentTimeItem)) return;
    // A grid choice always clears the start-now button's chosen look.
    showStartNowLook(false);
    currentTimeItem = slot;
    view.reloadData();
}

ui::Size KMReserveTimeScrollView::sizeForItemAtIndexPath(ui::CollectionView& view, const ui::CollectionViewFlowLayout&,
                                                         const ui::IndexPath&) {
    // Three cells per row; for example, a grid 375 wide gives cells (375 − 30) / 3 = 115 wide.
    return {(view.bounds().width() - 30) / 3, kCellHeight};
}

ui::EdgeInsets KMReserveTimeScrollView::insetForSectionAtIndex(ui::CollectionView&, const ui::CollectionViewFlowLayout&,
                                                               std::size_t) {
    // The same insets for every section: 3 at the top and 5 on the other sides.
    return {3, 5, 5, 5};
}
