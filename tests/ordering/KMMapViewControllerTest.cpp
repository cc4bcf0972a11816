/*
 * Drives the home map screen, KMMapViewController, through MapScreenTest helpers: a fake server
 * for pre-order and reservation queries, reverse geocoding, map drags, taps and virtual time. A
 * drag shows a hint, hides the callout and hops the pin. Once the map rests, a delayed query for
 * the new centre starts and cancels any older one. Its answer sets the state (1 message, 2
 * estimate, 3 loading, 4 reservable, 5 login needed), which picks the callout text and what the
 * wash button does. The service slide bar, zoom buttons, the GPS lock cover, network loss and the
 * pages the button or the title open are covered too.
 */
#include <gtest/gtest.h>

#include <string>

#include "KMKit/Network/KMRequestError.h"
#include "account/KMLoginViewController.h"
#include "KMUIKit/BridgedWebView/KMBridgedWebViewController.h"
#include "KMUIKit/KMSubTitleControl.h"
#include "ordering/KMReserveOrderViewController.h"
#include "ordering/KMSearchViewController.h"
#include "ordering/KMWashOrderViewController.h"
#include "platform/base/Clock.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/MapSearch.h"
#include "tests/ordering/KMReserveOrderAnswers.h"
#include "tests/ordering/MapScreenFixture.h"

