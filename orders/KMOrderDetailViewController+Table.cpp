// The order detail's table: the rows an answer gives, their heights and cells, the buttons of
// the latest state, and what selecting a row does.
#include "orders/KMOrderDetailViewController.h"

#include "KMKit/KMOrderDetailModel.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "chat/KMCSConversationLauncher.h"
#include "orders/KMOrderInfoCell.h"
#include "orders/KMOrderStateCell.h"
#include "orders/KMPictureCell.h"
#include "platform/base/Text.h"
#include "platform/ui/TextMeasurer.h"

namespace {

// The state, separator and picture rows have fixed heights; the info and hint rows are measured in
// rowHeight instead.
constexpr double kStateRowHeight = 44;
constexpr double kSeparatorRowHeight = 15;
constexpr double kPictureRowHeight = 120;
constexpr double kHintFontSize = 12;     // the size the hint row's height is measured at
constexpr double kHintMargin = 30;
// The length is counted in UTF-16 units because plainCell sets the underline range from
// utf16Length of the hint.
constexpr std::size_t kHintLinkLength = 4;   // "联系客服" at the end of the hint

// The state codes that offer actions; the states' names come from the server.
constexpr std::int32_t kPayState = 20;
// These codes pick the button group in addActionButtons; a state code that matches none of them
// gets at most the remind button.
bool isCancelState(std::int32_t state) { return state == 30 || state == 40; }
bool isCallWasherState(std::int32_t state) { return state == 50 || state == 60 || state == 65; }
constexpr std::int32_t kComplaintState = 70;

// The colour is built on the first call and lives for the rest of the program, so returning a
// reference to it is valid.
const ui::Color& systemOrange() {
    static const ui::Color orange = ui::Color::rgba(1.0, 0.5, 0.0);
    return orange;
}

}  // namespace

// The rows come in this order: one per non-null state, a separator, the order info, a separator,
// then each non-null photo followed by a separator, and last the hint. Two states and one photo
// give seven rows: state, state, separator, info, separator, photo, hint. orderDetail must be set,
// because it is dereferenced.
void KMOrderDetailViewController::rebuildRows() {
    std::vector<std::shared_ptr<KMCellData>> rows;
    for (const auto& state : orderDetail->stateList) {
        if (state) rows.push_back(KMCellData::create(KMCellData::kState, state));
    }
    rows.push_back(KMCellData::create(KMCellData::kSeparator));
    rows.push_back(KMCellData::create(KMCellData::kInfo, orderDetail));
    rows.push_back(KMCellData::create(KMCellData::kSeparator));
    for (std::size_t i = 0; i < orderDetail->picList.size(); ++i) {
        if (!orderDetail->picList[i]) continue;
        // The tag is the 1-based position in picList, and skipped null entries still count. For
        // [p0, null, p2] the tags are 1 and 3, so onShowImage can subtract one to get back the
        // list index.
        rows.push_back(
            KMCellData::create(KMCellData::kPicture, orderDetail->picList[i], static_cast<std::int64_t>(i + 1)));
        rows.push_back(KMCellData::create(KMCellData::kSeparator));
    }
    // The separator after the last photo (or after the info row) gives way to the hint.
    rows.pop_back();
    rows.push_back(KMCellData::create(KMCellData::kHint, orderDetail));
    cellDataArray = std::move(rows);
}

std::size_t KMOrderDetailViewController::numberOfRowsInSection(ui::TableView&, std::size_t) {
    return cellDataArray.size();
}

// Computed per row type on first request; heightForRowAtIndexPath caches the result in the row.
std::int64_t KMOrderDetailViewController::rowHeight(const KMCellData& row) const {
    switch (row.cellType) {
    case KMCellData::kState: return static_cast<std::int64_t>(kStateRowHeight);
    case KMCellData::kInfo: {
        const auto order = row.model<KMOrderDetailModel>();
        return order ? KMOrderInfoCell::getContentHeight(*order) : 0;
    }
    case KMCellData::kPicture: return static_cast<std::int64_t>(kPictureRowHeight);
    case KMCellData::kHint:
        // The hint's wrapped height is measured at the 12-point system font with the 320 and 300
        // limits, then kHintMargin is added; a measured 45 gives 75.
        return static_cast<std::int64_t>(
            ui::TextMeasurer::shared().wrappedSize(kHintText, ui::Font::system(kHintFontSize), 320, 300).height +
            kHintMargin);
    // Separators, and any other type, get the fixed separator height.
    default: return static_cast<std::int64_t>(kSeparatorRowHeight);
    }
}

double KMOrderDetailViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row >= cellDataArray.size()) return 0;
    auto& row = *cellDataArray[indexPath.row];
    // Zero means the height is not yet computed, so a row whose computed height is 0, such as an
    // info row without a model, is measured again on each call.
    if (row.height == 0) row.height = rowHeight(row);
    return static_cast<double>(row.height);
}

