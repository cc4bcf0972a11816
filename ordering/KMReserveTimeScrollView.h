#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "KMKit/KMReserveDateTimeItemModel.h"
#include "KMKit/KMReserveOrderTimeModel.h"
#include "KMKit/KMReserveTimeItemModel.h"
#include "KMUIKit/KMAlertView.h"
#include "ordering/KMReserveTimeDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ScrollView.h"

class KMReserveTimeViewItem;

// The pop-up in which the user picks the time slot of a reservation, filled from one
// time-price answer. From the bottom of the screen up: the grid of the shown day's slots
// (recommended ones first, the others under "其他时间") below a row of day buttons, the
// start-now button when the answer offers such a slot, and the title bar "取消" /
// "选择服务时间" / "确定". "确定" reports currentTimeItem (possibly none) to reserveDelegate
// and closes; "取消" closes without a report.
//
// Use: create(), set currentTimeItem to the opener's slot and reserveDelegate, then
// showWithData(answer). One picker serves one opening.
class KMReserveTimeScrollView : public KMAlertView,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegate {
public:
    static std::shared_ptr<KMReserveTimeScrollView> create();

    // Tags of the title bar's buttons and of the start-now button.
    static constexpr int kCancelTag = 1;
    static constexpr int kConfirmTag = 2;
    static constexpr int kStartNowTag = 1000;

    std::shared_ptr<KMReserveTimeItemModel> currentTimeItem;   // the chosen slot, or none
    std::weak_ptr<KMReserveTimeDelegate> reserveDelegate;
    std::vector<std::shared_ptr<KMReserveDateTimeItemModel>> timeArray;   // the answer's days
    std::shared_ptr<KMReserveTimeItemModel> startNowTimeItem;
    std::vector<std::shared_ptr<KMReserveTimeItemModel>> recommendArray;   // the shown day's slots
    std::vector<std::shared_ptr<KMReserveTimeItemModel>> commonArray;
    std::shared_ptr<ui::ScrollView> scrollView;           // the day row
    std::shared_ptr<ui::CollectionView> collectionView;   // the slots
    std::shared_ptr<ui::Button> startReserveBtn;          // none without a start-now slot

    // Preselects a slot from the answer, builds the content and shows the pop-up; nothing
    // happens without an answer.
    void showWithData(const std::shared_ptr<KMReserveOrderTimeModel>& data);
    // Takes over the answer's days and start-now slot and decides the preselected slot.
    void addReserveTimeDataWithData(const KMReserveOrderTimeModel& data);
    // Builds the title bar, the start-now bar, the day row and the grid for the current data.
    void layoutReserveTimeView();
    // Fills the grid with the day's slots, recommended ones apart from the others.
    void updateCollectionViewDataSource(const KMReserveDateTimeItemModel& day);

    // The title bar's buttons by tag: kCancelTag closes, kConfirmTag reports and closes.
    void btnClick(int tag);
    // The day button with the tag (its index in timeArray) was tapped.
    void dateTimeViewClick(long tag);
    void startReserveBtnClick();

    // The grid's data and layout.
    std::size_t numberOfSectionsInCollectionView(ui::CollectionView&) override;
    std::size_t numberOfItemsInSection(ui::CollectionView&, std::size_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&,
                                                                   const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(ui::CollectionView&,
                                                                                  const std::string& kind,
                                                                                  const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override;
    ui::Size sizeForItemAtIndexPath(ui::CollectionView&, const ui::CollectionViewFlowLayout& layout,
                                    const ui::IndexPath& indexPath) override;
    ui::EdgeInsets insetForSectionAtIndex(ui::CollectionView&, const ui::CollectionViewFlowLayout& layout,
                                          std::size_t section) override;

protected:
    KMReserveTimeScrollView() = default;

private:
    // The start-now button's picture, title colour and tappability: chosen, else bookable or not.
    void showStartNowLook(bool chosen);
    // Two sections when the shown day has recommended slots (those first), else one.
    std::size_t numberOfSections() const;
    bool isRecommendedSection(std::size_t section) const;
    // The slot shown at the grid position; none outside the lists.
    std::shared_ptr<KMReserveTimeItemModel> slotAt(const ui::IndexPath& indexPath) const;

    std::shared_ptr<ui::View> content_;   // the whole-screen content built by layoutReserveTimeView()
    std::vector<std::shared_ptr<KMReserveTimeViewItem>> dateItems_;   // the day buttons, by index
};