namespace {

using harness::text;

class KMMapViewControllerTest : public maptest::MapScreenTest {
protected:
    // A city with one added service besides the plain wash, and the reservation.
    const boost::json::object kServices{
        {"valueadd_list", {{{"id", 3}, {"btn_desc", "镀膜"}, {"name", "打蜡"}, {"pictag", "wax"}}}},
        {"reserve", {{"id", -100}, {"btn_desc", "提前预约"}, {"name", "预约"}, {"pictag", "reserve"}}},
        {"select_va", -1},
    };
};

TEST_F(KMMapViewControllerTest, ADragShowsTheHintHidesTheCalloutHopsThePinAndQueriesAfterRest) {
    auto screen = homeMapAtRest();
    ASSERT_TRUE(screen);
    // homeMapAtRest leaves the screen showing an estimate, and the count of pre-order requests is
    // taken before the drag.
    EXPECT_EQ(calloutText(), "洁途小哥预计" + estimateText() + "到达") << tree();
    const auto sent = preOrders().size();

    ASSERT_TRUE(dragMap({120, 0})) << tester.lastError();
    EXPECT_EQ(calloutText(), KMPreOrderMapViewController::kDragHint) << "shown while the finger moved the map";
    EXPECT_FALSE(calloutShown()) << "hidden once the map rests";
    const double pinHeight = pin()->bounds().height();
    const double imageHeight = pin()->portraitImageView->bounds().height();
    // At rest the picture's centre is half its height above the pin's bottom; the hop raises it to
    // a full height above.
    EXPECT_EQ(pin()->portraitImageView->center().y, pinHeight - imageHeight) << "the pin hops up";
    env.advance(0.25);
    EXPECT_EQ(pin()->portraitImageView->center().y, pinHeight - imageHeight / 2) << "and lands again";

    // The query delay counts from the moment the map rests. With 0.25 s already passed, nothing is
    // sent 0.05 s before kQueryDelay and one request is sent 0.05 s after it.
    env.advance(KMPreOrderMapViewController::kQueryDelay - 0.25 - 0.05);
    EXPECT_EQ(preOrders().size(), sent);
    env.advance(0.1);
    ASSERT_EQ(preOrders().size(), sent + 1);
    EXPECT_TRUE(calloutShown());
    EXPECT_EQ(calloutText(), "服务时间预计中...");
    EXPECT_TRUE(pin()->loadingView->isLoading());
    EXPECT_EQ(screen->state, 3);
    EXPECT_EQ(screen->address, "") << "the address of the new centre is not known yet";
    EXPECT_NEAR(std::stod(lastPreOrderValue("lon")), map()->centerCoordinate().longitude, 1e-9) << "asked for the new centre";
    EXPECT_EQ(lastPreOrderValue("f_discount"), "1");
    EXPECT_EQ(lastPreOrderValue("valueaddtype"), "-1") << "the plain wash, chosen since the first answer";
}

TEST_F(KMMapViewControllerTest, ASecondDragWithinTheDelayCancelsTheQueryBeforeItStarts) {
    auto screen = homeMapAtRest();
    const auto sent = preOrders().size();
    ASSERT_TRUE(dragMap({80, 0}));
    env.advance(0.4);
    ASSERT_TRUE(dragMap({0, 80}));
    env.advance(0.4);
    // The second drag came 0.4 s after the first rest, inside the delay. So only the second rest's
    // query is sent, between 0.4 and 0.6 s after it.
    EXPECT_EQ(preOrders().size(), sent) << "the first rest's query was cancelled";
    env.advance(0.2);
    EXPECT_EQ(preOrders().size(), sent + 1);
    // The screen remembers the centre it last asked about.
    EXPECT_EQ(screen->prevRequestPosition(), map()->centerCoordinate());
}

TEST_F(KMMapViewControllerTest, ANewCentreCancelsThePendingQueryAndTheSameCentreStartsNone) {
    auto screen = openHomeMap();
    // openHomeMap leaves exactly one pre-order request open with the server.
    ASSERT_EQ(server->openCount(maptest::kPreOrder), 1u);
    const auto first = screen->preOrderOperation;

    ASSERT_TRUE(dragMap({100, 0}));
    env.advance(1);
    EXPECT_EQ(server->openCount(maptest::kPreOrder), 1u) << "the old one was cancelled, the new one is open";
    EXPECT_EQ(preOrders().size(), 2u);
    EXPECT_NE(screen->preOrderOperation, first);
    EXPECT_EQ(screen->state, 3) << "the cancelled query's report (a client failure) changes nothing";
    EXPECT_EQ(calloutText(), "服务时间预计中...");

    // Coming to rest at the centre of the still-open request must not start another one. When that
    // request is answered, the state becomes 2 and the operation is cleared.
    map()->setCenterCoordinate(map()->centerCoordinate(), true);   // comes to rest at the same centre
    env.advance(1);
    EXPECT_EQ(preOrders().size(), 2u) << "an answer for this centre is still on its way";

    ASSERT_TRUE(server->answer(maptest::kPreOrder, estimate()));
    env.runUntilIdle();
    EXPECT_EQ(screen->state, 2);
    EXPECT_FALSE(screen->preOrderOperation);
}

TEST_F(KMMapViewControllerTest, TheAnswerDecidesTheState) {
    struct Case {
        const char* name;
        boost::json::object answer;   // empty: no connection
        int state;
        std::string text;
    };
    // Each case drags 40 pt to start a fresh query, then answers or fails it. An estimate gives
    // state 2, and a server error or a stop notice inside an estimate gives state 1 with that
    // message. Code 0 with neither leaves the loading state 3, and a failed connection gives state
    // 1 with the network error message.
    const Case cases[] = {
        {"estimate", estimate(600), 2, "洁途小哥预计" + estimateText(600) + "到达"},
        {"server error", {{"code", 1001}, {"message", "超出服务范围"}}, 1, "超出服务范围"},
        {"stop notice", estimate(600, {{"stopDescription", "夜间暂停接单"}}), 1, "夜间暂停接单"},
        {"neither estimate nor notice", {{"code", 0}, {"message", ""}}, 3, "服务时间预计中..."},
        {"no connection", {}, 1, kKMNetworkErrorMessage},
    };
    auto screen = openHomeMap();
    answerAddress("北京市东城区东长安街1号");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dragMap({40, 0}));
        env.advance(1);
        if (c.answer.empty())
            ASSERT_TRUE(server->fail(maptest::kPreOrder));
        else
            ASSERT_TRUE(server->answer(maptest::kPreOrder, c.answer));
        env.runUntilIdle();
        EXPECT_EQ(screen->state, c.state);
        EXPECT_EQ(calloutText(), c.text);
        EXPECT_EQ(pin()->washButton->hidden, c.state != 2) << "no order can start without an estimate";
    }
}

