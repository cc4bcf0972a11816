#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orders/MarkView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"

class KMOrderStateModel;

// One state of the order detail's timeline: the numbered mark, the state's name and time, a
// hairline below, and the action buttons the screen adds to the latest state, right-aligned
// with the first added leftmost. Follows the width of its table.
class KMOrderStateCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "0";
    static constexpr double kButtonHeight = 28;
    static constexpr double kButtonCharacterWidth = 14;
    static constexpr double kButtonPadding = 16;
    static constexpr double kButtonSpacing = 10;

    static std::shared_ptr<KMOrderStateCell> create();

    std::shared_ptr<MarkView> markView;
    std::shared_ptr<ui::View> separateLabel;
    std::vector<std::shared_ptr<ui::Button>> buttonArray;

    // Shows the state, numbers the mark (index from 0; the last state has no bottom line) and
    // takes away the buttons of the row this cell showed before.
    void updateData(const KMOrderStateModel& state, long index, bool isLast);
    // A button of the title's width in the colours; the caller attaches its action.
    std::shared_ptr<ui::Button> addActionButton(const std::string& title, const ui::Color& withBgColor,
                                                const ui::Color& andFrontColor);
    static ui::ImagePtr imageWithColor(const ui::Color& color);

    void layoutSubviews() override;

protected:
    KMOrderStateCell();
    void init() override;
};
