/*
 * Drives the car chooser through the account-screen fixture. Each appearance asks the server for
 * the car list and replaces the shown cards with the answer. A failed reload keeps the opener's
 * cars and shows the server message. A tap reports the chosen id with the whole list to the
 * delegate and closes the chooser. Only a car with a photo address fetches a photo.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KMKit/KMUserCarModel.h"
#include "account/KMAddUserCarViewController.h"
#include "account/KMCarCell.h"
#include "account/KMCarSelectViewController.h"
#include "platform/base/UserDefaults.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using harness::accessibility;
using harness::text;

// Builds a car with a fixed model and colour. pic defaults to an empty address, and nullopt leaves
// it unset.
std::shared_ptr<KMUserCarModel> car(const char* id, const char* plate, std::optional<std::string> pic = "") {
    auto model = std::make_shared<KMUserCarModel>();
    model->carId = id;
    model->plate = plate;
    model->model = "A4L";
    model->color = "白色";
    model->pic = std::move(pic);
    return model;
}

// The same car in the form the car/list answer lists it.
boost::json::object carJSON(const char* id, const char* plate) {
    return {{"id", id}, {"plate", plate}, {"model", "A4L"}, {"color", "白色"}, {"pic", ""}};
}

// The text a card's label shows: plate, model and colour on three lines.
std::string card(const char* plate) { return std::string("车牌号码：") + plate + "\n车型：A4L\n颜色：白色"; }

// Records each choice as "id: plate plate ...".
class Opener : public KMCarSelectDelegate {
public:
    std::vector<std::string> choices;
    // A choice is recorded as the id and a colon, then each plate after a space, so two cars give
    // "2: 京A1 京B2".
    void onCarSelected(const std::vector<std::shared_ptr<KMUserCarModel>>& cars, const std::string& carId) override {
        std::string choice = carId + ":";
        for (const auto& one : cars) {
            choice += ' ';
            choice += one->plate.value_or("");
        }
        choices.push_back(choice);
    }
};

class KMCarSelectViewControllerTest : public accounttest::AccountScreenTest {
protected:
    std::shared_ptr<KMCarSelectViewController> openChooser(std::vector<std::shared_ptr<KMUserCarModel>> cars,
                                                           std::optional<std::string> carId, bool withDelegate = true) {
        auto chooser = KMCarSelectViewController::create();
        chooser->carArray = std::move(cars);
        chooser->carId = std::move(carId);
        // opener belongs to the fixture, so it lives for the whole test whatever the chooser
        // holds.
        if (withDelegate) chooser->delegate = opener;
        push(chooser);
        return chooser;
    }
    // The plates of the cards shown, marked ones with a star.
    std::vector<std::string> cards() const {
        auto cells = tester.findAll(harness::ofType<KMCarCell>("car card"));
        // Cells are sorted by their vertical position so the list reads in row order.
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a->frame().y() < b->frame().y(); });
        std::vector<std::string> shown;
        for (const auto& view : cells) {
            const auto cell = std::static_pointer_cast<KMCarCell>(view);
            const std::string line = cell->textLabel()->text();
            const auto end = line.find('\n');
            // The plate is cut from the first line after the label prefix. The prefix length is in
            // bytes, which matches how the UTF-8 label text is indexed.
            shown.push_back(line.substr(std::string("车牌号码：").size(), end - std::string("车牌号码：").size()) +
                            (cell->isMarked() ? "*" : ""));
        }
        return shown;
    }

    // The same for the cards of a chooser that has left the screen.
    static std::vector<std::string> marks(KMCarSelectViewController& chooser) {
        std::vector<std::string> shown;
        for (std::size_t row = 0; row < chooser.carArray.size(); ++row) {
            const auto cell = std::dynamic_pointer_cast<KMCarCell>(
                chooser.carTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
            // Rows for which the table gives no car cell are skipped.
            if (cell) shown.push_back(chooser.carArray[row]->plate.value_or("") + (cell->isMarked() ? "*" : ""));
        }
        return shown;
    }

    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
};

TEST_F(KMCarSelectViewControllerTest, EveryAppearanceReloadsTheList) {
    base::UserDefaults::standard().setBool("sp_show_car_avaliable_b", true);
    auto chooser = openChooser({car("1", "京A1")}, "1");
    EXPECT_EQ(chooser->title(), "选择车辆");
    // Opening sends car/list with order 0 and stays busy until the answer arrives.
    EXPECT_EQ(lastParams("car/list"), (accounttest::Pairs{{"order", "0"}}));
    EXPECT_TRUE(busy());
    // Before the answer, the chooser shows the cars it was given, with the row matching carId
    // marked.
    EXPECT_EQ(cards(), std::vector<std::string>{"京A1*"}) << "the opener's list until the answer";
    answer("car/list", {{"code", 0}, {"cars", {carJSON("1", "京A1"), carJSON("2", "京B2")}}});
    EXPECT_FALSE(busy());
    EXPECT_EQ(cards(), (std::vector<std::string>{"京A1*", "京B2"}));

    ASSERT_TRUE(tester.tap(accessibility("添加车辆"))) << tester.tree();
    env.advance(1);
    const auto form = std::dynamic_pointer_cast<KMAddUserCarViewController>(app->navigation->topViewController());
    ASSERT_TRUE(form);
    // The add row opens a form with no car id above zero and no delegate.
    EXPECT_LT(form->carid, 1);
    EXPECT_TRUE(form->delegate.expired());

    // The car form closes (the user added car 3 and deleted car 1 meanwhile).
    ASSERT_TRUE(tester.back());
    env.advance(1);
    // Coming back sends a second car/list. Its answer replaces the cards rather than merging with
    // them, so car 1 is gone.
    EXPECT_EQ(sentCount("car/list"), 2u);
    answer("car/list", {{"code", 0}, {"cars", {carJSON("2", "京B2"), carJSON("3", "京C3")}}});
    EXPECT_EQ(cards(), (std::vector<std::string>{"京B2", "京C3"}));
    EXPECT_TRUE(opener->choices.empty());
}

TEST_F(KMCarSelectViewControllerTest, AFailedReloadKeepsTheListShown) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<KMUserCarModel>> cars;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"no cars: only the add row", {}, {}},
        {"the opener's cars stay", {car("1", "京A1"), car("2", "京B2")}, {"京A1", "京B2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openChooser(c.cars, std::nullopt);
        // A nonzero code ends the busy state and shows the answer's message as a toast.
        answer("car/list", {{"code", 1}, {"message", "请先登录"}});
        EXPECT_FALSE(busy());
        EXPECT_EQ(toasts(), std::vector<std::string>{"请先登录"});
        EXPECT_EQ(cards(), c.shown);
        EXPECT_TRUE(tester.has(accessibility("添加车辆")));
        // Popping back and running the clock leaves the home screen before the next case opens a
        // new chooser.
        app->navigation->popToRootViewController(false);
        env.advance(5);
    }
}

TEST_F(KMCarSelectViewControllerTest, AChoiceIsReportedWithTheWholeListAndClosesTheChooser) {
    struct Case {
        const char* name;
        std::optional<std::string> marked;
        std::vector<std::string> before;
        const char* tapped;
        const char* reported;
    };
    // Whatever was marked before, tapping 京B2 reports id 2 with both plates in server order.
    const Case cases[] = {
        {"nothing marked yet", std::nullopt, {"京A1", "京B2"}, "京B2", "2: 京A1 京B2"},
        {"another car", "1", {"京A1*", "京B2"}, "京B2", "2: 京A1 京B2"},
        {"the marked car again", "2", {"京A1", "京B2*"}, "京B2", "2: 京A1 京B2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opener->choices.clear();
        auto chooser = openChooser({}, c.marked);
        answer("car/list", {{"code", 0}, {"cars", {carJSON("1", "京A1"), carJSON("2", "京B2")}}});
        EXPECT_EQ(cards(), c.before);
        ASSERT_TRUE(tester.tap(text(card(c.tapped))));
        EXPECT_EQ(opener->choices, std::vector<std::string>{c.reported});
        // The chooser keeps the chosen id and moves the mark to that row alone before it is
        // popped.
        EXPECT_EQ(chooser->carId, "2");
        EXPECT_EQ(marks(*chooser), (std::vector<std::string>{"京A1", "京B2*"}));
        env.advance(1);
        // The pop completes within one clock step.
        EXPECT_EQ(app->navigation->topViewController(), app->home);
    }
}

TEST_F(KMCarSelectViewControllerTest, WithoutADelegateATapOnlyCloses) {
    openChooser({}, std::nullopt, false);
    answer("car/list", {{"code", 0}, {"cars", {carJSON("1", "京A1")}}});
    ASSERT_TRUE(tester.tap(text(card("京A1"))));
    env.advance(1);
    EXPECT_EQ(app->navigation->topViewController(), app->home);
    // Without a delegate nothing is recorded, yet the tap still pops the chooser.
    EXPECT_TRUE(opener->choices.empty());
}

TEST_F(KMCarSelectViewControllerTest, PhotosComeFromTheirAddressOrShowThePlaceholder) {
    auto chooser = openChooser({car("1", "京A1", ""), car("2", "京B2", std::nullopt),
                                car("3", "京C3", "https://img.example/c3.jpg")},
                               std::nullopt);
    const auto cells = tester.findAll(harness::ofType<KMCarCell>("car card"));
    ASSERT_EQ(cells.size(), 3u);
    for (const auto& view : cells) {
        const auto cell = std::static_pointer_cast<KMCarCell>(view);
        // Every cell starts with the placeholder image, whatever its photo address.
        ASSERT_TRUE(cell->imageView()->image);
        EXPECT_EQ(cell->imageView()->image->name(), "CarLogoDefault");
        EXPECT_EQ(cell->imageView()->frame(), (ui::Rect{15, 15, 105, 75}));
        // The label starts 5 past the image, which spans x 15 to 120, and fills the rest of the
        // row.
        EXPECT_EQ(cell->textLabel()->frame(), (ui::Rect{125, 15, cell->bounds().width() - 125, 75}));
        EXPECT_EQ(cell->bounds().height(), KMCarSelectViewController::kRowHeight);
    }
    env.runBackground();   // the disk cache is read first
    env.runUntilIdle();
    // Only the car with a real address is fetched, and only once.
    EXPECT_EQ(sentCount("c3.jpg"), 1u);
    EXPECT_EQ(server->requests().size(), 2u) << "the list and one photo: an empty or missing address asks for nothing";
}

}  // namespace