TEST_F(KMMapViewControllerTest, AnAddressIsTakenOnlyForTheLatestQuerysCentre) {
    auto screen = openHomeMap();
    const auto firstAsk = pendingReverseGeocodes();
    ASSERT_EQ(firstAsk.size(), 1u);
    ASSERT_TRUE(dragMap({100, 0}));
    env.advance(1);
    ASSERT_EQ(pendingReverseGeocodes().size(), 2u);

    // The first, older geocode is answered after the second query began, so its address is dropped
    // and never shown.
    ASSERT_TRUE(sdk::MapSearch::Control::answerReverseGeocode(firstAsk.front(), "旧地址"));
    env.runUntilIdle();
    EXPECT_EQ(screen->address, "") << "the old centre's address is dropped";
    EXPECT_FALSE(tester.has(text("旧地址")));

    answerAddress("新地址");
    env.runUntilIdle();
    EXPECT_EQ(screen->address, "新地址");
    EXPECT_TRUE(tester.has(text("新地址"))) << tree();
    // Once an address is taken, the subtitle also shows its fixed label.
    EXPECT_EQ(screen->customSubTitle, "车辆位置");
}

TEST_F(KMMapViewControllerTest, ZoomPressesCloserThanTheGapAreIgnored) {
    auto screen = homeMapAtRest();
    const double level = map()->zoomLevel();
    // Two presses 0.3 s apart: only the first zooms in by one level, because the second falls
    // inside the minimum gap.
    ASSERT_TRUE(tester.tap(screen->zoomInBtn));
    env.advance(0.3);
    ASSERT_TRUE(tester.tap(screen->zoomInBtn));
    env.advance(1);
    EXPECT_EQ(map()->zoomLevel(), level + 1) << "only the first of two presses 0.3 s apart zooms";
    ASSERT_TRUE(tester.tap(screen->zoomOutBtn));
    env.advance(1);
    EXPECT_EQ(map()->zoomLevel(), level) << tree();

    // At 0.4 below the maximum, a press stops at the maximum instead of going 0.6 past it, and
    // zoom-in becomes disabled.
    map()->setZoomLevel(map()->maxZoomLevel() - 0.4);
    env.advance(1);
    ASSERT_TRUE(tester.tap(screen->zoomInBtn));
    env.advance(1);
    EXPECT_EQ(map()->zoomLevel(), map()->maxZoomLevel()) << "never beyond the maximum";
    EXPECT_FALSE(screen->zoomInBtn->isEnabled());
    EXPECT_TRUE(screen->zoomOutBtn->isEnabled());
}

TEST_F(KMMapViewControllerTest, AnEstimateThatNeedsAReservationAsksFirst) {
    auto screen = openHomeMap();
    // needReserve in the eta makes the wash button ask first, with an alert carrying reserveMsg.
    // Cancel opens nothing and confirm opens the wash order page.
    ASSERT_TRUE(server->answer(maptest::kPreOrder,
                               estimate(1800, {{"eta", {{"beginWorkTime", base::Clock::shared().now() + 1800},
                                                        {"needReserve", true},
                                                        {"reserveMsg", "现在下单需预约"}}}})));
    answerAddress("北京市东城区东长安街1号");
    env.advance(1);

    ASSERT_TRUE(tester.tap(pin()->washButton)) << tree();
    env.advance(1);
    ASSERT_TRUE(tester.has(text("现在下单需预约"))) << tree();
    EXPECT_TRUE(tester.has(text("提示")));
    ASSERT_TRUE(tester.tap(text("取消")));
    env.advance(1);
    EXPECT_EQ(top(), stack()->viewControllers().front()) << "nothing opens";

    ASSERT_TRUE(tester.tap(pin()->washButton));
    env.advance(1);
    ASSERT_TRUE(tester.tap(text("确定")));
    env.advance(1);
    const auto page = std::dynamic_pointer_cast<KMWashOrderViewController>(top());
    ASSERT_TRUE(page) << tree();
    // The order page gets the screen's last answer, address and centre, with the plain wash (-1)
    // preselected.
    EXPECT_EQ(page->orderInfo, screen->preOrder);
    EXPECT_EQ(page->addressString, "北京市东城区东长安街1号");
    EXPECT_EQ(page->coord, map()->centerCoordinate());
    EXPECT_EQ(page->defaultSelectedVAId, -1) << "the plain wash";
}

