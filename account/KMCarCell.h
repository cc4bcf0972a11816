#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

class KMUserCarModel;

// The card of one car in the car chooser: the photo, three lines (plate, model, colour) and a
// radio mark on the right that is lit while the car is the chosen one.
class KMCarCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cell";
    static std::shared_ptr<KMCarCell> create();

    void setCar(const KMUserCarModel& car);
    // The radio mark: lit (selectItem) or plain (deSelectItem).
    void selectItem();
    void deSelectItem();
    bool isMarked() const;

    void layoutSubviews() override;

protected:
    KMCarCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}
    void init() override;

private:
    std::shared_ptr<ui::ImageView> mark_;
};
