#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// A table view that can show an empty state in its background: a picture with a grey line of
// text under it. Showing rows does not hide it; the owner does, with hiddenEmptyInfo().
class KMTableView : public ui::TableView {
public:
    static std::shared_ptr<KMTableView> create(const ui::Rect& frame, ui::TableViewStyle style = ui::TableViewStyle::Plain);

    std::shared_ptr<ui::View> emptyView;            // the table's background view
    std::shared_ptr<ui::ImageView> emptyImageView;  // shows its image at its natural size
    std::shared_ptr<ui::Label> emptyLabel;

    void showEmptyInfo(const std::string& text, ui::ImagePtr withImage);
    void hiddenEmptyInfo();   // image and text stay for the next showing

    // The table and its empty state take the colour.
    void setBackgroundColor(const ui::Color& color) override;
    void layoutSubviews() override;

protected:
    KMTableView(const ui::Rect& frame, ui::TableViewStyle style) : ui::TableView(frame, style) {}
    void init() override;
};