TEST_F(KMMapViewControllerTest, TheFirstServiceReportOnlyTitlesTheButtonAndLaterOnesZoomOutAndBack) {
    auto screen = openHomeMap();
    ASSERT_TRUE(server->answer(maptest::kPreOrder, estimate(1800, kServices)));
    answerAddress("北京市东城区东长安街1号");
    env.advance(1);
    ASSERT_FALSE(screen->slideBar->hidden);
    ASSERT_EQ(screen->slideBar->slideItems().size(), 3u) << "wash, wax and the reservation";
    EXPECT_EQ(pin()->washButton->currentTitle(), "我要洗车");
    const std::size_t sent = preOrders().size();
    // The first service report only retitles the button and leaves the zoom at 16.
    ASSERT_EQ(map()->zoomLevel(), 16);

    ASSERT_TRUE(tester.tap(screen->slideBar)) << tree();   // the middle stop: wax
    // Changing service zooms out from 16 to 12.8 at once and returns to 16 after
    // kLevelRestoreDelay. The button then takes the service's btn_desc, and a new query asks with
    // the service id 3.
    EXPECT_FLOAT_EQ(static_cast<float>(map()->zoomLevel()), 12.8f);
    env.advance(KMMapViewController::kLevelRestoreDelay - 0.05);
    EXPECT_FLOAT_EQ(static_cast<float>(map()->zoomLevel()), 12.8f);
    env.advance(0.1);
    EXPECT_EQ(map()->zoomLevel(), 16);
    EXPECT_EQ(pin()->washButton->currentTitle(), "镀膜");
    env.advance(1);
    ASSERT_EQ(preOrders().size(), sent + 1) << "a new query at the same centre";
    EXPECT_EQ(lastPreOrderValue("valueaddtype"), "3");

    map()->setZoomLevel(5);
    env.advance(1);
    screen->slideBar->setSelectionIndex(0);
    EXPECT_FLOAT_EQ(static_cast<float>(map()->zoomLevel()), 6) << "at level 5 or below a change zooms in";
}

TEST_F(KMMapViewControllerTest, AServiceChangeCancelsTheRunningQuerySoTheOldServiceCannotDecide) {
    auto screen = openHomeMap();
    ASSERT_TRUE(server->answer(maptest::kPreOrder, estimate(1800, kServices)));
    env.advance(1);
    ASSERT_TRUE(dragMap({50, 0}));
    env.advance(1);
    ASSERT_EQ(server->openCount(maptest::kPreOrder), 1u);
    screen->slideBar->setSelectionIndex(2);   // the reservation
    EXPECT_EQ(server->openCount(maptest::kPreOrder), 0u) << "the running estimate was cancelled";
    EXPECT_FALSE(screen->preOrderOperation);
    env.advance(2);
    // After the cancel, the reservation query goes to its own endpoint at the same centre, showing
    // the reservation loading text in state 3.
    ASSERT_EQ(server->openCount(maptest::kReservePreOrder), 1u) << "the new service's query follows at the same centre";
    EXPECT_EQ(screen->state, 3);
    EXPECT_EQ(calloutText(), KMMapViewController::kReserveLoadingText);
}