std::shared_ptr<ui::TableViewCell> KMOrderDetailViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& indexPath) {
    // at() throws for a row out of range, whereas heightForRowAtIndexPath returns 0 for one.
    const auto& row = *cellDataArray.at(indexPath.row);
    switch (row.cellType) {
    case KMCellData::kState: {
        auto cell = std::dynamic_pointer_cast<KMOrderStateCell>(
            table.dequeueReusableCellWithIdentifier(KMOrderStateCell::kReuseIdentifier));
        if (!cell) cell = KMOrderStateCell::create();
        // The next row always exists: the separator before the info row follows the states.
        const bool isLast = indexPath.row + 1 >= cellDataArray.size() ||
                            cellDataArray[indexPath.row + 1]->cellType != KMCellData::kState;
        if (const auto state = row.model<KMOrderStateModel>())
            cell->updateData(*state, static_cast<long>(indexPath.row), isLast);
        // Only that last state row carries the action buttons for the order.
        if (isLast) addActionButtons(*cell);
        return cell;
    }
    case KMCellData::kInfo: {
        auto cell = std::dynamic_pointer_cast<KMOrderInfoCell>(
            table.dequeueReusableCellWithIdentifier(KMOrderInfoCell::kReuseIdentifier));
        if (!cell) cell = KMOrderInfoCell::create();
        if (const auto order = row.model<KMOrderDetailModel>()) cell->updateWithOrderInfo(*order);
        return cell;
    }
    case KMCellData::kPicture: {
        auto cell = std::dynamic_pointer_cast<KMPictureCell>(
            table.dequeueReusableCellWithIdentifier(KMPictureCell::kReuseIdentifier));
        if (!cell) {
            cell = KMPictureCell::create();
            // Wired once per cell: a reused cell keeps this one action and gets the new tag.
            cell->actionButton->addTarget(
                ui::ControlEvent::TouchUpInside,
                KMKit::weakCallback(this, [](KMOrderDetailViewController& self, ui::Control& sender) {
                    self.onShowImage(sender);
                }));
        }
        if (const auto photo = row.model<KMOrderPicModel>()) {
            // The tag on the control returned by updateWithPicInfo is the photo's 1-based index,
            // which onShowImage reads from the tapped sender.
            cell->updateWithPicInfo(*photo)->tag = static_cast<int>(row.cellPicTag);
        }
        return cell;
    }
    default: return plainCell(table, row.cellType);
    }
}

std::shared_ptr<ui::TableViewCell> KMOrderDetailViewController::plainCell(ui::TableView& table,
                                                                           std::int64_t cellType) {
    // Plain rows are reused under their type number as text, so separator and hint cells keep
    // separate reuse queues.
    const std::string identifier = std::to_string(cellType);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    // A reused cell is returned as it is: styling and the hint text are applied only when a cell
    // is first created.
    if (cell) return cell;
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setBackgroundColor(ui::Color::white(0.95));
    cell->contentView()->setBackgroundColor(ui::Color::white(0.95));
    if (cellType == KMCellData::kHint) {
        const auto label = cell->textLabel();
        label->setBackgroundColor(ui::Color::white(0.95));
        label->textAlignment = ui::TextAlignment::Left;
        label->numberOfLines = 10;
        label->font = ui::Font::system(14);
        ui::AttributedString hint(kHintText);
        // The link styling covers the last kHintLinkLength UTF-16 units, so the hint text must end
        // with the link words.
        const std::size_t length = base::text::utf16Length(kHintText);
        hint.addAttributes({.color = KMKit::greenTextColor(), .underline = ui::UnderlineStyle::Single},
                           length - kHintLinkLength, kHintLinkLength);
        label->setAttributedText(hint);
    }
    return cell;
}

// Adds a remind button when show_remind is non-zero. It then adds at most one group by state code:
// pay and cancel for 20, cancel for 30 or 40, contact technician for 50, 60 or 65, and complain
// for 70 when no complaint exists yet. State 20 with show_remind 1 gives three buttons.
void KMOrderDetailViewController::addActionButtons(KMOrderStateCell& cell) {
    if (!orderDetail) return;
    const auto add = [&](const char* title, const ui::Color& background, const ui::Color& text,
                         void (KMOrderDetailViewController::*action)()) {
        // Each button calls the given member function on the controller that weakCallback hands to
        // the lambda.
        cell.addActionButton(title, background, text)
            ->addTarget(ui::ControlEvent::TouchUpInside,
                        KMKit::weakCallback(this, [action](KMOrderDetailViewController& self) { (self.*action)(); }));
    };
    const auto white = ui::Color::whiteColor();
    const auto black = ui::Color::blackColor();
    const std::int32_t state = orderDetail->stateCode;
    if (orderDetail->show_remind != 0) {
        add("催单", KMKit::greenTextColor(), white, &KMOrderDetailViewController::onAlertAction);
    }
    if (state == kPayState) {
        add("支付", systemOrange(), white, &KMOrderDetailViewController::onPayAction);
        add("退单", white, black, &KMOrderDetailViewController::onCancelOrderAction);
    } else if (isCancelState(state)) {
        add("退单", white, black, &KMOrderDetailViewController::onCancelOrderAction);
    } else if (isCallWasherState(state)) {
        add("联系技师", KMKit::mainColor(), white, &KMOrderDetailViewController::onCallWorkerAction);
    } else if (state == kComplaintState && !orderDetail->complaint) {
        add("投诉", white, black, &KMOrderDetailViewController::onComplainAction);
    }
}

// Only a tap on the hint row does anything: it opens the customer-service conversation, when a
// launcher was created in viewDidLoad.
void KMOrderDetailViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row >= cellDataArray.size() || cellDataArray[indexPath.row]->cellType != KMCellData::kHint) return;
    if (conversationLauncher) conversationLauncher->showCSViewController();
}
