/*
 * Tests the car brand picker and the series page it opens, in three layers. The static decodeData
 * turns a brand list and a popular-id list into table sections, and idTextOf turns a series id
 * into text. On screen, a fetched car/models answer fills the table, a tapped brand pushes the
 * series page, and a tapped series reaches a SelectCarMakerDicDelegate as brand, series name and
 * series id. The fixture pushes pickers through AccountScreenTest and answers their requests by
 * route. A failed fetch is asked for again on the next appearance, while a kept list is not
 * fetched again. The last test runs the chain from the add-car form and checks the model id sent
 * with the save.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KMKit/KMUserProfileModel.h"
#include "account/KMAddUserCarViewController.h"
#include "account/KMCarDicViewController.h"
#include "account/KMCarView.h"
#include "account/KMSelectCarViewCell.h"
#include "account/KMSelectCarViewController.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/ImageLoader.h"
#include "tests/account/AccountScreenTest.h"

namespace {

using harness::accessibility;
using harness::text;

// Parses literal test JSON that must be an array; as_array throws on any other kind, so a mistyped
// case fails loudly instead of comparing against an empty list.
boost::json::array arrayOf(const char* json) { return boost::json::parse(json).as_array(); }

// "title: name name | title: name" of the sections.
std::string outline(const std::vector<KMCarMakerSection>& sections) {
    std::string shown;
    for (const auto& section : sections) {
        // The bar goes only between sections, so a single section gives "热:" with no bar, as in
        // the "no brands" case.
        if (!shown.empty()) shown += " | ";
        // Each name gets a leading space after the colon, so an empty section shows only its title
        // and colon, like the empty popular section "热:".
        shown += section.headerTitle + ":";
        for (const auto& entry : section.rowValues) shown += " " + entry.name;
    }
    return shown;
}

// The popular section "热" always comes first, even when empty. Other sections are runs of equal
// first pinyin character, so b, a, b stays three sections and is never merged. Case counts, so "A"
// and "a" differ. Missing, empty or non-text pinyin groups under "#".
TEST(KMSelectCarGrouping, BrandsAreGroupedByRunsOfTheirInitial) {
    struct Case {
        const char* name;
        const char* models;
        const char* hot;
        const char* sections;
    };
    // Hot ids match brand ids across number and text forms, and a brand is listed once in
    // brand-list order. With hot [2, 2, 9], 二 appears once and 9, which matches no brand, is
    // dropped. With the pinyin "甲乙", the whole first character "甲" becomes the title, not a single
    // byte of it.
    const Case cases[] = {
        {"sorted by pinyin", R"([{"name":"奥迪","pinyin":"aodi","id":1},{"name":"宝马","pinyin":"baoma","id":2},
            {"name":"奔驰","pinyin":"benchi","id":3},{"name":"长安","pinyin":"changan","id":4}])",
         "[]", "热: | a: 奥迪 | b: 宝马 奔驰 | c: 长安"},
        {"runs are not merged", R"([{"name":"宝马","pinyin":"baoma"},{"name":"奥迪","pinyin":"aodi"},
            {"name":"奔驰","pinyin":"benchi"}])",
         "[]", "热: | b: 宝马 | a: 奥迪 | b: 奔驰"},
        {"letters keep their case", R"([{"name":"Audi","pinyin":"Audi"},{"name":"奥迪","pinyin":"aodi"}])", "[]",
         "热: | A: Audi | a: 奥迪"},
        {"popular brands follow the list's order", R"([{"name":"二","pinyin":"er","id":2},{"name":"五","pinyin":"wu","id":5},
            {"name":"七","pinyin":"qi","id":7}])",
         "[5, 2]", "热: 二 五 | e: 二 | w: 五 | q: 七"},
        {"a text id in hot matches a number", R"([{"name":"二","pinyin":"er","id":2}])", R"(["2"])", "热: 二 | e: 二"},
        {"a text brand id matches a number in hot", R"([{"name":"二","pinyin":"er","id":"2"}])", "[2]", "热: 二 | e: 二"},
        {"a brand is popular once", R"([{"name":"二","pinyin":"er","id":2}])", "[2, 2, 9]", "热: 二 | e: 二"},
        {"no brands", "[]", "[1]", "热:"},
        {"missing pinyin", R"([{"name":"甲","pinyin":"jia"},{"name":"无","id":3},{"name":"空","pinyin":""}])", "[]",
         "热: | j: 甲 | #: 无 空"},
        {"brands that are not objects", R"([1, "x", null, [], {"name":"甲","pinyin":"jia"}])", "[]", "热: | j: 甲"},
        {"pinyin of another kind", R"([{"name":"甲","pinyin":7}])", "[]", "热: | #: 甲"},
        {"ids that are no numbers match nothing", R"([{"name":"甲","pinyin":"jia","id":{}},{"name":"乙","pinyin":"yi"}])",
         R"([null, {}, []])", "热: | j: 甲 | y: 乙"},
        {"a wide first character", R"([{"name":"甲","pinyin":"甲乙"}])", "[]", "热: | 甲: 甲"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's outline is compared under its SCOPED_TRACE name, so a failure names the
        // case.
        EXPECT_EQ(outline(KMSelectCarViewController::decodeData(arrayOf(c.models), arrayOf(c.hot))), c.sections);
    }
}

TEST(KMSelectCarGrouping, AnEntryCarriesItsSeriesIdAndLogo) {
    // The hot list is empty, yet the popular section still comes first, which is why two brands
    // give three sections and 奥迪 sits at index 1.
    const auto sections = KMSelectCarViewController::decodeData(
        arrayOf(R"([{"name":"奥迪","pinyin":"aodi","id":"1","logo":"https://img.example/audi.png",
                     "models":[{"name":"A4L","id":77}]},
                    {"name":"宝马","pinyin":"baoma","logo":5,"models":"none"}])"),
        {});
    ASSERT_EQ(sections.size(), 3u);
    const auto& audi = sections[1].rowValues.at(0);
    // hotid keeps the id in its received form, the text "1" here, not a converted number.
    EXPECT_EQ(audi.hotid, boost::json::value("1"));
    EXPECT_EQ(audi.logo, "https://img.example/audi.png");
    EXPECT_EQ(audi.series, arrayOf(R"([{"name":"A4L","id":77}])"));
    const auto& bmw = sections[2].rowValues.at(0);
    // A logo that is not text (5) gives an empty string, and a "models" that is not an array
    // ("none") gives empty series.
    EXPECT_EQ(bmw.logo, "");
    EXPECT_TRUE(bmw.series.empty());
}

// Numbers print without trailing zeros (1e3 gives "1000", 77.5 gives "77.5"), and text ids pass
// through unchanged. A missing id, null, an array or a boolean gives empty text.
TEST(KMCarDicIdText, TheSeriesIdIsPassedOnAsText) {
    struct Case {
        const char* series;
        const char* text;
    };
    const Case cases[] = {
        {R"({"id": 77})", "77"},
        {R"({"id": "A-77"})", "A-77"},
        {R"({"id": 77.5})", "77.5"},
        {R"({"id": 1e3})", "1000"},
        {R"({"id": -3})", "-3"},
        {R"({})", ""},
        {R"({"id": null})", ""},
        {R"({"id": [7]})", ""},
        {R"({"id": true})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        EXPECT_EQ(KMCarDicViewController::idTextOf(boost::json::parse(c.series).as_object()), c.text);
    }
}

// Records the model that reached the end of the picker chain.
class MakerListener : public SelectCarMakerDicDelegate {
public:
    // Each delegate call appends one "maker/dic/modelId" entry, so tests can check both how many
    // calls reached the end of the chain and their order.
    std::vector<std::string> chosen;
    void didSelectedCarMaker(const std::string& maker, const std::string& dic, const std::string& modelId) override {
        chosen.push_back(maker + "/" + dic + "/" + modelId);
    }
};

class KMSelectCarViewControllerTest : public accounttest::AccountScreenTest {
protected:
    // The delegate is set before the push, because the picker starts its request as soon as it is
    // pushed (the next test sees it busy at once).
    std::shared_ptr<KMSelectCarViewController> openPicker() {
        auto picker = KMSelectCarViewController::create();
        picker->delegate = listener;
        push(picker);
        return picker;
    }
    // An answer with `count` brands, all popular, named 品牌0, 品牌1, ...
    static boost::json::object manyHotBrands(int count) {
        // Every brand shares the pinyin "p", so all rows form one section. Hot holds every id, so
        // every brand gets a tile. The empty "models" means the series page opened from a tile has
        // no rows.
        boost::json::array models, hot;
        for (int i = 0; i < count; ++i) {
            models.push_back({{"name", "品牌" + std::to_string(i)}, {"pinyin", "p"}, {"id", i}, {"models", boost::json::array()}});
            hot.push_back(i);
        }
        return {{"code", 0}, {"models", models}, {"hot", hot}};
    }
    // Two brands fall under "a" and "b", and 宝马 (id 2) is popular. Q5 carries the text id "78" to
    // show a text id reaching the delegate unchanged.
    static boost::json::object brands() {
        return boost::json::parse(R"({"code":0,"hot":[2],"models":[
            {"name":"奥迪","pinyin":"aodi","id":1,"logo":"","models":[{"name":"A4L","id":77},{"name":"Q5","id":"78"}]},
            {"name":"宝马","pinyin":"baoma","id":2,"logo":"","models":[{"name":"3系","id":33}]},
            {"name":"奔驰","pinyin":"benchi","id":3,"logo":"","models":[]}]})")
            .as_object();
    }

    // Shared by every picker opened in one test, so chosen collects across all taps of that test.
    std::shared_ptr<MakerListener> listener = std::make_shared<MakerListener>();
};

TEST_F(KMSelectCarViewControllerTest, ChoosingASeriesReachesTheDelegateWithItsBrand) {
    auto picker = openPicker();
    EXPECT_EQ(picker->title(), "选择品牌");
    // Until the answer arrives the picker is busy and its table stays hidden, so an empty list is
    // never shown.
    EXPECT_TRUE(busy());
    EXPECT_TRUE(picker->carListTableView->hidden);
    answer("car/models", brands());
    EXPECT_FALSE(busy());
    ASSERT_FALSE(picker->carListTableView->hidden);
    // The titles come from brands(): the popular section first, then runs "a" and "b".
    EXPECT_EQ(picker->carListTableView->sectionIndexTitles(), (std::vector<std::string>{"热", "a", "b"}));
    EXPECT_TRUE(tester.has(text("热门品牌")));
    // The line under a brand row is left out on the last row of its section.
    std::vector<std::string> lines;
    // includingHidden also collects hidden cells, so every brand row is checked, whatever is on
    // screen.
    for (const auto& view : tester.findAll(harness::ofType<KMSelectCarViewCell>("brand row").includingHidden())) {
        const auto row = std::static_pointer_cast<KMSelectCarViewCell>(view);
        lines.push_back(row->nameLabel->text() + (row->underLine->hidden ? "" : "_"));
    }
    // The rows are sorted to compare them regardless of the finder's order. "_" marks a visible
    // underline. 宝马 is followed by 奔驰 in section b, so only it keeps the line, while 奥迪 and 奔驰
    // each end their section.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"奔驰", "奥迪", "宝马_"}));

    ASSERT_TRUE(tester.tap(text("奥迪"))) << tester.tree();
    // Advancing time lets the pushed series page become the top controller before it is read.
    env.advance(1);
    const auto series = std::dynamic_pointer_cast<KMCarDicViewController>(app->navigation->topViewController());
    ASSERT_TRUE(series);
    EXPECT_EQ(series->title(), "选择车系");
    ASSERT_TRUE(tester.tap(text("Q5")));
    env.advance(1);
    // The delegate gets the brand name, the series name and the series id. Q5's id was the text
    // "78" and arrives as 78.
    EXPECT_EQ(listener->chosen, std::vector<std::string>{"奥迪/Q5/78"});
    EXPECT_EQ(app->navigation->topViewController(), series) << "the pickers do not close themselves";

    // Back on the brand picker the list is kept: no new request.
    app->navigation->popViewController(false);
    env.advance(1);
    // Still one request after coming back: a list that was loaded is kept, not fetched again.
    EXPECT_EQ(sentCount("car/models"), 1u);
    ASSERT_TRUE(tester.tap(text("宝马")));   // the popular tile comes first, the row after it
    env.advance(1);
    ASSERT_TRUE(tester.tap(text("3系")));
    // 3系's numeric id 33 reaches the delegate as text, with 宝马 as the brand.
    EXPECT_EQ(listener->chosen.back(), "宝马/3系/33");
}

TEST_F(KMSelectCarViewControllerTest, AFailedListIsAskedForAgainAtTheNextAppearance) {
    struct Case {
        const char* name;
        const char* message;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {"with a message", "服务繁忙", {"服务繁忙"}},
        {"without a message", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picker = openPicker();
        // Code 500 shows the message as a toast, and an empty message shows none. Either way the
        // table stays hidden.
        answer("car/models", {{"code", 500}, {"message", c.message}});
        EXPECT_FALSE(busy());
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_TRUE(picker->carListTableView->hidden);
        // Something covers the picker and goes again.
        push(ui::make<ui::ViewController>());
        app->navigation->popViewController(false);
        env.advance(1);
        // Exactly one car/models request is open again, the retry, and answering it shows the
        // table.
        EXPECT_EQ(server->openCount("car/models"), 1u);
        answer("car/models", brands());
        EXPECT_FALSE(picker->carListTableView->hidden);
        // Resets between cases: back to the root, time advanced, and a fresh fake transport
        // installed so request counts start over.
        app->navigation->popToRootViewController(false);
        env.advance(5);
        server = net::FakeTransport::install();
    }
}

TEST_F(KMSelectCarViewControllerTest, PopularTilesFillTwoRowsOfFiveAndLaterOnesRunOff) {
    auto picker = openPicker();
    answer("car/models", manyHotBrands(12));
    env.advance(1);
    ASSERT_TRUE(picker->hotCarView);
    const ui::Rect grid = picker->hotCarView->frame();
    EXPECT_EQ(grid.size, (ui::Size{310, 158}));
    const auto tiles = picker->hotCarView->subviews();
    ASSERT_EQ(tiles.size(), 12u);
    struct Case {
        std::size_t index;
        ui::Rect frame;
    };
    const Case cases[] = {
        {0, {0, 0, 62, 79}},   {4, {248, 0, 62, 79}},  {5, {0, 79, 62, 79}},
        {9, {248, 79, 62, 79}}, {10, {310, 79, 62, 79}}, {11, {372, 79, 62, 79}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(tiles[c.index]->frame(), c.frame);
        EXPECT_EQ(tiles[c.index]->tag, static_cast<int>(c.index));
    }
    ASSERT_TRUE(tester.tap(tiles[7]));
    env.advance(1);
    const auto series = std::dynamic_pointer_cast<KMCarDicViewController>(app->navigation->topViewController());
    ASSERT_TRUE(series);
    EXPECT_TRUE(series->series.empty());
}

TEST_F(KMSelectCarViewControllerTest, WithoutPopularBrandsTheGridRowStaysEmpty) {
    auto picker = openPicker();
    answer("car/models", boost::json::parse(R"({"code":0,"models":[{"name":"奥迪","pinyin":"aodi"}]})").as_object());
    env.advance(1);
    ASSERT_EQ(picker->carMakers().size(), 2u);
    EXPECT_EQ(picker->carListTableView->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(), 158);
    ASSERT_TRUE(picker->hotCarView);
    EXPECT_TRUE(picker->hotCarView->subviews().empty());
}

TEST_F(KMSelectCarViewControllerTest, TheIndexScrollsToTheFirstSectionWithThatTitle) {
    auto picker = openPicker();
    boost::json::array models;
    const char* runs[] = {"b", "a", "b"};
    for (int run = 0; run < 3; ++run) {
        for (int i = 0; i < 10; ++i) {
            models.push_back({{"name", std::string(runs[run]) + std::to_string(run * 10 + i)}, {"pinyin", runs[run]}});
        }
    }
    answer("car/models", {{"code", 0}, {"models", models}});
    const auto& table = *picker->carListTableView;
    EXPECT_EQ(picker->carListTableView->sectionIndexTitles(), (std::vector<std::string>{"热", "b", "a", "b"}));
    ASSERT_TRUE(picker->carListTableView->touchSectionIndexTitle(3));
    EXPECT_EQ(table.contentOffset().y, picker->carListTableView->rectForHeaderInSection(1).y());
}

// ---- From the car form ----

TEST_F(KMSelectCarViewControllerTest, TheChosenModelFillsTheFormAndClosesBothPickers) {
    // The defaults flag and the profile name are set before the form is created and pushed.
    base::UserDefaults::standard().setBool("sp_show_car_avaliable_b", true);
    KMUserProfileModel::sharedModel()->name = "李四";
    auto form = KMAddUserCarViewController::create(-1);
    push(form);
    // The form's car-model field is found by its accessibility label and opens the brand picker.
    ASSERT_TRUE(tester.tap(accessibility("选择车型")));
    env.advance(1);
    answer("car/models", brands());
    ASSERT_TRUE(tester.tap(text("奥迪")));
    env.advance(1);
    ASSERT_TRUE(tester.tap(text("A4L")));
    env.advance(1);
    // Unlike a bare picker (which stays on the series page), choosing from the form closes both
    // pickers and leaves the form on top.
    EXPECT_EQ(app->navigation->topViewController(), form);
    // The form's label joins brand and series with one space.
    EXPECT_EQ(form->carMakerLable->text(), "奥迪 A4L");

    tester.type("京A1", harness::into("请输入车牌号码"));
    tester.type("红", harness::into("请输入车身颜色"));
    ASSERT_TRUE(tester.tap(text("确认添加")));
    // at(1) relies on carmodelid being the second parameter of car/save; 77 is A4L's id from
    // brands().
    EXPECT_EQ(lastParams("car/save").at(1), (std::pair<std::string, std::string>{"carmodelid", "77"}));
}

}  // namespace
