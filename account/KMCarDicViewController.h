#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "KMUIKit/KMBaseViewController.h"
#include "account/SelectedCarDicDelegate.h"
#include "platform/ui/TableView.h"

// "选择车系": the series of one brand as a plain list; choosing one tells the delegate its name
// and its id as text, and leaves closing to the screens below.
class KMCarDicViewController : public KMBaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    static std::shared_ptr<KMCarDicViewController> create();

    // The id text passed on for a series: a text as it came, a number in plain decimal, empty
    // when it is missing or of another kind.
    static std::string idTextOf(const boost::json::object& series);

    boost::json::array series;   // set before the screen loads
    std::weak_ptr<SelectedCarDicDelegate> delegate;
    std::shared_ptr<ui::TableView> carListTableView;

    void viewDidLoad() override;
    std::string className() const override { return "KMCarDicViewController"; }

    std::size_t numberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    KMCarDicViewController() = default;

private:
    std::vector<boost::json::object> _carDicArr;   // the series objects of `series`, as listed
};
