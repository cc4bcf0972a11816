#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

class KMOrderInfoModel;

// A table delegate that hears the buttons of order rows: action 1 "view the order", action 2
// the row's second button (pay or comment).
class KMOrderRowActionDelegate {
public:
    virtual ~KMOrderRowActionDelegate() = default;
    virtual void tableViewDidActionRow(ui::TableView& tableView, const ui::IndexPath& indexPath, long action) = 0;
};

// One order of the native order list: number, state, services, address, time and plate, a
// button that opens the order and one that pays or comments when the order's state asks.
class KMOrderTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KMOrderTableViewCell";
    static constexpr long kViewDetailAction = 1;
    static constexpr long kCommentAction = 2;

    static std::shared_ptr<KMOrderTableViewCell> create();

    std::shared_ptr<ui::Label> nameLabel, stateLabel, serverItemLabel, addressLabel, dateLabel, plateLabel;
    std::shared_ptr<ui::Button> actionButton;
    std::shared_ptr<ui::Button> commentButton;
    std::shared_ptr<ui::View> borderView;
    std::int64_t rowId = -1;                      // the row last reported
    std::weak_ptr<ui::TableView> rootTableView;

    void setOrder(const KMOrderInfoModel& order);
    void viewDetailAction();
    void commentAction();

protected:
    KMOrderTableViewCell();
    void init() override;

private:
    void report(long action);
};
