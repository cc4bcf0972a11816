#pragma once

#include <memory>
#include <string>
#include <vector>

#include <boost/json/array.hpp>

#include "KMUIKit/KMBaseViewController.h"
#include "account/KMCarMakerEntry.h"
#include "account/SelectCarMakerDicDelegate.h"
#include "account/SelectedCarDicDelegate.h"
#include "platform/ui/TableView.h"

// "选择品牌": the car brands the server offers, a grid of popular brands first, then every
// brand in sections by the first character of its pinyin, with a section index. Choosing a
// brand pushes its series list; the chosen series goes back to the delegate with the brand's
// name. The list is asked for on every appearance until it has arrived once.
class KMSelectCarViewController : public KMBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public SelectedCarDicDelegate {
public:
    static std::shared_ptr<KMSelectCarViewController> create();

    static constexpr const char* kHotTitle = "热";
    static constexpr double kHotRowHeight = 158;
    static constexpr double kBrandRowHeight = 40;
    static constexpr double kHeaderHeight = 22;

    // The sections of the list: the popular section first (title "热", the brands of `models`
    // whose id is in `hot`, in the order of `models`), then one section per run of adjacent
    // brands whose pinyin starts with the same character, in the order of `models`. A brand
    // without pinyin counts as "#"; brands that are not objects are skipped.
    static std::vector<KMCarMakerSection> decodeData(const boost::json::array& models, const boost::json::array& hot);

    std::weak_ptr<SelectCarMakerDicDelegate> delegate;
    std::shared_ptr<ui::TableView> carListTableView;
    std::shared_ptr<ui::View> hotCarView;

    const std::vector<KMCarMakerSection>& carMakers() const { return _carMakersArr; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "KMSelectCarViewController"; }

    // Table.
    std::size_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::size_t numberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    std::string titleForHeaderInSection(ui::TableView& tableView, std::size_t section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
    std::size_t sectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title,
                                            std::size_t index) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, std::size_t section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, std::size_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void didSelectedCarDic(const std::string& dic, const std::string& modelId) override;

protected:
    KMSelectCarViewController() = default;

private:
    void reloadCarMakers();
    void initHotCarViewWithFrame(const ui::Rect& frame);
    void hotCarViewTap(int tag);
    void chooseMaker(const KMCarMakerEntry& entry);

    std::vector<KMCarMakerSection> _carMakersArr;
    boost::json::array _hotCarMakersArr;
    boost::json::array _selectedMaker;
    std::string _selectedModel;
};