TEST_F(KMMapViewControllerTest, TheReservationAnswerLeadsToTheLogInOrTheReservationPage) {
    auto screen = openHomeMap();
    auto loggedOut = estimate(1800, kServices);
    loggedOut.erase("user");   // the server does not know the user
    ASSERT_TRUE(server->answer(maptest::kPreOrder, loggedOut));
    answerAddress("北京市东城区东长安街1号");
    env.advance(1);
    screen->slideBar->setSelectionIndex(2);
    env.advance(2);
    // Code 60001 gives state 5 with the login text and login button title. The reservation request
    // carried an empty carid because the user was removed from the first answer.
    ASSERT_TRUE(server->answer(maptest::kReservePreOrder, {{"code", 60001}, {"message", "请登录"}}));
    answerAddress("北京市东城区东长安街1号");
    env.runUntilIdle();
    EXPECT_EQ(screen->state, 5);
    EXPECT_EQ(calloutText(), KMMapViewController::kLoginNeededText);
    EXPECT_EQ(pin()->washButton->currentTitle(), "立即登录");
    EXPECT_EQ(queryValue(server->requestsTo(maptest::kReservePreOrder).back().request, "carid"), "");
    ASSERT_TRUE(tester.tap(pin()->washButton));
    env.advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<KMLoginViewController>(stack()->presentedViewController())) << tree();
    stack()->dismissViewController(false);
    env.advance(1);

    // A fresh drag brings a code 0 answer. That gives state 4 with the answer's message as the
    // callout, and the button opens the reservation page with rePreOrder and the newest address.
    ASSERT_TRUE(dragMap({30, 0}));
    env.advance(1);
    ASSERT_TRUE(server->answer(maptest::kReservePreOrder, {{"code", 0}, {"message", "可预约明天的服务"}}));
    answerAddress("东城区王府井大街1号");
    env.runUntilIdle();
    EXPECT_EQ(screen->state, 4);
    EXPECT_EQ(calloutText(), "可预约明天的服务");
    ASSERT_TRUE(tester.tap(pin()->washButton));
    env.advance(1);
    const auto page = std::dynamic_pointer_cast<KMReserveOrderViewController>(top());
    ASSERT_TRUE(page) << tree();
    EXPECT_EQ(page->orderInfo, screen->rePreOrder);
    EXPECT_EQ(page->addressString, "东城区王府井大街1号");
    EXPECT_EQ(page->coord, map()->centerCoordinate());
}

TEST_F(KMMapViewControllerTest, TheReservationPagesOfferLineRunsItsCommandOnTheHome) {
    auto screen = openHomeMap();
    ASSERT_TRUE(server->answer(maptest::kPreOrder, estimate(1800, kServices)));
    answerAddress("北京市东城区东长安街1号");
    env.advance(1);
    screen->slideBar->setSelectionIndex(2);
    env.advance(2);
    reservetest::Estimate reservation;
    // recommendUrl holds a command whose url parameter is percent-encoded; tapping the page's pay
    // info line is expected to run it.
    reservation.recommendUrl = "kamuro://gotourl?url=https%3A%2F%2Fm.k.cn%2Fcard";
    ASSERT_TRUE(server->answer(maptest::kReservePreOrder, reservation.json()));
    answerAddress("东城区王府井大街1号");
    env.runUntilIdle();
    ASSERT_TRUE(tester.tap(pin()->washButton));
    env.advance(1);
    const auto page = std::dynamic_pointer_cast<KMReserveOrderViewController>(top());
    ASSERT_TRUE(page) << tree();
    // The reservation page sends its own reservation and time-price queries, which are answered
    // here before the tap.
    ASSERT_TRUE(server->answer(maptest::kReservePreOrder, reservation.json()));
    env.runUntilIdle();
    ASSERT_TRUE(server->answer(maptest::kReserveTimePrice, reservetest::TimePrice{}.json()));
    env.runUntilIdle();

    ASSERT_TRUE(tester.tap(page->payInfoSubLabel)) << tester.lastError() << tree();
    env.advance(1);
    const auto web = std::dynamic_pointer_cast<KMBridgedWebViewController>(top());
    ASSERT_TRUE(web) << tree();
    // The web page opens the encoded url with a carid parameter added.
    EXPECT_EQ(web->url, "https://m.k.cn/card?carid=8");
    const auto screens = stack()->viewControllers();
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(screens[screens.size() - 2], page) << "the home's stack, over the page";
}

