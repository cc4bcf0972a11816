/*
 * Keeps one button per tab title and lays the buttons out in equal-width columns across the bar.
 * setTitles grows or shrinks the button list to match the titles and wires each new button's tap
 * to onTap_ with its index. layoutSubviews first rereads titles through titles_, when that is set,
 * and then splits the bar's width evenly.
 */
#include "platform/ui/TabBar.h"

namespace ui {

void TabBar::setTitles(const std::vector<std::string>& titles, std::size_t selected) {
    while (buttons_.size() > titles.size()) {
        buttons_.back()->removeFromSuperview();
        buttons_.pop_back();
    }
    while (buttons_.size() < titles.size()) {
        auto button = make<Button>();
        button->setTitleColor(Color::grayColor());
        button->setTitleColor(tintColor.value_or(Color::hex(0x007AFF)), ControlState::Selected);
        button->tag = static_cast<int>(buttons_.size());
        // The index is fixed when the button is made. Buttons are only removed from the end, so it
        // keeps matching the button's position. The bar is captured weakly, so a button's action
        // does not keep the bar alive.
        button->addTarget(ControlEvent::TouchUpInside, [weak = weak_from_this(), index = buttons_.size()] {
            auto self = std::static_pointer_cast<TabBar>(weak.lock());
            if (self && self->onTap_) self->onTap_(index);
        });
        addSubview(button);
        buttons_.push_back(button);
    }
    for (std::size_t i = 0; i < titles.size(); ++i) {
        buttons_[i]->setTitle(titles[i]);
        // A selected index past the end, such as kNoSelection, marks no button.
        buttons_[i]->setSelected(i == selected);
    }
    setNeedsLayout();
}

void TabBar::layoutSubviews() {
    if (titles_) {
        const auto titles = titles_();
        for (std::size_t i = 0; i < titles.size() && i < buttons_.size(); ++i) buttons_[i]->setTitle(titles[i]);
    }
    if (buttons_.empty()) return;
    const Rect b = bounds();
    const double width = b.width() / static_cast<double>(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFrame({width * static_cast<double>(i), 0, width, b.height()});
    }
}

}  // namespace ui
