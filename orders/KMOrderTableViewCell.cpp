/*
 * Builds one order-list card and passes its two button taps up to the table's delegate. setOrder
 * fills the labels and decides whether the second button shows, and with which title. A tap goes
 * through report, which looks up the cell's current row in the table at that moment, so a reused
 * cell reports the row it now shows.
 */
#include "orders/KMOrderTableViewCell.h"

#include "KMKit/KMOrderInfoModel.h"
#include "KMUIKit/UIButtonKMUIIKit.h"
#include "KMUIKit/UIColorKMKit.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"
#include "platform/base/Dates.h"

namespace {

constexpr double kWidth = 320;
constexpr std::int32_t kCellStateAwaitingPayment = 20;
constexpr std::int32_t kStateFinished = 70;
constexpr const char* kCommentTitle = "评价";
constexpr const char* kPayTitle = "支付";

// Each label keeps the fixed frame it is given and stretches with its parent's width.
std::shared_ptr<ui::Label> addCellLabel(ui::View& parent, const ui::Rect& frame, unsigned fontSize) {
    auto label = ui::make<ui::Label>(frame);
    label->font = KMKit::normalFontWithSize(fontSize);
    label->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    parent.addSubview(label);
    return label;
}

}  // namespace

KMOrderTableViewCell::KMOrderTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<KMOrderTableViewCell> KMOrderTableViewCell::create() { return ui::make<KMOrderTableViewCell>(); }

void KMOrderTableViewCell::init() {
    ui::TableViewCell::init();
    // The card is built for a 320-point table; the border view and labels stretch with flexible
    // width when the cell is wider.
    setFrame({0, 0, kWidth, 183});
    const auto content = contentView();
    // The border sits ten points in at the left, right and top, and its 173-point height reaches
    // the cell's bottom at 183.
    borderView = ui::make<ui::View>(ui::Rect{10, 10, kWidth - 20, 173});
    borderView->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    borderView->setBackgroundColor(ui::Color::whiteColor());
    borderView->layer.borderWidth = 0.5;
    borderView->layer.borderColor = KMKit::tableSeparateColor();
    content->addSubview(borderView);
    nameLabel = addCellLabel(*borderView, {10, 8, 180, 22}, 15);
    stateLabel = addCellLabel(*borderView, {190, 8, 100, 22}, 15);
    stateLabel->textAlignment = ui::TextAlignment::Right;
    stateLabel->textColor = KMKit::greenTextColor();
    serverItemLabel = addCellLabel(*borderView, {10, 38, 280, 20}, 14);
    addressLabel = addCellLabel(*borderView, {10, 60, 280, 20}, 14);
    dateLabel = addCellLabel(*borderView, {10, 82, 280, 20}, 14);
    plateLabel = addCellLabel(*borderView, {10, 104, 280, 20}, 14);

    actionButton = ui::make<ui::Button>(ui::Rect{120, 133, 80, 30});
    actionButton->setTitle("查看详情");
    actionButton->setTitleFont(KMKit::normalFontWithSize(14));
    KMUIIKit::addGreenBgEffect(*actionButton);
    actionButton->addTarget(ui::ControlEvent::TouchUpInside,
                            KMKit::weakCallback(this, [](KMOrderTableViewCell& self) { self.viewDetailAction(); }));
    borderView->addSubview(actionButton);
    commentButton = ui::make<ui::Button>(ui::Rect{210, 133, 80, 30});
    commentButton->setTitle(kCommentTitle);
    commentButton->setTitleFont(KMKit::normalFontWithSize(14));
    KMUIIKit::addOrangeBgEffect(*commentButton);
    commentButton->addTarget(ui::ControlEvent::TouchUpInside,
                             KMKit::weakCallback(this, [](KMOrderTableViewCell& self) { self.commentAction(); }));
    borderView->addSubview(commentButton);
}

void KMOrderTableViewCell::setOrder(const KMOrderInfoModel& order) {
    nameLabel->setText(order.orderNum.value_or(""));
    serverItemLabel->setText(order.server_items_desc.value_or(""));
    stateLabel->setText(order.stateDescript.value_or(""));
    addressLabel->setText(order.address.value_or(""));
    dateLabel->setText(base::DateFormatter("yyyy-MM-dd HH:mm:ss").format(order.eta));
    plateLabel->setText(order.plate.value_or(""));
    // The button is hidden first so that a reused cell does not keep the button of its previous
    // order, and each branch sets the title for the same reason.
    commentButton->hidden = true;
    // A finished order shows "评价" only while it has no rating, and an order awaiting payment shows
    // "支付". Every other state has no second button.
    if (order.stateCode == kStateFinished && !order.rating) {
        commentButton->hidden = false;
        commentButton->setTitle(kCommentTitle);
    } else if (order.stateCode == kCellStateAwaitingPayment) {
        commentButton->hidden = false;
        commentButton->setTitle(kPayTitle);
    }
    actionButton->tag = order.stateCode;
}

void KMOrderTableViewCell::viewDetailAction() { report(kViewDetailAction); }

void KMOrderTableViewCell::commentAction() { report(kCommentAction); }

void KMOrderTableViewCell::report(long action) {
    const auto table = rootTableView.lock();
    // If the table is gone, or it no longer places this cell at a row, the tap is dropped.
    if (!table) return;
    const auto row = table->indexPathForCell(*this);
    if (!row) return;
    if (action == kViewDetailAction) rowId = static_cast<std::int64_t>(row->row);
    // The table's delegate is told only when it implements KMOrderRowActionDelegate; any other
    // delegate hears nothing.
    if (auto delegate = std::dynamic_pointer_cast<KMOrderRowActionDelegate>(table->tableDelegate()))
        delegate->tableViewDidActionRow(*table, *row, action);
}
