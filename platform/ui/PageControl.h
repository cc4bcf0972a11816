#pragma once

#include "platform/ui/Control.h"

namespace ui {

// The row of page dots under a pager. It shows which page is current; it does not draw.
class PageControl : public Control {
public:
    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int count);   // negative counts as 0; the current page is kept in range
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);      // clamped to the pages

    bool hidesForSinglePage = false;
    Color pageIndicatorTintColor = Color::white(1, 0.2);
    Color currentPageIndicatorTintColor = Color::whiteColor();

    // Whether dots show: there are pages, and more than one when hidesForSinglePage is set.
    bool showsDots() const;
    // 16 points per dot, 37 high.
    Size sizeForNumberOfPages(int count) const;
    std::string describe() const override;

protected:
    PageControl() = default;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
};

}  // namespace ui
