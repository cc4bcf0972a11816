/*
 * Tests the reservation time picker on its own. It builds slot, day and answer models by hand and
 * shows the picker over a root view controller in a key window. The chosen state is read back from
 * cell images, day-button images and the start-now button's background. A ReportRecorder acts as
 * the delegate and keeps every confirm. The fixture's today list holds the recommended morning and
 * fullMorning plus the other slot noon; tomorrow holds afternoon and fullAfternoon. startNow
 * starts at 500 and belongs to no day's list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fmt/format.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/UIColorKMKit.h"
#include "ordering/KMCollectionViewCell.h"
#include "ordering/KMDividingView.h"
#include "ordering/KMReserveTimeScrollView.h"
#include "ordering/KMReserveTimeViewItem.h"
#include "platform/harness/Tester.h"
#include "platform/ui/Application.h"
#include "platform/ui/Make.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using harness::text;
using Slot = std::shared_ptr<KMReserveTimeItemModel>;
using Day = std::shared_ptr<KMReserveDateTimeItemModel>;

ui::Color hex(const char* text) { return KMKit::colorWithHexString(text); }

// Every slot lasts 3600 and costs "30", with fixed tax and full notes that the cell tests read
// back.
Slot slot(std::int64_t start, std::int64_t date, bool canorder, bool recommend, std::string timemsg) {
    auto item = std::make_shared<KMReserveTimeItemModel>();
    item->start_time = KMNumber(start);
    item->end_time = KMNumber(start + 3600);
    item->date = KMNumber(date);
    item->canorder = canorder;
    item->recommend = recommend;
    item->timemsg = std::move(timemsg);
    item->price = "30";
    item->taxmsg = "含税";
    item->fullmsg = "已约满";
    return item;
}

// The same slot (same start time and day) as a page would still hold it from an earlier answer.
Slot heldCopy(const Slot& item, bool canorder = true) {
    // The copy is a separate object with equal fields. Identity checks can then tell the opener's
    // object apart from the answer's.
    auto copy = std::make_shared<KMReserveTimeItemModel>(*item);
    copy->canorder = canorder;
    return copy;
}

Day day(std::int64_t date, std::string name, std::vector<Slot> pairs) {
    auto item = std::make_shared<KMReserveDateTimeItemModel>();
    item->date = KMNumber(date);
    item->name = std::move(name);
    // The label is 12 plus the date, so date 2 gives 12月14日, the text the tests tap on day
    // buttons.
    item->datemsg = "12月" + std::to_string(12 + date) + "日";
    item->desc = "可预约";
    item->pairs = std::move(pairs);
    return item;
}

std::shared_ptr<KMReserveOrderTimeModel> answer(std::vector<Day> days, Slot defaultSlot, Slot startNow = nullptr) {
    auto model = std::make_shared<KMReserveOrderTimeModel>();
    model->time_pairs = std::move(days);
    model->default_time_pair = std::move(defaultSlot);
    model->startnow_time_pair = std::move(startNow);
    return model;
}

// Every "确定" the picker reports, in order.
class ReportRecorder : public KMReserveTimeDelegate {
public:
    // Stores each reported slot, null included, so tests can check both how many confirms there
    // were and which slot each carried.
    void reserveTimeSelectedWith(std::shared_ptr<KMReserveTimeItemModel> timeItem) override { reports.push_back(timeItem); }
    std::vector<Slot> reports;
};

class KMReserveTimeScrollViewTest : public ::testing::Test {
protected:
    KMReserveTimeScrollViewTest() {
        // The picker has to be in a visible key window to be laid out and tapped. The frame tests
        // use a 320 by 568 window.
        window->setRootViewController(ui::make<ui::ViewController>());
        window->makeKeyAndVisible();
    }

    // Today: two recommended slots (one full) and one other; tomorrow: other slots only.
    Slot morning = slot(1000, 1, true, true, "09:00-10:00");
    Slot fullMorning = slot(2000, 1, false, true, "10:00-11:00");
    Slot noon = slot(3000, 1, true, false, "11:00-12:00");
    Slot afternoon = slot(4000, 2, true, false, "14:00-15:00");
    Slot fullAfternoon = slot(5000, 2, false, false, "15:00-16:00");
    Slot startNow = slot(500, 1, true, false, "立即开始");
    Day today = day(1, "今天", {morning, fullMorning, noon});
    Day tomorrow = day(2, "明天", {afternoon, fullAfternoon});

    std::shared_ptr<KMReserveTimeScrollView> show(Slot current, std::shared_ptr<KMReserveOrderTimeModel> data) {
        auto picker = KMReserveTimeScrollView::create();
        // The opener's slot is set before showWithData; the preselection cases depend on it being
        // there first.
        picker->currentTimeItem = std::move(current);
        picker->reserveDelegate = recorder;
        picker->showWithData(data);
        env.advance(1);
        return picker;
    }

    // The grid cell that shows the slot's time; nullptr when none does.
    static std::shared_ptr<KMCollectionViewCell> cell(KMReserveTimeScrollView& picker, const std::string& time) {
        // Only visible cells are searched, so a slot of a day not shown gives null.
        for (const auto& visible : picker.collectionView->visibleCells()) {
            auto slotCell = std::dynamic_pointer_cast<KMCollectionViewCell>(visible);
            if (slotCell && slotCell->timeLabel->text() == time) return slotCell;
        }
        return nullptr;
    }
    static std::string imageOf(const KMCollectionViewCell& slotCell) {
        return slotCell.stateImageView->image ? slotCell.stateImageView->image->name() : "";
    }
    static std::vector<std::string> chosenCells(KMReserveTimeScrollView& picker) {
        std::vector<std::string> chosen;
        for (const auto& visible : picker.collectionView->visibleCells()) {
            auto slotCell = std::dynamic_pointer_cast<KMCollectionViewCell>(visible);
            if (imageOf(*slotCell) == "ReserveTimeSelected") chosen.push_back(slotCell->timeLabel->text());
        }
        return chosen;
    }
    static std::vector<std::shared_ptr<KMReserveTimeViewItem>> dayButtons(KMReserveTimeScrollView& picker) {
        std::vector<std::shared_ptr<KMReserveTimeViewItem>> buttons;
        for (const auto& view : picker.scrollView->subviews()) {
            if (auto button = std::dynamic_pointer_cast<KMReserveTimeViewItem>(view)) buttons.push_back(button);
        }
        return buttons;
    }
    // The indexes of the day buttons that look selected.
    static std::vector<int> selectedDays(KMReserveTimeScrollView& picker) {
        std::vector<int> selected;
        for (const auto& button : dayButtons(picker)) {
            if (button->stateImageview->image && button->stateImageview->image->name() == "ReserveDateSelected") {
                selected.push_back(button->tag);
            }
        }
        return selected;
    }
    static std::string startNowImage(KMReserveTimeScrollView& picker) {
        auto image = picker.startReserveBtn->currentBackgroundImage();
        return image ? image->name() : "";
    }
    static std::optional<std::int64_t> startOf(const Slot& item) {
        if (!item || !item->start_time) return std::nullopt;
        return item->start_time->int64Value();
    }

    testsupport::TaskEnvironment env;
    std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
    harness::Tester tester;
    std::shared_ptr<ReportRecorder> recorder = std::make_shared<ReportRecorder>();
};

TEST_F(KMReserveTimeScrollViewTest, ThePreselectionRuleDecidesWhichSlotOpensChosen) {
    auto fullStartNow = heldCopy(startNow, false);
    struct Case {
        const char* name;
        Slot current;
        std::shared_ptr<KMReserveOrderTimeModel> data;
        std::optional<std::int64_t> chosen;   // start time of the preselected slot
        bool keepsOpenersSlot;
        std::vector<int> selectedDays;
        std::vector<std::string> chosenCells;
    };
    // For example, in "an old slot now full": the opener holds fullMorning, which is unbookable in
    // today's list, so the picker falls back to the default noon (3000). With a start-now slot
    // offered, the opener's full slot is kept without being checked. With no default, the opener's
    // slot is dropped.
    const Case cases[] = {
        {"no slot and a default", nullptr, answer({today, tomorrow}, afternoon), 4000, false, {1}, {"14:00-15:00"}},
        {"no slot and the start-now default", nullptr, answer({today, tomorrow}, startNow, startNow), 500, false, {0}, {}},
        {"the opener's slot is an unbookable start-now slot", heldCopy(startNow),
         answer({today, tomorrow}, morning, fullStartNow), 1000, false, {0}, {"09:00-10:00"}},
        {"the opener's start-now slot is still bookable", heldCopy(startNow), answer({today, tomorrow}, morning, startNow),
         500, true, {0}, {}},
        {"an old slot now full in its day", heldCopy(fullMorning), answer({today, tomorrow}, noon), 3000, false, {0},
         {"11:00-12:00"}},
        {"an old slot still bookable", heldCopy(afternoon), answer({today, tomorrow}, noon), 4000, true, {1},
         {"14:00-15:00"}},
        {"an old full slot beside a start-now slot is not examined", heldCopy(fullMorning),
         answer({today, tomorrow}, noon, startNow), 2000, true, {0}, {"10:00-11:00"}},
        {"no default drops the opener's slot", heldCopy(noon), answer({today, tomorrow}, nullptr), std::nullopt, false,
         {0}, {}},
        {"no days and a default", nullptr, answer({}, noon), 3000, false, {}, {}},
        {"no days and no default", heldCopy(noon), answer({}, nullptr), std::nullopt, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->reports.clear();
        auto picker = show(c.current, c.data);
        EXPECT_EQ(startOf(picker->currentTimeItem), c.chosen);
        if (c.keepsOpenersSlot) {
            EXPECT_EQ(picker->currentTimeItem, c.current) << "the opener's own slot stays chosen";
        }
        EXPECT_EQ(selectedDays(*picker), c.selectedDays);
        EXPECT_EQ(chosenCells(*picker), c.chosenCells) << tester.tree();
        if (picker->startReserveBtn) {
            // 500 is the start-now slot's start time, so only that choice should light the button.
            const bool startNowChosen = c.chosen == 500;
            EXPECT_EQ(startNowImage(*picker) == "ReserveStartNowSelect", startNowChosen);
        }
        // Confirm reports exactly once, with the preselected slot or null, and then the picker
        // closes.
        ASSERT_TRUE(tester.tap(text("确定"))) << tester.lastError();
        ASSERT_EQ(recorder->reports.size(), 1u);
        EXPECT_EQ(startOf(recorder->reports[0]), c.chosen);
        env.advance(1);
        EXPECT_FALSE(picker->superview()) << "the picker closes after reporting";
    }
}

TEST_F(KMReserveTimeScrollViewTest, ThePanelIsStackedFromTheBottomWithTheStartNowBarOnlyWhenOffered) {
    struct Case { const char* name; Slot startNowSlot; double titleBarTop; };
    // The panel top is 568 - 271 = 297. The title bar sits above the 54-high start-now bar when
    // offered (297 - 54 - 47 = 196), otherwise directly above the panel (297 - 47 = 250).
    const Case cases[] = {
        {"with a start-now slot", startNow, 568 - 271 - 54 - 47},
        {"without one", nullptr, 568 - 271 - 47},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picker = show(nullptr, answer({today, tomorrow}, morning, c.startNowSlot));
        auto panel = picker->scrollView->superview();
        EXPECT_EQ(panel->frame(), (ui::Rect{0, 568 - 271, 320, 271}));
        EXPECT_EQ(picker->scrollView->frame(), (ui::Rect{0, 1, 320, 54}));
        // Two day buttons of 95 each give a width of 190.
        EXPECT_EQ(picker->scrollView->contentSize(), (ui::Size{190, 54}));
        EXPECT_FALSE(picker->scrollView->bounces);
        EXPECT_EQ(picker->collectionView->frame(), (ui::Rect{0, 55, 320, 216}));
        auto title = tester.find(text("选择服务时间"));
        ASSERT_TRUE(title) << tester.tree();
        EXPECT_EQ(title->superview()->frame(), (ui::Rect{0, c.titleBarTop, 320, 47}));
        EXPECT_EQ(title->frame(), (ui::Rect{90, 1, 140, 40}));
        EXPECT_EQ(tester.find(text("取消"))->frame(), (ui::Rect{0, 3, 90, 40}));
        auto confirm = tester.find<ui::Button>(text("确定"));
        EXPECT_EQ(confirm->frame(), (ui::Rect{230, 3, 90, 40}));
        EXPECT_EQ(confirm->currentTitleColor(), hex("#F5A623FF"));
        EXPECT_EQ(bool(picker->startReserveBtn), bool(c.startNowSlot));
        if (picker->startReserveBtn) {
            EXPECT_EQ(picker->startReserveBtn->frame(), (ui::Rect{25, 0, 270, 44}));
            EXPECT_EQ(picker->startReserveBtn->superview()->frame(), (ui::Rect{0, 568 - 271 - 54, 320, 54}));
            EXPECT_EQ(picker->startReserveBtn->currentTitle(), "立即开始 ￥30");
        }
        auto days = dayButtons(*picker);
        ASSERT_EQ(days.size(), 2u);
        EXPECT_EQ(days[1]->frame(), (ui::Rect{95, 0, 95, 54}));
        EXPECT_EQ(days[1]->timeLabel->text(), "明天 12月14日");
        EXPECT_EQ(days[1]->priceLabel->text(), "可预约");
        EXPECT_EQ(days[1]->priceLabel->frame(), (ui::Rect{0, 30, 95, 12}));
        picker->btnClick(KMReserveTimeScrollView::kCancelTag);
        env.advance(1);
    }
}

TEST_F(KMReserveTimeScrollViewTest, TheSelectedDayIsScrolledIntoViewWithPartOfTheNextOne) {
    struct Case { const char* name; std::size_t days; std::int64_t chosenDate; double offset; };
    // The offset brings the chosen day's right edge into view plus 45 of the next day. For
    // example, day index 5 of 7 gives 475 + 95 - 320 + 45 = 295. Index 5 of 6 has no next day,
    // giving 250. Index 3 of 7 gives 105. Index 2 ends at 285, within 320, so the offset stays 0.
    const Case cases[] = {
        {"day 5 of 7 shows 45 points of day 6", 7, 6, 5 * 95 + 95 - 320 + 45},
        {"the last day has no next one", 6, 6, 5 * 95 + 95 - 320},
        {"day 3 just beyond the edge", 7, 4, 3 * 95 + 95 - 320 + 45},
        {"day 2 fits", 7, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Day> days;
        for (std::int64_t date = 1; date <= static_cast<std::int64_t>(c.days); ++date) {
            days.push_back(day(date, "周" + std::to_string(date), {slot(date * 100, date, true, false, "08:00-09:00")}));
        }
        auto chosen = days[static_cast<std::size_t>(c.chosenDate - 1)]->pairs[0];
        auto picker = show(nullptr, answer(days, chosen));
        EXPECT_EQ(picker->scrollView->contentSize().width, 95.0 * static_cast<double>(c.days));
        EXPECT_EQ(picker->scrollView->contentOffset(), (ui::Point{c.offset, 0}));
        EXPECT_EQ(selectedDays(*picker), std::vector<int>{static_cast<int>(c.chosenDate - 1)});
        picker->btnClick(KMReserveTimeScrollView::kCancelTag);
        env.advance(1);
    }
}

TEST_F(KMReserveTimeScrollViewTest, RecommendedSlotsComeFirstAndOnlyTheOthersHaveATitle) {
    auto picker = show(noon, answer({today, tomorrow}, noon));
    auto& grid = *picker->collectionView;
    ASSERT_EQ(grid.numberOfSections(), 2u);
    EXPECT_EQ(grid.numberOfItemsInSection(0), 2u);
    EXPECT_EQ(grid.numberOfItemsInSection(1), 1u);
    // The first header's 12 points are scrolled away, so items start visibly near the top.
    EXPECT_EQ(grid.contentOffset().y, 12) << "the first section's header room is out of sight";
    // Three columns share 320 less 30 of spacing. The first item sits at 12 of header room plus an
    // inset of 3.
    EXPECT_EQ(grid.frameForItemAtIndexPath({0, 0}), (ui::Rect{5, 15, (320.0 - 30) / 3, 58}));
    // 12 + 3 + 58 + 5 + 12 + 3 = 93: the first section's header, inset, one row and bottom inset,
    // then the second header and inset.
    EXPECT_EQ(grid.frameForItemAtIndexPath({1, 0}).y(), 12 + 3 + 58 + 5 + 12 + 3);
    auto title = tester.find(text("其他时间"));
    ASSERT_TRUE(title) << tester.tree();
    EXPECT_EQ(title->superview()->frame(), (ui::Rect{0, 12 + 3 + 58 + 5, 320, 12}));

    ASSERT_TRUE(tester.tap(text("明天 12月14日"))) << tester.lastError();
    // Tomorrow has no recommended slots, so its slots form a single section whose header is
    // hidden.
    EXPECT_EQ(grid.numberOfSections(), 1u) << "a day without recommended slots has one section";
    EXPECT_EQ(grid.numberOfItemsInSection(0), 2u);
    EXPECT_FALSE(tester.has(text("其他时间"))) << tester.tree();
    grid.setContentOffset({0, 0});   // pulled down: the first header's room comes into view
    grid.layoutSubviews();
    EXPECT_FALSE(tester.has(text("其他时间"))) << "the first section's header stays hidden\n" << tester.tree();
    EXPECT_EQ(cell(*picker, "14:00-15:00")->priceLabel->text(), "￥30");
}

TEST_F(KMReserveTimeScrollViewTest, CellsShowWhetherTheirSlotIsChosenBookableOrFull) {
    auto picker = show(morning, answer({today, tomorrow}, morning));
    struct Case { const char* time; const char* image; const char* timeColor; const char* price; };
    const Case cases[] = {
        {"09:00-10:00", "ReserveTimeSelected", "#222222FF", "￥30 含税"},
        {"10:00-11:00", "ReserveTimeCanNotSelect", "#9B9B9BFF", "已约满"},
        {"11:00-12:00", "ReserveTimeCanSelect", "#666666FF", "￥30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        auto slotCell = cell(*picker, c.time);
        ASSERT_TRUE(slotCell) << tester.tree();
        EXPECT_EQ(imageOf(*slotCell), c.image);
        EXPECT_EQ(slotCell->timeLabel->textColor, hex(c.timeColor));
        EXPECT_EQ(slotCell->priceLabel->text(), c.price);
        EXPECT_EQ(slotCell->timeLabel->frame(), (ui::Rect{0, 13, slotCell->bounds().width(), 12}));
    }
    // The recommended price: sign and amount in grey, the tax note at the end in orange.
    const auto& price = cell(*picker, "09:00-10:00")->priceLabel->attributedText();
    // In "￥30 含税", indexes 0 to 3 cover the sign, the amount and the space, and are grey. Indexes
    // 4 and 5, the tax note, are orange.
    EXPECT_EQ(price.attributesAt(0).color, hex("#666666FF"));
    EXPECT_EQ(price.attributesAt(3).color, hex("#666666FF"));
    EXPECT_EQ(price.attributesAt(4).color, hex("#FF7149FF"));
    EXPECT_EQ(price.attributesAt(5).color, hex("#FF7149FF"));
    EXPECT_EQ(cell(*picker, "10:00-11:00")->priceLabel->textColor, hex("#9B9B9BFF"));
}

TEST_F(KMReserveTimeScrollViewTest, TappingAFullOrTheChosenSlotChangesNothing) {
    for (const char* time : {"10:00-11:00", "09:00-10:00"}) {
        SCOPED_TRACE(time);
        auto picker = show(morning, answer({today, tomorrow}, morning, startNow));
        ASSERT_TRUE(tester.tap(text(time))) << tester.lastError();
        EXPECT_EQ(picker->currentTimeItem, morning);
        EXPECT_EQ(chosenCells(*picker), std::vector<std::string>{"09:00-10:00"});
        EXPECT_EQ(startNowImage(*picker), "ReserveStartNowCanSelect");
        picker->btnClick(KMReserveTimeScrollView::kCancelTag);
        env.advance(1);
    }
}

TEST_F(KMReserveTimeScrollViewTest, TheStartNowButtonAndTheSlotsTakeTheChosenLookInTurn) {
    auto picker = show(nullptr, answer({today, tomorrow}, startNow, startNow));
    auto& button = *picker->startReserveBtn;
    EXPECT_EQ(startNowImage(*picker), "ReserveStartNowSelect");
    EXPECT_EQ(button.currentTitleColor(), hex("#222222FF"));

    ASSERT_TRUE(tester.tap(text("11:00-12:00"))) << tester.lastError();
    EXPECT_EQ(picker->currentTimeItem, noon);
    EXPECT_EQ(startNowImage(*picker), "ReserveStartNowCanSelect");
    EXPECT_EQ(button.currentTitleColor(), hex("#666666FF"));
    EXPECT_EQ(chosenCells(*picker), std::vector<std::string>{"11:00-12:00"});

    ASSERT_TRUE(tester.tap(text("立即开始 ￥30"))) << tester.lastError();
    EXPECT_EQ(picker->currentTimeItem, startNow);
    EXPECT_EQ(startNowImage(*picker), "ReserveStartNowSelect");
    EXPECT_EQ(button.currentTitleColor(), hex("#222222FF"));
    EXPECT_TRUE(chosenCells(*picker).empty()) << "no cell has the start-now slot's start time";
    EXPECT_EQ(imageOf(*cell(*picker, "11:00-12:00")), "ReserveTimeCanSelect");
}

TEST_F(KMReserveTimeScrollViewTest, AnUnbookableStartNowSlotCannotBeChosen) {
    auto fullStartNow = heldCopy(startNow, false);
    auto picker = show(nullptr, answer({today, tomorrow}, noon, fullStartNow));
    EXPECT_EQ(startNowImage(*picker), "ReserveStartNowCanNotSelect");
    EXPECT_EQ(picker->startReserveBtn->currentTitleColor(), hex("#9B9B9BFF"));
    // The tap's result is not checked, since a disabled button may refuse it; the direct call
    // makes sure the click path runs.
    tester.tap(text("立即开始 ￥30"));
    picker->startReserveBtnClick();
    EXPECT_EQ(picker->currentTimeItem, noon);

    ASSERT_TRUE(tester.tap(text("09:00-10:00"))) << tester.lastError();
    EXPECT_EQ(picker->currentTimeItem, morning);
    // Choosing another slot does not give the unbookable start-now button the selectable look.
    EXPECT_EQ(startNowImage(*picker), "ReserveStartNowCanNotSelect") << "it keeps its unbookable look";
}

TEST_F(KMReserveTimeScrollViewTest, ShowingAnotherDayKeepsTheChoiceThatConfirmReports) {
    auto picker = show(nullptr, answer({today, tomorrow}, morning));
    ASSERT_TRUE(tester.tap(text("11:00-12:00"))) << tester.lastError();
    ASSERT_TRUE(tester.tap(text("明天 12月14日"))) << tester.lastError();
    EXPECT_EQ(selectedDays(*picker), std::vector<int>{1});
    auto days = dayButtons(*picker);
    EXPECT_EQ(days[1]->timeLabel->textColor, ui::Color::whiteColor());
    EXPECT_EQ(days[0]->timeLabel->textColor, ui::Color::blackColor());
    EXPECT_EQ(days[0]->priceLabel->textColor, ui::Color::grayColor());
    EXPECT_TRUE(cell(*picker, "14:00-15:00"));
    EXPECT_FALSE(cell(*picker, "11:00-12:00"));
    EXPECT_TRUE(chosenCells(*picker).empty());
    // Showing another day changes which cells are listed but leaves the chosen slot as it was.
    EXPECT_EQ(picker->currentTimeItem, noon);

    ASSERT_TRUE(tester.tap(text("今天 12月13日"))) << tester.lastError();
    EXPECT_EQ(chosenCells(*picker), std::vector<std::string>{"11:00-12:00"});
    ASSERT_TRUE(tester.tap(text("明天 12月14日"))) << tester.lastError();
    ASSERT_TRUE(tester.tap(text("确定"))) << tester.lastError();
    EXPECT_EQ(recorder->reports, std::vector<Slot>{noon});
}

TEST_F(KMReserveTimeScrollViewTest, AShortDayAfterAScrolledLongOneShowsItsSlots) {
    std::vector<Slot> many;
    for (std::int64_t i = 0; i < 12; ++i) many.push_back(slot(9000 + i, 3, true, false, fmt::format("{}:00", 8 + i)));
    auto picker = show(nullptr, answer({today, day(3, "后天", many)}, many[0]));
    auto& grid = *picker->collectionView;
    // Four lines of 58 with 10 between, under the header room, inset and bottom inset.
    EXPECT_EQ(grid.contentSize().height, 12 + 3 + 4 * 58 + 3 * 10 + 5);
    grid.setContentOffset(grid.maximumContentOffset());
    ASSERT_TRUE(tester.tap(text("今天 12月13日"))) << tester.lastError();
    // Switching back to a short day resets the scroll to 12, so the slots are visible again and
    // not left above the view.
    EXPECT_EQ(grid.contentOffset().y, 12) << "back at the top, the header room still out of sight";
    EXPECT_TRUE(tester.has(text("09:00-10:00"))) << tester.tree();
}

TEST_F(KMReserveTimeScrollViewTest, CancelClosesWithoutAReport) {
    auto picker = show(noon, answer({today, tomorrow}, morning));
    ASSERT_TRUE(tester.tap(text("09:00-10:00"))) << tester.lastError();
    ASSERT_TRUE(tester.tap(text("取消"))) << tester.lastError();
    env.advance(1);
    EXPECT_TRUE(recorder->reports.empty());
    EXPECT_FALSE(picker->superview());
    EXPECT_FALSE(tester.has(text("选择服务时间")));
}

TEST_F(KMReserveTimeScrollViewTest, DaysAndCellsOutsideTheListsAreIgnored) {
    auto picker = show(noon, answer({today, tomorrow}, noon));
    auto& grid = *picker->collectionView;
    // The tags -1, 2 and 99 match no day button. The selection and the grid stay on day 0.
    for (long tag : {-1L, 2L, 99L}) picker->dateTimeViewClick(tag);
    EXPECT_EQ(selectedDays(*picker), std::vector<int>{0});
    EXPECT_EQ(grid.numberOfItemsInSection(0), 2u);

    // Paths past the end of a section or of the sections list give blank cells, and selecting them
    // changes nothing.
    for (const ui::IndexPath path : {ui::IndexPath{0, 2}, ui::IndexPath{1, 1}, ui::IndexPath{2, 0}}) {
        auto blank = std::dynamic_pointer_cast<KMCollectionViewCell>(picker->cellForItemAtIndexPath(grid, path));
        ASSERT_TRUE(blank);
        EXPECT_EQ(blank->timeLabel->text(), "");
        EXPECT_FALSE(blank->stateImageView->image);
        picker->didSelectItemAtIndexPath(grid, path);
    }
    EXPECT_EQ(picker->currentTimeItem, noon);
    EXPECT_EQ(picker->numberOfItemsInSection(grid, 2), 0u);
}

TEST_F(KMReserveTimeScrollViewTest, TheOtherSlotsTitleSitsBetweenTwoLinesAtHalfHeight) {
    auto header = KMDividingView::create();
    // Fractional bounds, yet the lines come out at whole-point frames, centered near half of the
    // 13.8 height.
    header->setFrame({0, 0, 321.6, 13.8});
    header->layoutSubviews();
    EXPECT_EQ(header->titleLabel->text(), "其他时间");
    EXPECT_EQ(header->titleLabel->frame(), header->bounds());
    EXPECT_EQ(header->titleLabel->textColor, KMKit::greenTextColor());
    EXPECT_EQ(header->colorLineLeft->frame(), (ui::Rect{5, 6, 125, 1}));
    EXPECT_EQ(header->colorLineRight->frame(), (ui::Rect{190, 6, 125, 1}));
    EXPECT_EQ(header->colorLineLeft->backgroundColor(), KMKit::tableSeparateColor());
}

}  // namespace