TEST_F(KMMapViewControllerTest, TheWashOrderStartsWithTheChosenService) {
    auto screen = openHomeMap();
    ASSERT_TRUE(server->answer(maptest::kPreOrder, estimate(1800, kServices)));
    env.advance(1);
    // Tapping the slide bar picks the middle service. After the new query is answered, the wash
    // order page preselects its id, 3.
    ASSERT_TRUE(tester.tap(screen->slideBar));
    env.advance(2);
    ASSERT_TRUE(server->answer(maptest::kPreOrder, estimate(1800, kServices)));
    env.runUntilIdle();
    ASSERT_TRUE(tester.tap(pin()->washButton));
    env.advance(1);
    const auto page = std::dynamic_pointer_cast<KMWashOrderViewController>(top());
    ASSERT_TRUE(page) << tree();
    EXPECT_EQ(page->defaultSelectedVAId, 3);
}

TEST_F(KMMapViewControllerTest, ATapOnTheTitleOpensTheAddressSearchForTheCentre) {
    homeMapAtRest();
    // The title control opens the address search at the map's current centre.
    ASSERT_TRUE(tester.tap(harness::ofType<KMSubTitleControl>("the home's title")));
    env.advance(1);
    const auto search = std::dynamic_pointer_cast<KMSearchViewController>(top());
    ASSERT_TRUE(search) << tree();
    EXPECT_EQ(search->location, map()->centerCoordinate());
}

TEST_F(KMMapViewControllerTest, WithoutNetworkTheCalloutSaysSoWhateverTheLastAnswer) {
    auto screen = homeMapAtRest();
    ASSERT_EQ(screen->state, 2);
    // Losing reachability overrides the callout whatever the state. After the drag the state is
    // the loading 3, but the text is kNoNetworkText and the spinner stops.
    net::Reachability::shared().setReachable(false);
    env.runUntilIdle();
    ASSERT_TRUE(dragMap({60, 0}));
    env.advance(1);
    EXPECT_EQ(calloutText(), KMPreOrderMapViewController::kNoNetworkText);
    EXPECT_FALSE(pin()->loadingView->isLoading()) << "the spinner stops";
    EXPECT_EQ(screen->state, 3) << "the state itself is kept";
}

TEST_F(KMMapViewControllerTest, WithoutAFixTheMapIsLockedForFiveSeconds) {
    // false opens the screen without a location fix, so the lock cover sits over the map and the
    // callout shows the GPS wait text.
    auto screen = openHomeMap(false);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->lockView);
    EXPECT_EQ(calloutText(), KMMapViewController::kGPSWaitText);
    const double level = map()->zoomLevel();
    EXPECT_FALSE(tester.tap(screen->zoomInBtn)) << "the cover takes the touch";
    env.advance(1);
    EXPECT_EQ(map()->zoomLevel(), level);

    ASSERT_TRUE(server->answer(maptest::kPreOrder, estimate()));
    const std::string estimateLine = "洁途小哥预计" + estimateText() + "到达";
    env.runUntilIdle();
    // Queries still run under the cover and update the state, but the callout keeps the wait text
    // until the cover goes.
    EXPECT_EQ(screen->state, 2) << "queries still run and keep their state";
    EXPECT_EQ(calloutText(), KMMapViewController::kGPSWaitText);

    // The 1 s advanced above and kFirstQueryDelay are subtracted from kGPSWait, treating that
    // delay as already spent when the screen opened. The check therefore lands 0.05 s before the
    // cover should go, and the next advance lands 0.05 s after.
    env.advance(KMMapViewController::kGPSWait - KMMapViewController::kFirstQueryDelay - 1 - 0.05);
    EXPECT_TRUE(screen->lockView);
    env.advance(0.1);
    EXPECT_FALSE(screen->lockView);
    EXPECT_EQ(calloutText(), estimateLine) << "the kept state shows once the cover is gone";
}

TEST_F(KMMapViewControllerTest, AFirstFixUnlocksTheMapEarly) {
    auto screen = openHomeMap(false);
    ASSERT_TRUE(screen && screen->lockView);
    giveFix();
    EXPECT_FALSE(screen->lockView);
    // A first fix removes the cover and clears the GPS check timer, so the zoom button takes taps
    // again.
    EXPECT_FALSE(screen->gpsCheckTimer);
    EXPECT_TRUE(tester.tap(screen->zoomInBtn));
}

}  // namespace
