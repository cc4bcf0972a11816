/*
 * Builds a table whose background view holds an empty-state picture and caption, hidden until
 * showEmptyInfo() fills and reveals it; hiddenEmptyInfo() only hides it again. layoutSubviews()
 * puts the picture above the background's centre and the caption 60 points below the picture's
 * centre, across the table's full width.
 */
#include "KMUIKit/KMTableView.h"

std::shared_ptr<KMTableView> KMTableView::create(const ui::Rect& frame, ui::TableViewStyle style) {
    return ui::make<KMTableView>(frame, style);
}

void KMTableView::init() {
    ui::TableView::init();
    emptyView = ui::make<ui::View>();
    emptyImageView = ui::make<ui::ImageView>();
    emptyImageView->contentMode = ui::ContentMode::Center;
    emptyLabel = ui::make<ui::Label>();
    emptyLabel->font = ui::Font::system(15);
    emptyLabel->textColor = ui::Color::lightGrayColor();
    emptyLabel->textAlignment = ui::TextAlignment::Center;
    emptyView->addSubview(emptyImageView);
    emptyView->addSubview(emptyLabel);
    setBackgroundView(emptyView);
    emptyView->hidden = true;
}

void KMTableView::setBackgroundColor(const ui::Color& color) {
    ui::TableView::setBackgroundColor(color);
    // emptyView is null until init() has run, so a colour set before then reaches only the table.
    if (emptyView) emptyView->setBackgroundColor(color);
}

void KMTableView::showEmptyInfo(const std::string& text, ui::ImagePtr withImage) {
    emptyImageView->image = std::move(withImage);
    emptyLabel->setText(text);
    emptyView->hidden = false;
    // The layout pass runs now, so the picture is placed from the new image rather than from the
    // previous one.
    setNeedsLayout();
    layoutIfNeeded();
}

void KMTableView::hiddenEmptyInfo() { emptyView->hidden = true; }

void KMTableView::layoutSubviews() {
    ui::TableView::layoutSubviews();
    if (!emptyView) return;
    // The picture's centre lies 30 points plus its own height above the background's centre;
    // the picture view has no size of its own, so the picture shows centred there.
    const ui::Point centre = emptyView->center();
    const ui::Point imageCentre{centre.x, centre.y - emptyImageView->frame().height() - 30};
    emptyImageView->setCenter(imageCentre);
    emptyLabel->setFrame({0, imageCentre.y + 60, bounds().width(), 30});
}
