/*
 * Tests a keyword place search screen pushed over a map screen, using a harness tester that types
 * and taps by visible text and a task environment that moves time forward. The fixture launches an
 * app whose navigation controller is rooted at SearchMapScreen, stores the city, centres the
 * shared map at kCentre, and pushes the search screen with the map centre as its location. Each
 * test reads the sent searches back from the map search service's control queue. It answers or
 * fails them by index, then drains the task queue so the screen's delegate callbacks and table
 * reload have run before anything is checked.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "KMUIKit/UIColorKMKit.h"
#include "ordering/BaseMapViewController.h"
#include "ordering/KMSearchTableViewCell.h"
#include "ordering/KMSearchViewController.h"
#include "platform/base/UserDefaults.h"
#include "platform/harness/Tester.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Make.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/TaskEnvironment.h"

namespace {

using harness::into;
using harness::text;

// tester.type(..., into(kField)) finds the search field by this exact string, so it must match the
// field's text exactly, leading spaces included.
constexpr const char* kField = "  请输入车辆停放地址";

// A map screen whose map fills its view: the screen that opens the search.
class SearchMapScreen : public BaseMapViewController {
protected:
    // mapContainer is assigned before the base viewDidLoad runs, so the base setup finds a
    // container that fills the whole view.
    void viewDidLoad() override {
        auto container = ui::make<ui::View>(view()->bounds());
        view()->addSubview(container);
        mapContainer = container;
        BaseMapViewController::viewDidLoad();
    }
};

class SearchMapApp : public ui::ApplicationDelegate {
public:
    std::shared_ptr<ui::Window> window;
    // map and navigation exist from construction, but the window is only made in
    // didFinishLaunching, so the fixture can push onto app->navigation only after launch.
    std::shared_ptr<SearchMapScreen> map = ui::make<SearchMapScreen>();
    std::shared_ptr<ui::NavigationController> navigation = ui::make<ui::NavigationController>(map);

    bool didFinishLaunching(const boost::json::object&) override {
        window = ui::make<ui::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return true;
    }
};

// The address is derived from the name, so tests can look for it by text: place("ab二", ...) has
// the address "ab二的地址".
sdk::Place place(std::string name, double latitude, double longitude) {
    return {name, name + "的地址", {latitude, longitude}};
}

class KMSearchViewControllerTest : public ::testing::Test {
protected:
    // Order matters: the app launches first, and the city is stored before any search reads it.
    // The map is centred before the screen is created, so location equals kCentre. advance(1) lets
    // the animated push finish before the test body starts.
    KMSearchViewControllerTest() {
        EXPECT_TRUE(tester.launch(app));
        base::UserDefaults::standard().setString("last_city_name", "上海");
        map()->setCenterCoordinate(kCentre);
        search = KMSearchViewController::create();
        search->location = map()->centerCoordinate();
        app->navigation->pushViewController(search, true);
        env.advance(1);
    }

    // The map view is shared by all BaseMapViewController instances, so a static accessor is
    // enough and the picked place can be checked after the search screen is gone.
    static std::shared_ptr<AJBaseMapView> map() { return BaseMapViewController::sharedMapView(); }

    // The keyword searches sent so far, as keywords and city.
    static std::vector<sdk::PlaceSearchRequest> searches() {
        // Keeps only keyword searches, in the order they were queued; other request kinds in the
        // queue are skipped.
        std::vector<sdk::PlaceSearchRequest> sent;
        for (const auto& request : sdk::MapSearch::Control::requests())
            if (const auto* keyword = std::get_if<sdk::PlaceSearchRequest>(&request)) sent.push_back(*keyword);
        return sent;
    }
    // The index in the service's queue of the keyword search number n (from 0).
    static std::size_t searchIndex(std::size_t n) {
        const auto requests = sdk::MapSearch::Control::requests();
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (std::holds_alternative<sdk::PlaceSearchRequest>(requests[i]) && n-- == 0) return i;
        // ADD_FAILURE instead of ASSERT so the function can still return a value; requests.size()
        // is one past the last index.
        ADD_FAILURE() << "no such search";
        return requests.size();
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> titles;
        for (const auto& item : search->dataArray()) titles.push_back(item->title);
        return titles;
    }
    void answer(std::size_t n, std::vector<sdk::Place> places) {
        ASSERT_TRUE(sdk::MapSearch::Control::answerPlaceSearch(searchIndex(n), std::move(places)));
        // Draining the queue delivers the answer to the screen's delegate and reloads its table
        // before the caller checks the list.
        env.runUntilIdle();
    }

    static constexpr device::Coordinate kCentre{39.9, 116.4};

    testsupport::TaskEnvironment env;
    std::shared_ptr<SearchMapApp> app = std::make_shared<SearchMapApp>();
    harness::Tester tester;
    std::shared_ptr<KMSearchViewController> search;
};

TEST_F(KMSearchViewControllerTest, TheFieldSitsInTheBarWithTheKeyboardUp) {
    ASSERT_TRUE(search->titleField);
    EXPECT_TRUE(search->titleField->isFirstResponder()) << tester.tree();
    const auto container = search->navigationItem.titleView();
    ASSERT_TRUE(container);
    // The title view is 216 by 30 and clips its content. The field sits 10 points in, so its width
    // is 216 - 10 = 206.
    EXPECT_EQ(container->frame().size, (ui::Size{216, 30}));
    EXPECT_TRUE(container->clipsToBounds());
    EXPECT_EQ(search->titleField->frame(), (ui::Rect{10, 0, 206, 30}));
    EXPECT_EQ(search->titleField->tintColor, KMKit::greenTextColor());
    EXPECT_EQ(search->tableView->frame(), search->view()->bounds());
    // The shared map's search service reports to the search screen, which is how answers reach its
    // list.
    EXPECT_EQ(map()->search->delegate.lock().get(), static_cast<sdk::MapSearchDelegate*>(search.get()));
    EXPECT_TRUE(searches().empty()) << "nothing is sent before the user types";
}

// Each keystroke sends the whole field text, so "a" then "b" sends "a" and then "ab". Answers are
// delivered out of order: answer 1 first, then answer 0.
TEST_F(KMSearchViewControllerTest, TwoQuickSearchesShowTheAnswerThatArrivedLast) {
    ASSERT_TRUE(tester.type("a", into(kField))) << tester.lastError();
    ASSERT_TRUE(tester.type("b", into(kField)));
    EXPECT_EQ(searches(), (std::vector<sdk::PlaceSearchRequest>{{"a", "上海"}, {"ab", "上海"}}));

    answer(1, {place("ab一", 31.1, 121.1), place("ab二", 31.2, 121.2)});
    EXPECT_EQ(listed(), (std::vector<std::string>{"ab一", "ab二"}));
    EXPECT_TRUE(tester.has(text("ab二的地址"))) << tester.tree();
    answer(0, {place("a一", 31.3, 121.3)});
    // The list follows the answer that arrived last, not the search that matches the current text.
    EXPECT_EQ(listed(), (std::vector<std::string>{"a一"})) << "the later answer replaces the list";
    EXPECT_FALSE(tester.has(text("ab一")));
    EXPECT_EQ(searches().size(), 2u) << "the field still reads as the last search sent";
}

// Deleting back to "a" sends "a" again; repeated texts are not skipped, giving a, ab, a, ab.
TEST_F(KMSearchViewControllerTest, EveryChangeSendsEvenBackToAnEarlierText) {
    ASSERT_TRUE(tester.type("ab", into(kField)));
    ASSERT_TRUE(search->titleField->deleteBackward());
    ASSERT_TRUE(tester.type("b", into(kField)));
    std::vector<std::string> keywords;
    for (const auto& sent : searches()) keywords.push_back(sent.keywords);
    EXPECT_EQ(keywords, (std::vector<std::string>{"a", "ab", "a", "ab"}));
}

TEST_F(KMSearchViewControllerTest, AnEmptiedFieldSearchesForNothingAndAnEmptyAnswerEmptiesTheList) {
    ASSERT_TRUE(tester.type("a", into(kField)));
    answer(0, {place("a一", 31.3, 121.3)});
    ASSERT_EQ(listed().size(), 1u);
    // Emptying the field sends a search with an empty keyword instead of sending nothing.
    ASSERT_TRUE(search->titleField->deleteBackward());
    ASSERT_EQ(searches().size(), 2u);
    EXPECT_EQ(searches()[1].keywords, "");
    answer(1, {});
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(tester.has(text("a一")));
}

TEST_F(KMSearchViewControllerTest, AFailedSearchLeavesTheList) {
    ASSERT_TRUE(tester.type("a", into(kField)));
    answer(0, {place("a一", 31.3, 121.3)});
    ASSERT_TRUE(tester.type("b", into(kField)));
    // A failure on the second search must leave the list from the first answer unchanged.
    ASSERT_TRUE(sdk::MapSearch::Control::fail(searchIndex(1), "network"));
    env.runUntilIdle();
    EXPECT_EQ(listed(), (std::vector<std::string>{"a一"}));
}

// All cases share one screen, so the field text grows by one "x" per case. typed tracks this: x,
// xx, xxx. A stored city is used as it stands; an empty or missing value falls back to 北京.
TEST_F(KMSearchViewControllerTest, TheSearchRunsInTheStoredCityOrInBeijing) {
    struct Case { const char* name; std::optional<std::string> stored; const char* city; };
    const Case cases[] = {{"stored", "广州", "广州"}, {"empty", "", "北京"}, {"missing", std::nullopt, "北京"}};
    std::string typed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& defaults = base::UserDefaults::standard();
        if (c.stored) defaults.setString("last_city_name", *c.stored);
        else defaults.removeObject("last_city_name");
        typed += "x";
        ASSERT_TRUE(tester.type("x", into(kField)));
        EXPECT_EQ(searches().back(), (sdk::PlaceSearchRequest{typed, c.city}));
    }
}

TEST_F(KMSearchViewControllerTest, APickMovesTheOpenerOnlyOnceItIsBackInView) {
    ASSERT_TRUE(tester.type("人民", into(kField)));
    // Typing "人民" sends two searches, one per character, and the one answered is the second, for
    // "人民".
    answer(1, {place("人民广场", 31.2317, 121.4726), place("人民公园", 31.2335, 121.4700)});
    ASSERT_TRUE(tester.tap(text("人民公园"))) << tester.tree();
    EXPECT_FALSE(search->titleField->isFirstResponder()) << "the keyboard goes down";
    // While the search screen still covers it, the map keeps kCentre. Only after advance(1) has
    // the pop finished and the map moved to the picked coordinate at kPickedPlaceLevel.
    EXPECT_EQ(map()->centerCoordinate(), kCentre) << "covered by the search, the map waits";
    env.advance(1);
    EXPECT_EQ(app->navigation->topViewController(), app->map);
    EXPECT_EQ(map()->centerCoordinate(), (device::Coordinate{31.2335, 121.4700}));
    EXPECT_EQ(map()->zoomLevel(), KMSearchViewController::kPickedPlaceLevel);
}

TEST_F(KMSearchViewControllerTest, BackClosesTheKeyboardAndTheScreenWithoutMovingTheMap) {
    ASSERT_TRUE(tester.type("人民", into(kField)));
    answer(1, {place("人民广场", 31.2317, 121.4726)});
    // The zoom level is taken before going back so the test can show that back leaves both centre
    // and zoom unchanged.
    const double level = map()->zoomLevel();
    ASSERT_TRUE(tester.back()) << tester.lastError();
    EXPECT_FALSE(search->titleField->isFirstResponder());
    env.advance(1);
    EXPECT_EQ(app->navigation->topViewController(), app->map);
    EXPECT_EQ(map()->centerCoordinate(), kCentre);
    EXPECT_EQ(map()->zoomLevel(), level);
}

TEST_F(KMSearchViewControllerTest, RowsShowNameAndAddressFiftyPointsHigh) {
    ASSERT_TRUE(tester.type("a", into(kField)));
    answer(0, {place("a一", 31.3, 121.3), place("a二", 31.4, 121.4)});
    auto cell = std::dynamic_pointer_cast<KMSearchTableViewCell>(
        search->tableView->cellForRowAtIndexPath(ui::IndexPath{0, 1}));
    ASSERT_TRUE(cell) << tester.tree();
    // Laying out first makes the label and separator frames final before they are compared.
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->frame(), (ui::Rect{0, 50, 320, 50}));
    EXPECT_EQ(cell->titleLabel->text(), "a二");
    EXPECT_EQ(cell->addressLabel->text(), "a二的地址");
    EXPECT_EQ(cell->titleLabel->frame(), (ui::Rect{15, 8, 300, 15}));
    EXPECT_EQ(cell->addressLabel->frame(), (ui::Rect{15, 30, 300, 10}));
    // view is a 0.5-point line on the cell's bottom edge, at y 50 - 1 = 49.
    EXPECT_EQ(cell->view->frame(), (ui::Rect{0, 49, 320, 0.5}));
    EXPECT_EQ(cell->selectionStyle, ui::TableViewCellSelectionStyle::None);
}

}  // namespace
