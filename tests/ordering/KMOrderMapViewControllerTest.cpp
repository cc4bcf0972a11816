/*
 * Tests the order-map screens (coupon, discount and cash): how each reads its page data, how it
 * sits in a tab controller, and what it hands the wash order page. The fixture's open helper
 * pushes a screen over the home. The tests then answer the preorder and address queries, tap the
 * pin's wash button and inspect the controller on top. The map view and the pin belong to the home
 * and move into the screen while it is shown. So the tests also check that, after a pop, the home
 * has them back and titles the button again.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <functional>
#include <string>

#include "KMUIKit/KMContentView.h"
#include "app/KMHomeViewController.h"
#include "ordering/KMDiscountMapViewController.h"
#include "ordering/KMUseCashMapViewController.h"
#include "ordering/KMWashOrderViewController.h"
#include "platform/base/Clock.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "tests/ordering/MapScreenFixture.h"

namespace {

using harness::text;

class KMOrderMapViewControllerTest : public maptest::MapScreenTest {
public:
    // Pushes the screen made with the page data over the home and lets its first query go out.
    template <class Screen>
    std::shared_ptr<Screen> open(const char* data) {
        auto screen = ui::make<Screen>();
        // setInitData runs before the push, so the screen has its page data when it appears; the
        // text must parse to a JSON object, or as_object throws.
        screen->setInitData(boost::json::parse(data).as_object());
        stack()->pushViewController(screen, true);
        env.advance(1);
        return screen;
    }
};

// Each case builds a screen, feeds it page data without showing it and checks the values the
// screens derive. The coupon id is kept as text whether it arrives as a number or as digit text.
// It is dropped for an object or for text with a non-digit, such as "12a".
TEST_F(KMOrderMapViewControllerTest, PageDataIsReadAsEachScreenExpects) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<KMOrderMapViewController>()> make;
        const char* data;
        std::optional<std::string> couponId;
        std::optional<std::string> discountService;
        int useCashService;
    };
    const auto coupon = [] { return ui::make<KMOrderMapViewController>(); };
    const auto discount = [] { return ui::make<KMDiscountMapViewController>(); };
    const auto cash = [] { return ui::make<KMUseCashMapViewController>(); };
    const Case cases[] = {
        {"coupon id as a number", coupon, R"({"id": 123})", "123", std::nullopt, 0},
        {"coupon id as text", coupon, R"({"id": "123"})", "123", std::nullopt, 0},
        {"coupon id missing", coupon, R"({})", std::nullopt, std::nullopt, 0},
        {"coupon id an object", coupon, R"({"id": {"id": 1}})", std::nullopt, std::nullopt, 0},
        {"coupon id not a number", coupon, R"({"id": "12a"})", std::nullopt, std::nullopt, 0},
        {"a discount", discount, R"({"id": "d-7", "type_id": 1, "value": 5, "value_added_type_id": "3"})", std::nullopt,
         "3", 0},
        {"a service as a number", cash, R"({"value_added_type_id": 3})", std::nullopt, std::nullopt, 3},
        {"a service as text", cash, R"({"value_added_type_id": "3"})", std::nullopt, std::nullopt, 3},
        {"no service", cash, R"({})", std::nullopt, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = c.make();
        screen->setInitData(boost::json::parse(c.data).as_object());
        EXPECT_EQ(screen->defaultCouponId, c.couponId);
        // Only the discount screen makes a discount, and its service stays the text "3" as given;
        // for the other screens the comparison falls back to none.
        EXPECT_EQ(screen->discount ? screen->discount->value_added_type_id : std::nullopt, c.discountService);
        // Only the cash screen has a selected service: 3 from either the number or the text "3",
        // and 0 when the key is missing.
        if (auto cashScreen = std::dynamic_pointer_cast<KMUseCashMapViewController>(screen)) {
            EXPECT_EQ(cashScreen->selectedVAId, c.useCashService);
        }
    }
    // These identifiers are the names a link uses to open a screen; the web-page test below opens
    // the coupon screen by "usecoupon".
    EXPECT_EQ(KMOrderMapViewController::viewControllerIdentify(), "usecoupon");
    EXPECT_EQ(KMDiscountMapViewController::viewControllerIdentify(), "usediscount");
    EXPECT_EQ(KMUseCashMapViewController::viewControllerIdentify(), "use_cash");
}

// Each screen set as a tab's page keeps its own view, which starts at the top edge and fills the
// tab controller's width and its height less the tab bar's.
TEST_F(KMOrderMapViewControllerTest, AsATabPageTheScreensKeepTheirOwnViewInThePagesPlace) {
    struct Case { const char* name; std::function<std::shared_ptr<KMOrderMapViewController>()> make; };
    const Case cases[] = {
        {"coupon map", [] { return ui::make<KMOrderMapViewController>(); }},
        {"discount map", [] { return ui::make<KMDiscountMapViewController>(); }},
        {"cash map", [] { return ui::make<KMUseCashMapViewController>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = c.make();
        auto tabs = ui::make<ui::TabBarController>();
        tabs->setViewControllers({screen});
        const ui::Rect bounds = tabs->view()->bounds();
        EXPECT_EQ(screen->view()->frame(), (ui::Rect{0, 0, bounds.width(), bounds.height() - ui::TabBar::kHeight}))
            << "the whole place above the tab bar, not the tab pages' place below the top bars";
        EXPECT_FALSE(std::dynamic_pointer_cast<KMContentView>(screen->view())) << "not the tab pages' content view";
    }
}

// Drives the coupon screen from a link handled by the home. The map and pin move into the screen,
// the button takes the screen's title, and one preorder query goes out without a service. The tap
// hands the coupon to the wash order page.
TEST_F(KMOrderMapViewControllerTest, AWebPageOpensTheScreenAndItsButtonStartsTheOrder) {
    auto home = homeMapAtRest();
    ASSERT_TRUE(home);
    EXPECT_EQ(pin()->washButton->currentTitle(), "我要洗车");
    // The link's data parameter is URL-encoded page data; the coupon id checked on the order page
    // at the end comes from it.
    KMHomeViewController::getHomeViewController()->schemaAction(
        std::string("kamuro://open_native?name=usecoupon&data=%7B%22id%22%3A123%7D"));
    env.advance(1);
    auto screen = std::dynamic_pointer_cast<KMOrderMapViewController>(top());
    ASSERT_TRUE(screen) << tree();
    // The screen takes the home's map view rather than making its own, so the map's parent is now
    // the screen's root view.
    EXPECT_EQ(map()->superview(), screen->rootView);
    EXPECT_EQ(pin()->washButton->currentTitle(), KMOrderMapViewController::kWashButtonTitle);
    // Exactly one preorder query goes out, and the coupon screen sends no service type with it.
    ASSERT_EQ(server->openCount(maptest::kPreOrder), 1u);
    EXPECT_EQ(lastPreOrderValue("valueaddtype"), "(absent)");

    ASSERT_TRUE(server->answer(maptest::kPreOrder, estimate()));
    answerAddress("朝阳区建国路88号");
    env.runUntilIdle();
    // The callout puts fixed words around the estimate's text; the answered address goes only to
    // the screen.
    EXPECT_EQ(calloutText(), "洁途小哥预计" + estimateText() + "到达");
    EXPECT_EQ(screen->titleView->titleLabel->text(), "朝阳区建国路88号") << "the screen's own title control";
    EXPECT_EQ(home->address, "北京市东城区东长安街1号") << "the home keeps its own";

    ASSERT_TRUE(tester.tap(pin()->washButton));
    env.advance(1);
    const auto page = std::dynamic_pointer_cast<KMWashOrderViewController>(top());
    ASSERT_TRUE(page) << tree();
    // Home, map screen and order page: one page was pushed for the tap.
    EXPECT_EQ(stack()->viewControllers().size(), 3u) << "the home's action stays quiet while it is covered";
    ASSERT_TRUE(page->defaultCoupon);
    EXPECT_EQ(page->defaultCoupon->couponId, "123");

    // Popping back to the home without animation gives it the map and pin again.
    stack()->popToRootViewController(false);
    env.advance(1);
    EXPECT_EQ(pin()->washButton->currentTitle(), "我要洗车") << "the home titles the button again from its service";
}

// For each screen, checks the preorder query and what the wash order page gets. That covers the
// estimate, the address, the map centre as its coordinate, the selected service (-1 when the
// screen has none), the discount and the coupon.
TEST_F(KMOrderMapViewControllerTest, EachScreenHandsTheWashOrderItsOwnStart) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<KMOrderMapViewController>(KMOrderMapViewControllerTest&)> open;
        std::string valueaddtype;
        std::int64_t service;
        bool discount;
        std::optional<std::string> coupon;
    };
    const Case cases[] = {
        {"coupon", [](auto& t) { return t.template open<KMOrderMapViewController>(R"({"id": 123})"); }, "(absent)", -1,
         false, "123"},
        {"no coupon", [](auto& t) { return t.template open<KMOrderMapViewController>("{}"); }, "(absent)", -1, false,
         std::nullopt},
        {"discount",
         [](auto& t) {
             return t.template open<KMDiscountMapViewController>(R"({"id": "d-7", "value_added_type_id": "3"})");
         },
         "3", 3, true, std::nullopt},
        {"service", [](auto& t) { return t.template open<KMUseCashMapViewController>(R"({"value_added_type_id": 3})"); },
         "(absent)", 3, false, std::nullopt},
    };
    homeMapAtRest();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the home, so the previous case's screen and order page are gone.
        stack()->popToRootViewController(false);
        env.advance(1);
        if (server->openCount(maptest::kPreOrder) > 0) {   // the home asks again once it has the map back
            ASSERT_TRUE(server->answer(maptest::kPreOrder, estimate()));
        }
        // open is a member template of the fixture, so each lambda calls it through t.template.
        auto screen = c.open(*this);
        ASSERT_TRUE(server->answer(maptest::kPreOrder, estimate()));
        answerAddress("朝阳区建国路88号");
        env.advance(1);
        // Only the discount screen sends a service type with its query, taken from the discount's
        // "3". The cash screen's service reaches only the order page, as 3.
        EXPECT_EQ(lastPreOrderValue("valueaddtype"), c.valueaddtype);
        ASSERT_TRUE(tester.tap(pin()->washButton));
        env.advance(1);
        const auto page = std::dynamic_pointer_cast<KMWashOrderViewController>(top());
        ASSERT_TRUE(page) << tree();
        EXPECT_EQ(page->orderInfo, screen->preOrder);
        EXPECT_EQ(page->addressString, "朝阳区建国路88号");
        EXPECT_EQ(page->coord, map()->centerCoordinate());
        EXPECT_EQ(page->defaultSelectedVAId, c.service);
        EXPECT_EQ(page->defaultDiscount != nullptr, c.discount);
        if (c.discount) {
            EXPECT_EQ(page->defaultDiscount, screen->discount);
        }
        EXPECT_EQ(page->defaultCoupon ? page->defaultCoupon->couponId : std::nullopt, c.coupon);
    }
}

// Two zoom-in taps a tenth of a second apart must raise the level by two, so no press is dropped
// as a repeat. Once the map is at its maximum level, the zoom-in button turns off.
TEST_F(KMOrderMapViewControllerTest, EveryZoomPressCountsAndZoomInStopsAtTheMaximum) {
    homeMapAtRest();
    auto screen = open<KMOrderMapViewController>("{}");
    const double level = map()->zoomLevel();
    ASSERT_TRUE(tester.tap(screen->zoomInBtn)) << tree();
    env.advance(0.1);
    ASSERT_TRUE(tester.tap(screen->zoomInBtn));
    env.advance(1);
    EXPECT_EQ(map()->zoomLevel(), level + 2) << "presses 0.1 s apart both zoom";
    map()->setZoomLevel(map()->maxZoomLevel());
    env.advance(1);
    EXPECT_FALSE(screen->zoomInBtn->isEnabled());
}

// With no location fix the home sits at level 16 on a default centre. Each case then opens the
// coupon screen with a different stored position.
TEST_F(KMOrderMapViewControllerTest, WithoutAFixTheMapsTakeTheStoredPositionAtLevelSixteen) {
    openHomeMap(false);
    EXPECT_EQ(map()->zoomLevel(), 16) << "the home";
    EXPECT_EQ(map()->centerCoordinate(), (device::Coordinate{39.9, 116.4}));

    struct Case {
        const char* name;
        std::optional<device::Coordinate> stored;
        bool taken;   // at level sixteen; else the screen's own first level, the maximum minus two
    };
    const Case cases[] = {
        {"a stored position", device::Coordinate{31.2304, 121.4737}, true},
        {"nothing stored", std::nullopt, false},
        {"a stored latitude of zero counts as none", device::Coordinate{0, 121.4737}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& defaults = base::UserDefaults::standard();
        // Both keys are set or both removed, so a case never sees the previous case's position.
        if (c.stored) {
            defaults.setDouble("last_loation_lat", c.stored->latitude);
            defaults.setDouble("last_loation_lon", c.stored->longitude);
        } else {
            defaults.removeObject("last_loation_lat");
            defaults.removeObject("last_loation_lon");
        }
        // When no usable position is stored, the screen keeps this centre and only changes the
        // level.
        const auto before = map()->centerCoordinate();
        open<KMOrderMapViewController>("{}");
        EXPECT_EQ(map()->zoomLevel(), c.taken ? 16 : map()->maxZoomLevel() - 2);
        EXPECT_EQ(map()->centerCoordinate(), c.taken ? *c.stored : before);
        // Back to the home before the next case opens a fresh screen.
        stack()->popToRootViewController(false);
        env.advance(1);
    }
}

// An estimate whose eta asks for a reservation makes the wash button show the server's reservation
// message. Cancelling it leaves the map screen on top, with no order page pushed.
TEST_F(KMOrderMapViewControllerTest, AnEstimateThatNeedsAReservationAsksAndCancelKeepsTheScreen) {
    homeMapAtRest();
    auto screen = open<KMOrderMapViewController>("{}");
    ASSERT_TRUE(server->answer(maptest::kPreOrder,
                               estimate(1800, {{"eta", {{"beginWorkTime", base::Clock::shared().now() + 1800},
                                                        {"needReserve", true},
                                                        {"reserveMsg", "现在下单需预约"}}}})));
    env.runUntilIdle();
    ASSERT_TRUE(tester.tap(pin()->washButton));
    env.advance(1);
    ASSERT_TRUE(tester.has(text("现在下单需预约"))) << tree();
    ASSERT_TRUE(tester.tap(text("取消")));
    env.advance(1);
    EXPECT_EQ(top(), screen);
}

}  // namespace
