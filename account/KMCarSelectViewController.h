#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/KMBaseViewController.h"
#include "account/KMCarSelectDelegate.h"
#include "platform/ui/TableView.h"

class KMUserCarModel;

// "选择车辆": the user's cars as cards with a radio mark on the chosen one, and a last row that
// adds a car. The list is asked for again on every appearance. A tap on a car reports it with
// the whole list to the delegate and closes the chooser.
class KMCarSelectViewController : public KMBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    static std::shared_ptr<KMCarSelectViewController> create();

    static constexpr double kRowHeight = 120;

    std::vector<std::shared_ptr<KMUserCarModel>> carArray;   // the opener's list until the first reload
    std::optional<std::string> carId;                        // the car marked as chosen
    std::weak_ptr<KMCarSelectDelegate> delegate;
    std::shared_ptr<ui::TableView> carTableView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "KMCarSelectViewController"; }

    std::size_t numberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    KMCarSelectViewController() = default;

private:
    void reloadCars();
    void chooseCar(std::size_t row);
    void addCar();
};
