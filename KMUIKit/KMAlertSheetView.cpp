/*
 * Builds the option sheet. init makes the grey panel holding "取消" and a title row, and the add
 * methods create rows that addRow numbers and wires to rowPressed. showInView stacks the rows,
 * moves the sheet into the given view and slides the panel up. A row press updates the selection
 * before the delegate hears of it, then hides the sheet when autoHidden is set, while "取消" always
 * hides it. rowWithNumber maps row numbers to positions in buttonArray.
 */
#include "KMUIKit/KMAlertSheetView.h"

#include <cmath>

#include "KMUIKit/SheetViewItem.h"
#include "KMUIKit/SheetViewItem2.h"
#include "KMUIKit/UIFontKMKit.h"
#include "KMUIKit/WeakSelf.h"

namespace {

constexpr double kRowHeight = 44;
constexpr double kRowPitch = 44.5;        // a 0.5-point line of the panel's grey between rows
constexpr double kCancelGap = 10;
constexpr double kAnimationDuration = 0.3;

}  // namespace

std::shared_ptr<KMAlertSheetView> KMAlertSheetView::create() { return ui::make<KMAlertSheetView>(); }

std::shared_ptr<KMAlertSheetView> KMAlertSheetView::create(std::shared_ptr<KMAlertSheetDelegate> delegate) {
    auto sheet = create();
    sheet->delegate = std::move(delegate);
    return sheet;
}

void KMAlertSheetView::init() {
    ui::View::init();
    // A grey at half opacity dims what lies beneath the sheet.
    setBackgroundColor(ui::Color::white(0.3, 0.5));

    cancelButton_ = ui::make<ui::Button>();
    cancelButton_->setTitle("取消");
    cancelButton_->setTitleFont(KMKit::normalFontWithSize(16));
    cancelButton_->setTitleColor(ui::Color::white(0.6));
    cancelButton_->setBackgroundImage(ui::Image::withColor(ui::Color::whiteColor()));
    cancelButton_->addTarget(ui::ControlEvent::TouchUpInside,
                             KMKit::weakCallback(this, [](KMAlertSheetView& self) { self.cancelPressed(); }));

    titleItem_ = SheetViewItem1::create();

    contentView = ui::make<ui::View>();
    // This grey shows through the 0.5-point gaps between rows and the 10-point gap above "取消".
    contentView->setBackgroundColor(ui::Color::white(0.8));
    contentView->addSubview(cancelButton_);
    contentView->addSubview(titleItem_);
    addSubview(contentView);
    // "取消" first, title last; addRow inserts the rows between them.
    buttonArray = {cancelButton_, titleItem_};
}

void KMAlertSheetView::setTitleText(std::optional<std::string> title) {
    titleText_ = std::move(title);
    titleItem_->textLabel->setText(titleText_.value_or(""));
}

void KMAlertSheetView::addRow(const std::shared_ptr<ui::Control>& row) {
    // The number is taken before inserting: with n rows the array holds n + 2 entries, so the new
    // row gets n + 1.
    row->tag = static_cast<int>(buttonArray.size()) - 1;
    // Inserting at 1 puts the newest row first; with three rows the array is [取消, r3, r2, r1,
    // title].
    buttonArray.insert(buttonArray.begin() + 1, row);
    contentView->addSubview(row);
    row->addTarget(ui::ControlEvent::TouchUpInside,
                   KMKit::weakCallback(this, [](KMAlertSheetView& self, ui::Control& pressed) { self.rowPressed(pressed); }));
}

void KMAlertSheetView::addButtonWithText(const std::string& text) {
    auto row = SheetViewItem1::create();
    row->textLabel->setText(text);
    addRow(row);
}

void KMAlertSheetView::addButtonWithText(const std::string& text, const std::string& detailText) {
    addButtonWithImage(ui::ImagePtr{}, text, detailText);
}

void KMAlertSheetView::addButtonWithImage(ui::ImagePtr image, const std::string& text, const std::string& detailText) {
    auto row = SheetViewItem::create();
    row->badgeImageView->image = image;
    row->badgeImageView->hidden = !image;
    row->textLabel->setText(text);
    row->detailLabel->setText(detailText);
    addRow(row);
}

void KMAlertSheetView::addButtonWithImage(const std::string& imageName, const std::string& text,
                                          const std::string& detailText) {
    addButtonWithImage(ui::Image::named(imageName), text, detailText);
    // The row just added sits at index 1. Its badge shows even when the named image is null, which
    // keeps the text in its place.
    const auto row = std::static_pointer_cast<SheetViewItem>(buttonArray[1]);
    row->badgeImageView->hidden = false;
}

void KMAlertSheetView::addButtonWithTextButtonText(const std::string& text, const std::string& buttonText) {
    auto row = SheetViewItem2::create();
    row->badgeImageView->hidden = true;
    row->textLabel->setText(text);
    row->setSubButtonTitle(buttonText);
    addRow(row);
    // The number is read after addRow and captured by value, so the sub-button reports its row
    // even though its presses bypass rowPressed.
    const long number = row->tag;
    row->subButton->tag = static_cast<int>(number);
    row->subButton->addTarget(ui::ControlEvent::TouchUpInside, KMKit::weakCallback(this, [number](KMAlertSheetView& self) {
                                  self.subButtonPressed(number);
                              }));
}

