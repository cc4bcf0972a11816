#pragma once

#include <cstddef>
#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/TouchHandler.h"

// The chat's table. Every touch that begins on it, on a row or between rows, is reported to
// the delegate as a selection of the row kTouchRow of section 0, so that the chat can close
// the keyboard; a finished tap then selects its row as in any table.
class KMMessageTableView : public ui::TableView, public ui::TouchHandler {
public:
    static std::shared_ptr<KMMessageTableView> create(const ui::Rect& frame);

    // The row that stands for "a touch somewhere on the table".
    static constexpr std::size_t kTouchRow = static_cast<std::size_t>(-1);

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>& touches) override;

protected:
    explicit KMMessageTableView(const ui::Rect& frame) : ui::TableView(frame, ui::TableViewStyle::Plain) {}
};