void KMAlertSheetView::addReserveButtonWith(std::vector<std::shared_ptr<KMVasItem>> items,
                                            const std::optional<std::string>& vasId) {
    varArray = std::move(items);
    for (const auto& item : varArray) {
        addButtonWithTextButtonText(item && item->level_desc ? *item->level_desc : "", "服务介绍");
        // Right after adding, rowCount() is the new row's number. getSelectedObject maps row n to
        // varArray[n − 1], so rows and items pair up only when these are the sheet's first rows.
        if (item && item->vasId && vasId && *item->vasId == *vasId) setCurrentSelectIndex(static_cast<long>(rowCount()));
    }
    setTitleText("选择服务类型");
}

std::shared_ptr<ui::Control> KMAlertSheetView::rowWithNumber(long rowNumber) const {
    if (rowNumber < 1 || rowNumber > static_cast<long>(rowCount())) return nullptr;
    // Row 1 is the oldest, next to the title: with three rows, number 1 gives index 5 − 1 − 1 = 3.
    // Numbers outside 1 to rowCount, including 0 for "取消", give nullptr.
    return buttonArray[buttonArray.size() - 1 - static_cast<std::size_t>(rowNumber)];
}

long KMAlertSheetView::getCurrentSelectedIndex() const { return prevItem ? prevItem->tag : -1; }

void KMAlertSheetView::setCurrentSelectIndex(long rowNumber) {
    const auto row = rowWithNumber(rowNumber);
    if (!row) return;
    // The old row is deselected before the new one is selected, so choosing the same row again
    // leaves it selected.
    if (prevItem) prevItem->setSelected(false);
    row->setSelected(true);
    prevItem = row;
}

std::shared_ptr<KMVasItem> KMAlertSheetView::getSelectedObject() const {
    const long number = getCurrentSelectedIndex();
    // −1 (nothing selected) and numbers with no matching item give nullptr.
    if (number < 1 || static_cast<std::size_t>(number) > varArray.size()) return nullptr;
    return varArray[static_cast<std::size_t>(number - 1)];
}

void KMAlertSheetView::showInView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    const double width = std::trunc(view->bounds().width());
    const double height = std::trunc(view->bounds().height());

    double y = 0;
    // Without a title the row is hidden and the stack starts at the top of the panel.
    titleItem_->hidden = !titleText_;
    if (titleText_) {
        titleItem_->setFrame({0, y, width, kRowHeight});
        y += kRowPitch;
    }
    // Walks from the oldest row at size − 2 down to the newest at 1, so rows appear in the order
    // added. With no rows, i starts at 0 and the loop is skipped.
    for (std::size_t i = buttonArray.size() - 2; i >= 1; --i) {
        buttonArray[i]->setFrame({0, y, width, kRowHeight});
        y += kRowPitch;
    }
    cancelButton_->setFrame({0, y + kCancelGap, width, kRowHeight});
    // The panel starts just below the view, sized to its stack: a title and two rows give y =
    // 133.5 and a panel 187.5 points tall.
    contentView->setFrame({0, height, width, y + kCancelGap + kRowHeight});

    const auto self = shared_from_this();   // the old superview may hold the only other reference
    setFrame(view->bounds());
    // Removing first lets the sheet move to another view when it is shown again.
    removeFromSuperview();
    view->addSubview(self);

    setAlpha(0);
    ui::View::animate(kAnimationDuration, [this] {
        ui::Rect panel = contentView->frame();
        // Slides the panel up until its bottom meets the sheet's bottom, while the layer fades in.
        panel.origin.y = bounds().height() - panel.height();
        contentView->setFrame(panel);
        setAlpha(1);
    });
}

void KMAlertSheetView::hide() {
    setAlpha(1);
    // Leaves the view on any end of the animation, so no invisible sheet stays on top. The
    // superview keeps the sheet alive meanwhile; a strong capture would tie it to its own animation.
    ui::View::animate(
        kAnimationDuration,
        [this] {
            ui::Rect panel = contentView->frame();
            // The panel slides back below the sheet's bottom edge as the layer fades out.
            panel.origin.y = bounds().height();
            contentView->setFrame(panel);
            setAlpha(0);
        },
        KMKit::weakCallback(this, [](KMAlertSheetView& self, bool) { self.removeFromSuperview(); }));
}

void KMAlertSheetView::rowPressed(ui::Control& row) {
    const auto self = shared_from_this();   // the delegate may drop its last other reference
    // The selection is set before the delegate runs, so the delegate can read getSelectedObject or
    // getCurrentSelectedIndex for the row pressed.
    if (prevItem) prevItem->setSelected(false);
    row.setSelected(true);
    prevItem = std::static_pointer_cast<ui::Control>(row.shared_from_this());
    if (delegate) delegate->alertSheet(*this, row.tag);
    if (autoHidden) hide();
}

void KMAlertSheetView::cancelPressed() {
    const auto self = shared_from_this();
    // "取消" leaves the selection as it was and hides whatever autoHidden says.
    if (delegate) delegate->alertSheet(*this, 0);
    hide();
}

void KMAlertSheetView::subButtonPressed(long rowNumber) {
    // Sub-button presses neither select the row nor hide the sheet.
    if (auto* subDelegate = dynamic_cast<KMAlertSheetSubButtonDelegate*>(delegate.get())) {
        subDelegate->alertSheetClickedSubButtonAtIndex(*this, rowNumber);
    }
}
